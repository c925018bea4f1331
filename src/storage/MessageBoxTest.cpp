/*
 * Checks captions, formatting, remembered confirmations, quoting, counts and batching, mostly by
 * reading back the boxes that reached a recording message sink. QueueAnswer sets the button and
 * tick that a later box returns, so it has to come before the call under test. The confirmation
 * tests also read or write the registry values directly, to tell a remembered answer from a shown
 * box.
 */
#include "storage/MessageBox.h"

#include <gtest/gtest.h>

#include "platform/MessageSink.h"
#include "platform/RegistryStore.h"
#include "platform/TestRegistry.h"

using platform::RegistryStore;
using platform::RegValue;

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    // The caption is a global that outlives a test: saved as the fixture is built and put back in
    // TearDown, so a title set by one test does not reach the next.
    std::string m_savedCaption = g_strMessageCaption;
    void TearDown() override { g_strMessageCaption = m_savedCaption; }
};

} // namespace

TEST_F(MessageBoxTest, CaptionIsTheProductNameUntilACourseSetsItsTitle)
{
    MLMessageBox(1, "before", MB_OK);
    EXPECT_EQ(m_messages.Last().caption, "Corvanta");
    SetMessageCaption("Safety Course");
    MLMessageBox(1, "after", MB_OK);
    EXPECT_EQ(m_messages.Last().caption, "Safety Course");
    MLMessageBoxCaption(79, "Font table incomplete.", "ReadCfmt", MB_OK);
    EXPECT_EQ(m_messages.Last().caption, "ReadCfmt");
    EXPECT_EQ(m_messages.Last().id, 79u);
}

TEST_F(MessageBoxTest, PlainTextIsShownLiterallyAndFormattedTextIsNeverCut)
{
    // Used as a format, this text would make %s read an argument that was not passed.
    MLMessageBox(2, "100% sure %s", MB_OK);
    EXPECT_EQ(m_messages.Last().text, "100% sure %s");
    MLMessageBoxF(3, MB_OK, "Cannot open %s.", "a.aqc");
    EXPECT_EQ(m_messages.Last().text, "Cannot open a.aqc.");
    std::string longName(3000, 'x');
    MLMessageBoxF(4, MB_OK, "[%s]", longName.c_str());
    EXPECT_EQ(m_messages.Last().text.size(), 3002u);
}

TEST_F(MessageBoxTest, StoredConfirmationAnswersWithoutShowing)
{
    const std::string key = RegistryStore::ProfileKey("Confirmations");
    RegistryStore::Instance().SetValue(key, "BookAdvanceNext", RegValue::FromDword(1));
    EXPECT_EQ(MLConfirmBox(1, "Next book?", 0x21, "BookAdvanceNext"), IDOK);
    RegistryStore::Instance().SetValue(key, "TOCShowPagesBook", RegValue::FromDword(1));
    // The same stored 1 gives a different answer here, because the answer follows the buttons of
    // the style.
    EXPECT_EQ(MLConfirmBox(1, "Show?", MB_YESNO, "TOCShowPagesBook"), IDYES);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(MessageBoxTest, ConfirmationStoresTheCheckBoxAndAddsTheWarningIcon)
{
    m_messages.QueueAnswer(IDOK, true);
    EXPECT_EQ(MLConfirmBox(1, "Delete?", MB_OKCANCEL, "ImageDeletion"), IDOK);
    // The style passed in had no icon bits, so the warning icon was added.
    EXPECT_EQ(m_messages.Last().style, MB_OKCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(m_messages.Last().checkboxText, "Do not show this message again");
    auto stored = RegistryStore::Instance().GetValue(RegistryStore::ProfileKey("Confirmations"), "ImageDeletion");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->AsDword(), 1u);
}

TEST_F(MessageBoxTest, OnlyAnAgreementWithTheTickIsKept)
{
    // A tick closed with Cancel, No or Esc (IDCANCEL) shows the box again next time; one closed
    // with OK or Yes answers by itself from then on, Yes for a box that asks Yes or No. A box
    // with OK alone refuses nothing: closed with Esc, its tick is kept too.
    struct Case {
        UINT style;
        int closedWith;
        int later;      // what the next call answers
        size_t shown;   // boxes shown in all
    };
    // OK-Cancel closed with Cancel stores 0, so the second call shows a second box; closed with OK
    // it stores 1 and the count stays at 1. In the last case the first call still returns
    // IDCANCEL, but the second answers IDOK without a box.
    const Case cases[] = {
        {MB_OKCANCEL, IDCANCEL, IDCANCEL, 2}, {MB_OKCANCEL, IDOK, IDOK, 1},
        {MB_YESNO, IDNO, IDNO, 2},            {MB_YESNO, IDYES, IDYES, 1},
        {MB_YESNOCANCEL, IDCANCEL, IDCANCEL, 2}, {MB_YESNOCANCEL, IDYES, IDYES, 1},
        {MB_OK, IDOK, IDOK, 1},               {MB_OK | MB_ICONASTERISK, IDCANCEL, IDOK, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " closed with " << c.closedWith);
        m_messages.Clear();
        // All cases share one name, and a 1 left by the case before would answer the first call
        // without a box.
        RegistryStore::Instance().DeleteValue(RegistryStore::ProfileKey("Confirmations"), "Key");
        m_messages.QueueAnswer(c.closedWith, true);
        EXPECT_EQ(MLConfirmBox(1, "Sure?", c.style, "Key"), c.closedWith);
        EXPECT_TRUE(m_messages.Last().confirmation);
        m_messages.QueueAnswer(c.later, false);
        EXPECT_EQ(MLConfirmBox(1, "Sure?", c.style, "Key"), c.later);
        EXPECT_EQ(m_messages.Count(), c.shown);
    }
}

TEST_F(MessageBoxTest, UnnamedConfirmationAlwaysShowsAndStoresNothing)
{
    MLConfirmBox(1, "Sure?", MB_YESNO | MB_ICONQUESTION, "");
    MLConfirmBox(1, "Sure?", MB_YESNO | MB_ICONQUESTION, "");
    EXPECT_EQ(m_messages.Count(), 2u);
    EXPECT_TRUE(m_messages.Last().checkboxText.empty());
    // A value written under the empty name would turn up here.
    EXPECT_TRUE(RegistryStore::Instance().ValueNames(RegistryStore::ProfileKey("Confirmations")).empty());
}

TEST(MLGetString, ReturnsItsDefaultWhateverTheNumber)
{
    // The literal picks the const char* overload and the next line the std::string one, so both
    // are covered.
    EXPECT_EQ(MLGetString(284007, "Untitled"), "Untitled");
    EXPECT_EQ(MLGetString(284007, std::string("Time is up")), "Time is up");
}

TEST(QuoteCourseText, WritesControlCharactersOutAndCutsAt200)
{
    // The NUL case passes its length, as the text would otherwise end at the NUL. The last three
    // stand around the limit: 200 letters fit, 201 are cut, and 199 with a newline make 201 once
    // the newline is written as two characters, so it is left out whole.
    struct Case {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"plain C:\\media\\a.wav", "plain C:\\media\\a.wav"},
        {"two\nlines\r\tand \x1B[31mred\x7F", "two\\nlines\\r\\tand \\x1B[31mred\\x7F"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"undefined \x81\x8D\x8F\x90\x9D, defined \x80\xE9", "undefined \\x81\\x8D\\x8F\\x90\\x9D, defined \x80\xE9"},
        {std::string(200, 'a'), std::string(200, 'a')},
        {std::string(201, 'a'), std::string(200, 'a') + "..."},
        {std::string(199, 'a') + "\n", std::string(199, 'a') + "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteCourseText(c.text), c.quoted) << c.text;
}

// A name of the disk is bytes: UTF-8 on this system, or Latin-1 from another one. A message
// shows the letters of either, in the program's own text, and the whole name.
TEST(QuoteDiskName, ShowsTheLettersOfTheNameInTheProgramsText)
{
    // Bytes that are not valid UTF-8, such as a lone \xFC or a cut-off \xC3, stay as they are.
    // Four Cyrillic letters in eight bytes give four question marks, one for each letter that
    // Windows-1252 lacks. The last name has 301 characters and stays whole, unlike course text.
    struct Case {
        std::string name;
        std::string quoted;
    } cases[] = {
        {"/home/ana/Kurse f\xC3\xBCr Anf\xC3\xA4nger/a.aqc", "/home/ana/Kurse f\xFCr Anf\xE4nger/a.aqc"},
        {"/home/ana/Kurse f\xFCr Anf\xE4nger/a.aqc", "/home/ana/Kurse f\xFCr Anf\xE4nger/a.aqc"},
        {"/srv/\xE2\x82\xAC \xE2\x80\x94 \xC5\x93uvre", "/srv/\x80 \x97 \x9Cuvre"},
        {"/srv/\xD0\x9A\xD1\x83\xD1\x80\xD1\x81", "/srv/????"},
        {"/srv/cut \xC3", "/srv/cut \xC3"},
        {"/srv/two\nlines\x1B[31m", "/srv/two\\nlines\\x1B[31m"},
        {"/" + std::string(300, 'a'), "/" + std::string(300, 'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteDiskName(c.name), c.quoted) << c.name;
}

TEST(FormatCount, GroupsThousands)
{
    EXPECT_EQ(FormatCount(0), "0");
    // 999 and 1000 stand on either side of the first comma.
    EXPECT_EQ(FormatCount(999), "999");
    EXPECT_EQ(FormatCount(1000), "1,000");
    EXPECT_EQ(FormatCount(19998), "19,998");
    EXPECT_EQ(FormatCount(1234567890), "1,234,567,890");
}

TEST_F(MessageBoxTest, BatchShowsEachMessageOnceWithTheCountOfTheRest)
{
    {
        CMessageBatch outer;
        // The texts differ but the number is the same, so one entry keeps the text of book 0 and
        // counts 19,999 repeats.
        for (int i = 0; i < 20000; ++i)
            MLMessageBoxF(166007, MB_ICONWARNING, "Book \"%d\"\nhas an ID that has already been used.\n", i);
        {
            CMessageBatch inner;
            MLMessageBoxF(166007, MB_ICONWARNING, "inner %d\n", 1);
            // Messages numbered 0 are compared by text: A is held once with one repeat, B on its
            // own.
            MLMessageBox(0, "Bad CRC on page chunk: A.", MB_ICONERROR);
            MLMessageBox(0, "Bad CRC on page chunk: A.", MB_ICONERROR);
            MLMessageBox(0, "Bad CRC on page chunk: B.", MB_ICONERROR);
        }
        m_messages.QueueAnswer(IDNO);
        EXPECT_EQ(MLMessageBox(5, "Go on?", MB_YESNO), IDNO) << "a question is asked at once";
        // Only the question: the inner batch handed its messages to the outer one and showed
        // nothing.
        EXPECT_EQ(m_messages.Count(), 1u);
    }
    const auto texts = m_messages.Texts();
    ASSERT_EQ(texts.size(), 4u);
    // 19,999 repeats and the one from the inner batch. The text already ends in a newline, so none
    // is added, while message A below gets one before its count.
    EXPECT_EQ(texts[1], "Book \"0\"\nhas an ID that has already been used.\n\x85 and 20,000 more");
    EXPECT_EQ(m_messages.Requests()[1].style, UINT(MB_ICONWARNING));
    EXPECT_EQ(texts[2], "Bad CRC on page chunk: A.\n\x85 and 1 more");
    EXPECT_EQ(texts[3], "Bad CRC on page chunk: B.");
    MLMessageBox(1, "after", MB_OK);
    EXPECT_EQ(m_messages.Count(), 5u) << "no batch, shown at once";
}

TEST_F(MessageBoxTest, BatchGathersMessagesWithACaptionOfTheirOwnUnderThatCaption)
{
    {
        CMessageBatch batch;
        for (int i = 0; i < 3; ++i)
            MLMessageBoxCaption(79, "Font table incomplete.", "ReadCfmt", MB_OK | MB_ICONEXCLAMATION);
        // Same number and text, but another caption makes it a separate entry, as does having no
        // caption of its own in the next call.
        MLMessageBoxCaption(79, "Font table incomplete.", "Elsewhere", MB_OK | MB_ICONEXCLAMATION);
        MLMessageBox(79, "Another message of that number.", MB_OK);
        EXPECT_EQ(m_messages.Count(), 0u);
    }
    const auto requests = m_messages.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].text, "Font table incomplete.\n\x85 and 2 more");
    EXPECT_EQ(requests[0].caption, "ReadCfmt");
    EXPECT_EQ(requests[1].caption, "Elsewhere");
    EXPECT_EQ(requests[2].caption, "Corvanta");
}
