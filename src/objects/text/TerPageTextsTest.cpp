/*
 * Builds a page with a text box that holds a pop-up action, a button with an ordinary action, and
 * a damaged text box, then checks the dump and the reports. The documents are written with
 * TerSave, so the test also relies on TerRead accepting what TerSave writes.
 */
#include "objects/text/TerPageTexts.h"

#include <gtest/gtest.h>

#include "objects/text/TerSave.h"
#include "platform/MessageSink.h"
#include "storage/ChunkFileTestSupport.h"
#include "storage/ContainerTestSupport.h"

using corvanta::testing::TemporaryFolder;

namespace {

// The text goes into the first paragraph with font 0; callers end it with \x15, the paragraph
// mark.
std::vector<uint8_t> Document(const std::string& text)
{
    CTerDocument doc;
    doc.paragraphs[0].Append(text, 0);
    std::vector<uint8_t> bytes;
    TerSave(doc, SAVE_TER, bytes);
    return bytes;
}

} // namespace

TEST(TerPageTextsTest, EveryTextBoxAndTextActionOfThePageIsDumped)
{
    TemporaryFolder folder;
    CPmtFile container;
    ASSERT_TRUE(corvanta::testing::MakeContainer(container, folder / "Course.aqc"));

    CDataChunk box;
    box.SetName("TERTEXT");
    const std::vector<uint8_t> boxText = Document("In the box\x15");
    box.SetCharArray(1401, static_cast<uint32_t>(boxText.size()), boxText.data());
    CDataChunk link;
    link.SetName("ACTHYPERTXT");
    link.SetInt(14000, 2);
    const std::vector<uint8_t> popupText = Document("Pop-up\x15");
    link.SetCharArray(1401, static_cast<uint32_t>(popupText.size()), popupText.data());
    // The id 15500 comes back in the heading of the second document, as the last part of its path.
    box.SetDataChunk(15500, &link);
    CDataChunk button;
    button.SetName("BUTTON");
    CDataChunk jump;
    jump.SetName("ACTION");
    jump.SetInt(14000, 1); // not a text action
    jump.SetCharArray(1401, 3, "abc");
    button.SetDataChunk(100, &jump);
    CDataChunk damaged;
    damaged.SetName("TERTEXT");
    std::vector<uint8_t> cut = Document("Cut short\x15");
    // Taking out 20 bytes shifts all that follows them, so the read reports a failure. The
    // document is still dumped as number 3.
    cut.erase(cut.begin() + 40, cut.begin() + 60);
    damaged.SetCharArray(1401, static_cast<uint32_t>(cut.size()), cut.data());
    std::vector<CDataChunk> chunks = {box, button, damaged};
    ASSERT_TRUE(corvanta::testing::AddInternalFile(container, "PAGE1.PG", corvanta::testing::PlainChunkFile(chunks)));

    std::string out;
    std::vector<TerMessage> messages;
    platform::ScopedMessageRecorder shown;
    EXPECT_FALSE(DumpPageTexts(&container, folder / "Course.aqc", "PAGE1.PG", out, &messages));
    EXPECT_NE(out.find("document 1: text box TERTEXT 0\nversion 52\n"), std::string::npos) << out;
    EXPECT_NE(out.find("text \"In the box\\x15\""), std::string::npos);
    EXPECT_NE(out.find("document 2: text action 2 in TERTEXT 0/ACTHYPERTXT 15500\n"), std::string::npos);
    EXPECT_NE(out.find("text \"Pop-up\\x15\""), std::string::npos);
    EXPECT_NE(out.find("document 3: text box TERTEXT 2\n"), std::string::npos);
    // The button's action has code 1, so its data must not be taken for a document.
    EXPECT_EQ(out.find("abc"), std::string::npos);
    ASSERT_FALSE(messages.empty());
    // Messages are not suppressed, so each report is both shown and kept and the two counts agree.
    EXPECT_EQ(shown.Count(), messages.size());
    container.Close();
}
