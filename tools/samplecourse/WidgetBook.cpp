/*
 * Builds a one-page book in the course plan: a text box above a web widget whose chunk is filled
 * by a temporary widget object. Nothing is written to disk here; the book only joins the plan, so
 * it must be added before the plan is written.
 */
#include "WidgetBook.h"

#include "app/CourseWriting.h"
#include "objects/buttons/WebWidgetWnd.h"
#include "objects/text/TextBoxChunk.h"

namespace {

constexpr int kBookId = 10;

// The widget's chunk as the widget itself stores it: its code parts, then its name and
// description through its own exchange, then the host's placement.
CDataChunk Widget(const RECT& rect)
{
    CWebWidgetWnd widget;
    widget.m_dcData.SetName("WEBWIDGET");
    // The script, the onLoad call and the body depend on each other: showTime replaces the dashes
    // in the element with id "clock", so both names must match across the three parts.
    widget.m_dcData.SetString(WIDGET_KEY_HEAD, "<script>function showTime(){document.getElementById('clock').innerHTML="
                                               "new Date().toLocaleTimeString();}</script>");
    widget.m_dcData.SetString(WIDGET_KEY_ONLOAD, "showTime()");
    widget.m_dcData.SetString(WIDGET_KEY_BODY, "<div id='clock'>--:--:--</div>");
    widget.m_dcData.SetInt(WIDGET_KEY_GENERATE_DIV, 1);
    widget.m_strName = "Clock";
    widget.m_strDescription = "Shows the time when the page opens in a browser.";
    // Must follow the two member assignments and precede the copy below, or the copied chunk lacks
    // the name and description.
    widget.UpdateDataChunk(1);
    CDataChunk chunk = widget.m_dcData;
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    // Keys 2 and 3 hold sizes, not edges: the rectangle 40, 130, 340, 230 gives width 300 and
    // height 100.
    chunk.SetInt(2, rect.right - rect.left);
    chunk.SetInt(3, rect.bottom - rect.top);
    chunk.SetInt(302, 0);
    chunk.SetInt(13001, 0);
    chunk.SetInt(13027, 1);
    return chunk;
}

} // namespace

void AddWidgetBook(CoursePlan& plan)
{
    PagePlan page{"Web widget - Widgets, chapter 1, page 1", "Web widgets", 1, 0, RGB(236, 240, 248)};
    page.objects.push_back(MakeTextBoxChunk("The box below is a web widget named Clock: its HTML and script "
                                            "go into the page when the course is written as web pages.",
                                            RECT{40, 30, 600, 110}));
    page.objects.push_back(Widget(RECT{40, 130, 340, 230}));
    // The page is copied into the book here, so its objects have to be in place already.
    plan.books.push_back({"WIDGET.NAV", kBookId, "Widgets", {page}});
}
