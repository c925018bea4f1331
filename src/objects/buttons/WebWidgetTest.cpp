/*
 * Checks the web widget from its chunk to the HTML it writes, and the way its edit sheet stores or
 * drops changes. The fixture registers the button objects, lets a page build a host from a chunk,
 * and takes the widget out of that host; bare widgets without a host cover the cases where no view
 * is set. Written text lands in memory files and is compared down to the line ends. Two pieces of
 * global state are touched, the tech support switch and the sheet runner, and both have to be put
 * back before the next test.
 */
#include "objects/buttons/WebWidgetWnd.h"

#include <string>

#include <gtest/gtest.h>

#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "course/PageTestSupport.h"
#include "objects/buttons/FunctionButton.h"
#include "platform/File.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "storage/ProgramSettings.h"

using namespace corvanta::testing;

namespace {

// A chunk with the code parts filled in and the DIV switch on. It holds no WIDGET_KEY_DISABLED, so
// a newly loaded widget keeps m_bDisabled at 0 and may write. The expected strings in the tests
// below repeat these values, so a change here must be made there too.
CDataChunk WidgetChunk()
{
    CDataChunk chunk;
    chunk.SetName("WEBWIDGET");
    chunk.SetInt(0, 10);
    chunk.SetInt(1, 20);
    chunk.SetInt(2, 300);
    chunk.SetInt(3, 100);
    chunk.SetString(WIDGET_KEY_BODY, "<b>X</b>");
    chunk.SetString(WIDGET_KEY_HEAD, "<title>T</title>");
    chunk.SetString(WIDGET_KEY_NAME, "Clock");
    chunk.SetString(WIDGET_KEY_ONLOAD, "init()");
    chunk.SetString(WIDGET_KEY_ONUNLOAD, "done()");
    chunk.SetInt(WIDGET_KEY_GENERATE_DIV, 1);
    chunk.SetString(WIDGET_KEY_TOP, "<%@ LANGUAGE=VBSCRIPT %>");
    chunk.SetString(WIDGET_KEY_DESCRIPTION, "Shows the time");
    return chunk;
}

// Takes the bytes as they are, so a missing or doubled "\r\n" makes a comparison fail.
std::string Text(const CMemFile& file) { return std::string(file.Bytes().begin(), file.Bytes().end()); }

class WebWidgetTest : public ::testing::Test {
protected:
    // Must come before Load: the page gets the hosted widget through the registered creator, and
    // without it the host stays empty, as the last test shows.
    void SetUp() override { RegisterButtonObjects(); }
    void TearDown() override
    {
        // The switch is global; left at 1 it would silence on-page widgets in the tests that
        // follow.
        g_TechSupportDisableWebWidgets = 0;
        platform::MessageLoop::Current().Pump();
        UnregisterButtonObjects();
    }
    CPageObjectWindow* Load(const CDataChunk& chunk) { return m_page.CreateWebWidgetFromChunk(chunk, 0); }
    // Gives null for a missing host, a host that holds nothing and a hosted object of another
    // type, so one ASSERT_NE in the caller covers all three.
    static CWebWidgetWnd* WidgetOf(CPageObjectWindow* host)
    {
        return host ? dynamic_cast<CWebWidgetWnd*>(host->GetHostedObject()) : nullptr;
    }
    // Every writer of the widget, one after the other.
    static std::string WriteAll(CWebWidgetWnd& widget)
    {
        CMemFile file;
        widget.WriteTopCode(&file);
        widget.WriteHeadCode(&file);
        widget.WriteOnLoadCode(&file);
        widget.WriteOnUnloadCode(&file);
        widget.WriteBodyHtml(&file, "W1", 10, 20, 300, 100, 5);
        return Text(file);
    }

    TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TestPageView m_view;
    // Declared after the view it points to. Members are destroyed in reverse order, so the page
    // goes while its view still exists.
    CPage m_page{&m_view, nullptr, CGuid(TRUE), "page.pg", nullptr, 1};
};

} // namespace

TEST_F(WebWidgetTest, PageShowsTheWidgetAsAStaticCaptionWithItsNameAsToolTip)
{
    CPageObjectWindow* host = Load(WidgetChunk());
    CWebWidgetWnd* widget = WidgetOf(host);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetClassName(), "STATIC");
    EXPECT_EQ(widget->GetWindowText(), "Web Widget Control");
    EXPECT_EQ(widget->GetDlgCtrlID(), kWebWidgetControlId);
    EXPECT_TRUE(widget->IsWindowVisible());
    // Create first makes the window 300 by 100 and then moves it over the host's client area; this
    // fails if the move is lost.
    EXPECT_EQ(widget->GetWindowRectInParent(), host->GetClientRect());
    EXPECT_EQ(widget->m_pView, &m_view);
    EXPECT_EQ(widget->m_strName, "Clock");
    EXPECT_EQ(widget->m_strDescription, "Shows the time");
    // The description shown by the host is the name, not m_strDescription, which would be "Shows
    // the time".
    EXPECT_EQ(widget->GetDescription(), "Clock");
    EXPECT_TRUE(widget->m_dcData.IsName("WEBWIDGET"));
}

TEST_F(WebWidgetTest, ExchangeMovesOnlyNameDescriptionAndDisabledFlag)
{
    CWebWidgetWnd* widget = WidgetOf(Load(WidgetChunk()));
    ASSERT_NE(widget, nullptr);
    widget->m_strName = "Renamed";
    widget->m_bDisabled = 1;
    // An empty text is still stored: the key stays in the chunk and must read back as "" instead
    // of the old "Shows the time".
    widget->m_strDescription = "";
    widget->UpdateDataChunk(1);
    EXPECT_EQ(widget->m_dcData.GetString(WIDGET_KEY_NAME), "Renamed");
    EXPECT_EQ(widget->m_dcData.GetString(WIDGET_KEY_DESCRIPTION), "");
    int disabled = 0;
    EXPECT_TRUE(widget->m_dcData.GetInt(WIDGET_KEY_DISABLED, disabled));
    EXPECT_EQ(disabled, 1);
    // The code parts have no member behind them, so storing the members must leave the body as it
    // was loaded.
    EXPECT_EQ(widget->m_dcData.GetString(WIDGET_KEY_BODY), "<b>X</b>");

    // A chunk without the variables leaves the members as they are.
    CWebWidgetWnd bare;
    bare.m_strName = "kept";
    bare.m_bDisabled = 1;
    // Direction 0 reads from a chunk with no variables, so a name or flag reset to its default
    // would show up here.
    bare.UpdateDataChunk(0);
    EXPECT_EQ(bare.m_strName, "kept");
    EXPECT_EQ(bare.m_bDisabled, 1);
}

TEST_F(WebWidgetTest, BodyIsWrappedInLayerAndDivAtTheWidgetsPlace)
{
    CWebWidgetWnd* widget = WidgetOf(Load(WidgetChunk()));
    ASSERT_NE(widget, nullptr);
    CMemFile file;
    // The clip holds edges, not sizes: the right edge is 10 + 300 = 310 and the bottom edge is 20
    // + 100 = 120. The DIV gets the width and height themselves.
    widget->WriteBodyHtml(&file, "W1", 10, 20, 300, 100, 5);
    EXPECT_EQ(Text(file), "<LAYER ID='W1L' PAGEX=0 PAGEY=0 CLIP=10,20,310,120 zIndex=5>\r\n"
                          "    <DIV ID='W1D' STYLE='position:absolute;left:10;top:20;width:300;height:100;z-index:5'>"
                          "\r\n\r\n"
                          "<b>X</b>\r\n"
                          "</DIV>\r\n"
                          "</LAYER>\r\n");

    // Without a body the wrap stays; without the switch only the body is written.
    CWebWidgetWnd bare;
    // A bare widget has no view and is not disabled, so it may write although no page holds it.
    bare.m_dcData.SetName("WEBWIDGET");
    bare.m_dcData.SetInt(WIDGET_KEY_GENERATE_DIV, 1);
    CMemFile empty;
    bare.WriteBodyHtml(&empty, "W2", 0, 0, 1, 1, 0);
    EXPECT_EQ(Text(empty), "<LAYER ID='W2L' PAGEX=0 PAGEY=0 CLIP=0,0,1,1 zIndex=0>\r\n"
                           "    <DIV ID='W2D' STYLE='position:absolute;left:0;top:0;width:1;height:1;z-index:0'>\r\n\r\n"
                           "</DIV>\r\n</LAYER>\r\n");
    // Replaces the 1 stored above under the same key, which turns off both the opening and the
    // closing tags.
    bare.m_dcData.SetInt(WIDGET_KEY_GENERATE_DIV, 0);
    bare.m_dcData.SetString(WIDGET_KEY_BODY, "plain");
    CMemFile plain;
    bare.WriteBodyHtml(&plain, "W2", 0, 0, 1, 1, 0);
    EXPECT_EQ(Text(plain), "plain\r\n");
}

TEST_F(WebWidgetTest, CodePartsAreWrittenOneLineEachAndEmptyTopIsLeftOut)
{
    CWebWidgetWnd widget;
    widget.m_dcData.SetName("WEBWIDGET");
    // Missing variables write nothing.
    EXPECT_EQ(WriteAll(widget), "");
    // An empty text differs from a missing one. An empty top is skipped, but an empty head still
    // gives its line end, hence the lone "\r\n" expected below.
    widget.m_dcData.SetString(WIDGET_KEY_TOP, "");
    widget.m_dcData.SetString(WIDGET_KEY_HEAD, "");
    CMemFile top;
    widget.WriteTopCode(&top);
    EXPECT_EQ(Text(top), "");
    CMemFile head;
    widget.WriteHeadCode(&head);
    EXPECT_EQ(Text(head), "\r\n");

    CWebWidgetWnd* full = WidgetOf(Load(WidgetChunk()));
    ASSERT_NE(full, nullptr);
    CMemFile parts;
    full->WriteTopCode(&parts);
    full->WriteHeadCode(&parts);
    full->WriteOnLoadCode(&parts);
    full->WriteOnUnloadCode(&parts);
    EXPECT_EQ(Text(parts), "<%@ LANGUAGE=VBSCRIPT %>\r\n<title>T</title>\r\ninit()\r\ndone()\r\n");
}

TEST_F(WebWidgetTest, DisabledWidgetsAndTheTechSupportSwitchSilenceEveryWriter)
{
    CWebWidgetWnd* onPage = WidgetOf(Load(WidgetChunk()));
    ASSERT_NE(onPage, nullptr);
    // Proves that the widget writes at all; otherwise the empty results further down would mean
    // nothing.
    ASSERT_FALSE(WriteAll(*onPage).empty());

    CDataChunk disabled = WidgetChunk();
    // Loading copies the flag from the chunk into m_bDisabled, which is what the writers look at.
    disabled.SetInt(WIDGET_KEY_DISABLED, 1);
    CWebWidgetWnd* off = WidgetOf(Load(disabled));
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(WriteAll(*off), "");

    // The switch silences widgets of a view only.
    CWebWidgetWnd loose;
    // Assigning the chunk does not touch the members, so they are read from it in a separate step.
    // m_pView stays null, which is why the switch has no hold on this widget.
    loose.m_dcData = WidgetChunk();
    loose.UpdateDataChunk(0);
    // Set after onPage was loaded: the switch is read at each write, so widgets already on a page
    // fall silent without a reload.
    g_TechSupportDisableWebWidgets = 1;
    EXPECT_EQ(WriteAll(*onPage), "");
    EXPECT_FALSE(WriteAll(loose).empty());
}

TEST_F(WebWidgetTest, HostWritersReachTheWidget)
{
    CPageObjectWindow* host = Load(WidgetChunk());
    ASSERT_NE(host, nullptr);
    CMemFile file;
    host->WriteHtmlTop(file);
    host->WriteHtmlHead(file);
    host->WriteHtmlOnLoad(file);
    host->WriteHtmlOnUnload(file);
    // Called through the hosted object's interface, which takes a file reference; that overload
    // passes on to the pointer version used in the other tests.
    host->GetHostedObject()->WriteBodyHtml(file, "W1", 10, 20, 300, 100, 5);
    host->ExportFiles("/nonexistent");
    const std::string text = Text(file);
    // A result of 0 means the text begins with this string, so the order of the parts is checked
    // too. The match stops inside the LAYER tag, as the body test covers the rest.
    EXPECT_EQ(text.find("<%@ LANGUAGE=VBSCRIPT %>\r\n<title>T</title>\r\ninit()\r\ndone()\r\n<LAYER ID='W1L'"), 0u);

    // The host stores the widget's members with its own settings.
    CWebWidgetWnd* widget = WidgetOf(host);
    widget->m_strName = "Second";
    // Until this call the new name lives only in the member. The host has to pass the update on to
    // the widget for the chunk to receive it.
    host->UpdateDataChunk(1);
    EXPECT_EQ(host->GetDataChunk()->GetString(WIDGET_KEY_NAME), "Second");
    int left = -1;
    // Only the presence of key 0 is checked, to show that the host's own settings sit in the same
    // chunk as the widget's.
    EXPECT_TRUE(host->GetDataChunk()->GetInt(0, left));
}

TEST_F(WebWidgetTest, EditStoresOnOkAndLeavesTheChunkOnCancel)
{
    CWebWidgetWnd* widget = WidgetOf(Load(WidgetChunk()));
    ASSERT_NE(widget, nullptr);
    // The raw bytes of the chunk, so that the Cancel case notices any change and not just one in
    // the keys the runner sets.
    const std::vector<uint8_t> before = widget->m_dcData.GetHandle();

    // One run of the sheet: what the runner returns and asks for, how the confirmation is
    // answered, and what must have been stored and flagged afterwards.
    struct Case {
        int result;
        int deleteRequested;
        int confirmAnswer;
        bool stored;
        int deleteFlag;
    };
    // The third row matters most: declining the deletion still keeps the edits made with OK and
    // leaves the flag at 0. Only the last row, with OK in both places, sets it to 1.
    const Case cases[] = {
        {IDCANCEL, 0, 0, false, 0},
        {IDOK, 0, 0, true, 0},
        {IDOK, 1, IDCANCEL, true, 0},
        {IDOK, 1, IDOK, true, 1},
    };
    for (const Case& c : cases) {
        // Puts chunk, name and description back for each case. m_bDisabled is not reset, since the
        // fresh chunk has no such key; it keeps the 1 of an earlier stored case, so the Cancel row
        // runs first.
        widget->m_dcData = WidgetChunk();
        widget->UpdateDataChunk(0);
        widget->m_bDeleteRequested = 0;
        // The lambda holds references to the loop's case and to the local widget, so it must not
        // stay installed once this test is over.
        SetWebWidgetSheetRunner([&](CDataChunk& chunk, platform::Window* parent, int& deleteRequested) {
            EXPECT_EQ(parent, widget);
            // Pages store as the user moves between them, then a ".wid" load replaces it all.
            chunk.SetString(WIDGET_KEY_HEAD, "changed");
            chunk.SetString(WIDGET_KEY_NAME, "New name");
            chunk.SetInt(WIDGET_KEY_DISABLED, 1);
            deleteRequested = c.deleteRequested;
            return c.result;
        });
        // The answer is queued before Edit because the confirmation box opens inside that call.
        // Cases without a delete request show no box and queue nothing.
        if (c.deleteRequested)
            m_messages.QueueAnswer(c.confirmAnswer);
        // The recorder keeps the requests of earlier cases, so each case compares against the
        // count taken just before its own Edit.
        const size_t shown = m_messages.Requests().size();
        EXPECT_EQ(widget->Edit(), c.result);
        if (c.stored) {
            EXPECT_EQ(widget->m_dcData.GetString(WIDGET_KEY_HEAD), "changed");
            EXPECT_EQ(widget->m_strName, "New name");
            EXPECT_EQ(widget->m_bDisabled, 1);
        } else {
            EXPECT_EQ(widget->m_dcData.GetHandle(), before);
            EXPECT_EQ(widget->m_strName, "Clock");
        }
        EXPECT_EQ(widget->m_bDeleteRequested, c.deleteFlag);
        if (c.deleteRequested) {
            ASSERT_EQ(m_messages.Requests().size(), shown + 1);
            EXPECT_TRUE(m_messages.Requests().back().confirmation);
            EXPECT_EQ(m_messages.Requests().back().text, "Confirm Web Widget Deletion.");
        } else {
            EXPECT_EQ(m_messages.Requests().size(), shown);
        }
    }
    // Takes away the runner with its references to locals. With none installed, Edit returns
    // IDCANCEL.
    SetWebWidgetSheetRunner(nullptr);
}

TEST_F(WebWidgetTest, AHostWithoutTheCreatorKeepsItsChunkAsBefore)
{
    // SetUp has already registered the creators, so they are removed before the load to get a host
    // that finds none for this chunk.
    UnregisterButtonObjects();
    CPageObjectWindow* host = Load(WidgetChunk());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetHostedObject(), nullptr);
    ASSERT_NE(host->GetDataChunk(), nullptr);
    // The byte comparison shows that an unhosted chunk passes through the page without loss or
    // reordering.
    EXPECT_EQ(host->GetDataChunk()->GetHandle(), WidgetChunk().GetHandle());
    // Restores the state SetUp left, so that TearDown has a registration to remove.
    RegisterButtonObjects();
}
