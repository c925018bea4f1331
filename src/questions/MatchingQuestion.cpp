/*
 * Runs a matching question: it builds the buttons from a dialog template, shuffles the columns,
 * takes the pairs by clicks, grades them and plays the feedback. Partners, locks and results are
 * indexed by item, while buttons and indicators are indexed by position on screen; m_leftOrder and
 * m_rightOrder lead from a position to its item. Left item i belongs to right item i, so a right
 * pair has equal indexes. A click selects a left item, the next click on the right pairs it, and
 * the last open pair locks and grades them all. After a shuffle the texts have to be filled in
 * again.
 */
#include "questions/MatchingQuestion.h"

#include <algorithm>
#include <cstdio>

#include "course/Action.h"
#include "course/BookQuestionList.h"
#include "course/CourseView.h"
#include "course/Edition.h"
#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "objects/image/TrackingButton.h"
#include "platform/MediaEngine.h"
#include "storage/DialogLayout.h"
#include "scoring/ScoreTracker.h"
#include "storage/Counters.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/TextLine.h"
#include "storage/WindowFunctions.h"

// The three arrays run in parallel: entry p of each belongs to row p. After the first row the ids
// go up in threes, left, right, indicator, so row 1 has 1089, 1090 and 1091. The strip of lines
// keeps pointers to the first two.
const int kMatchLeftIds[kMaxMatchingPairs] = {1002, 1089, 1092, 1095, 1098, 1101, 1104, 1107, 1110, 1113, 1116, 1119,
                                              1122, 1125, 1128, 1131, 1134, 1137, 1140, 1143, 1146, 1149, 1152, 1155};
const int kMatchRightIds[kMaxMatchingPairs] = {1003, 1090, 1093, 1096, 1099, 1102, 1105, 1108, 1111, 1114, 1117, 1120,
                                               1123, 1126, 1129, 1132, 1135, 1138, 1141, 1144, 1147, 1150, 1153, 1156};
const int kMatchIndicatorIds[kMaxMatchingPairs] = {1004, 1091, 1094, 1097, 1100, 1103, 1106, 1109,
                                                   1112, 1115, 1118, 1121, 1124, 1127, 1130, 1133,
                                                   1136, 1139, 1142, 1145, 1148, 1151, 1154, 1157};

namespace {

constexpr UINT kMatchingTemplate = 184;
constexpr UINT_PTR kFeedbackTimer = 1;
constexpr UINT kFeedbackMs = 333;
constexpr int kBlinkMs = 200;
// A row takes two slots of the grid, one for each column.
constexpr int kGridRows = CButtonGrid::kSlots / 2;

MatchingQuestionEditor& MatchingEditor()
{
    static MatchingQuestionEditor editor;
    return editor;
}

// Due means not run yet and with a code of 0 or more; a negative code is passed over.
bool IsDue(const CAction& action) { return action.m_nExecCount == 0 && action.m_nCode >= 0; }

// The template is measured in dialog units, and the windows are placed in pixels. Width and height
// are converted on their own and then added to the corner.
RECT TemplatePixels(const DialogLayoutItem& item)
{
    const int left = DialogUnitsToPixelsX(item.x);
    const int top = DialogUnitsToPixelsY(item.y);
    return RECT{left, top, left + DialogUnitsToPixelsX(item.width), top + DialogUnitsToPixelsY(item.height)};
}

// A random order of the first n entries; the draw from what is left gives the orders of
// redrawing until unused, in bounded work.
void RandomPermutation(std::array<int, kMaxMatchingPairs>& order, int n)
{
    // With n = 3 and the picks 1, 1, 0 the list 0 1 2 gives 1, then 0 2 gives 2, then 0 is left,
    // so the order is 1 2 0. Entries from n on are not touched.
    std::vector<int> left;
    for (int i = 0; i < n; ++i)
        left.push_back(i);
    for (int j = 0; j < n; ++j) {
        const int pick = RandomNumber(static_cast<int32_t>(left.size()));
        order[static_cast<size_t>(j)] = left[static_cast<size_t>(pick)];
        left.erase(left.begin() + pick);
    }
}

} // namespace

void SetMatchingQuestionEditor(MatchingQuestionEditor editor) { MatchingEditor() = std::move(editor); }
const MatchingQuestionEditor& GetMatchingQuestionEditor() { return MatchingEditor(); }

CMatchingQuestion::CMatchingQuestion(CPageObjectWindow* host)
    : CQuestionPropertyPage(host, kMatchingTemplate, "MATCH"), m_lines(kMatchLeftIds, kMatchRightIds, kMaxMatchingPairs)
{
    for (int i = 0; i < kMaxMatchingPairs; ++i) {
        const size_t s = static_cast<size_t>(i);
        // -1 stands for no partner, since 0 is a real item.
        m_partner[s] = -1;
        m_locked[s] = 0;
        m_leftOrder[s] = i;
        m_rightOrder[s] = i;
    }
    m_grid.m_pWnd = this;
}

CMatchingQuestion::~CMatchingQuestion()
{
    // The tracker keeps the latest result.
    UpdateScore();
    KillTimer(kFeedbackTimer);
}

RECT CMatchingQuestion::TemplateRect() const
{
    const DialogLayout layout = LoadDialogLayout(kMatchingTemplate);
    return RECT{0, 0, DialogUnitsToPixelsX(layout.width), DialogUnitsToPixelsY(layout.height)};
}

void CMatchingQuestion::OnInitDialog()
{
    // The template's controls in its order: each row's left button, indicator and right button,
    // then the strip of the lines.
    const DialogLayout layout = LoadDialogLayout(kMatchingTemplate);
    std::vector<platform::Window*> made;
    for (const DialogLayoutItem& item : layout.items) {
        const RECT rect = TemplatePixels(item);
        if (item.className == "BUTTON") {
            for (int p = 0; p < kMaxMatchingPairs; ++p) {
                const size_t s = static_cast<size_t>(p);
                // The id decides the column and the row; the place in the template matters for tab
                // and z-order alone.
                const bool left = static_cast<UINT>(kMatchLeftIds[p]) == item.id;
                const bool right = static_cast<UINT>(kMatchRightIds[p]) == item.id;
                if (!left && !right)
                    continue;
                auto button = std::make_unique<CTrackingButton>(FALSE, kQuestionButtonStyle);
                button->m_pView = m_pView;
                // A button that could not be made leaves its slot null, which is why the layout
                // and the texts test the pointers.
                if (!button->Create(item.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, this, item.id))
                    continue;
                made.push_back(button.get());
                (left ? m_leftTemplate : m_rightTemplate)[s] = rect;
                (left ? m_leftButtons : m_rightButtons)[s] = std::move(button);
            }
        } else {
            auto control = std::make_unique<platform::Window>();
            if (!control->Create(this, rect, WS_CHILD | WS_VISIBLE, item.id, 0, item.className, item.caption))
                continue;
            made.push_back(control.get());
            m_statics.push_back(std::move(control));
        }
    }
    // The template's first control on top of the z-order, as the grid collects them.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        (*it)->BringWindowToTop();

    // The layout below needs at least one row.
    EnsureOnePair();
    m_nSelectedLeft = -1;
    for (int p = 0; p < kMaxMatchingPairs; ++p) {
        CBlinkIndicator& indicator = m_indicators[static_cast<size_t>(p)];
        indicator.Create(static_cast<UINT>(kMatchIndicatorIds[p]), this);
        indicator.SetBlinkTimes(kBlinkMs, kBlinkMs);
        indicator.SetState(0);
        m_locked[static_cast<size_t>(p)] = 0;
    }
    m_lines.SubclassDlgItem(kMatchLinesId, this);
    // The plain controls may go now, since the indicators and the strip have read what they need
    // from them. Clearing earlier would leave ReplaceDlgItem without a control to find.
    m_statics.clear();
    LayOutButtons();
    ShuffleColumns();
    FillButtonTexts();
}

// A position outside 1 to 23 gives the button of position 0, so -1 does not come back as null.
// Callers that may hold -1 have to test it first, as FillButtonTexts does. GetRightButton works
// the same way.
CTrackingButton* CMatchingQuestion::GetLeftButton(int position) const
{
    return m_leftButtons[position >= 1 && position <= 23 ? static_cast<size_t>(position) : 0].get();
}

CTrackingButton* CMatchingQuestion::GetRightButton(int position) const
{
    return m_rightButtons[position >= 1 && position <= 23 ? static_cast<size_t>(position) : 0].get();
}

// The reverse of m_leftOrder: from an item to the position where it stands. With the order 1 2 0,
// item 0 is found at position 2.
int CMatchingQuestion::FindLeftPosition(int item) const
{
    for (int p = 0; p < kMaxMatchingPairs; ++p)
        if (m_leftOrder[static_cast<size_t>(p)] == item)
            return p;
    return -1;
}

int CMatchingQuestion::FindRightPosition(int item) const
{
    for (int p = 0; p < kMaxMatchingPairs; ++p)
        if (m_rightOrder[static_cast<size_t>(p)] == item)
            return p;
    return -1;
}

void CMatchingQuestion::GetPairInfo(int position, int& correctPosition, int& pairedPosition, int& locked,
                                    int& correct) const
{
    // Say left position 0 holds item 2, its partner is right item 1, and the right order is 1 2 0.
    // Then the correct position is 1, where item 2 stands, and the paired position is 0, where
    // item 1 stands.
    const int item = m_leftOrder[Slot(position)];
    correctPosition = FindRightPosition(item);
    const int partner = m_partner[Slot(item)];
    pairedPosition = partner >= 0 ? FindRightPosition(partner) : -1;
    locked = m_locked[Slot(item)];
    correct = m_data.correct[Slot(item)];
}

// ---- layout

void CMatchingQuestion::MoveQuestion(const RECT& rect, BOOL repaint)
{
    MoveWindow(rect, repaint);
    // The buttons are placed from the question's own size, so a new rectangle needs a new layout.
    LayOutButtons();
}

void CMatchingQuestion::LayOutButtons()
{
    if (!IsWindow())
        return;
    // Rows the grid does not take stand where the template puts them.
    for (int p = kGridRows; p < kMaxMatchingPairs; ++p) {
        const size_t s = static_cast<size_t>(p);
        // The qualified call goes to the plain window's MoveWindow instead of one the button class
        // may have.
        if (m_leftButtons[s])
            m_leftButtons[s]->platform::Window::MoveWindow(m_leftTemplate[s], FALSE);
        if (m_rightButtons[s])
            m_rightButtons[s]->platform::Window::MoveWindow(m_rightTemplate[s], FALSE);
    }
    m_grid.CollectButtons();
    // Two columns, so the grid gets two cells for each pair.
    m_grid.Arrange(2 * m_data.pairCount, 2);
    // LayoutRows cuts a strip out of the buttons as they stand, so it has to follow a fresh
    // arrangement. Run twice in a row, it would narrow the grid's buttons twice.
    LayoutRows();
}

void CMatchingQuestion::LayoutRows()
{
    const int pairs = std::clamp(m_data.pairCount, 0, kMaxMatchingPairs);
    const RECT strip = m_lines.IsWindow() ? m_lines.GetWindowRectInParent() : RECT{};
    const RECT indicator0 =
        m_indicators[0].IsWindow() ? m_indicators[0].GetWindowRectInParent() : RECT{};
    const int w = strip.right - strip.left;
    const SIZE s{indicator0.right - indicator0.left, indicator0.bottom - indicator0.top};
    // The space taken from each of the two buttons. With a strip 100 wide and an indicator 20 wide
    // it is 60 + 1 = 61, and the two halves make 122: a pixel, the indicator, another pixel and
    // the strip.
    const int half = (w + static_cast<int>(s.cx)) / 2 + 1;
    for (int p = 0; p < kMaxMatchingPairs; ++p) {
        const size_t i = static_cast<size_t>(p);
        CTrackingButton* left = m_leftButtons[i].get();
        CTrackingButton* right = m_rightButtons[i].get();
        CBlinkIndicator& indicator = m_indicators[i];
        // Rows past the pair count keep their windows and are just hidden, so a later definition
        // with more pairs can show them again.
        if (p >= pairs) {
            if (left)
                left->ShowWindow(SW_HIDE);
            if (right)
                right->ShowWindow(SW_HIDE);
            if (indicator.IsWindow())
                indicator.ShowWindow(SW_HIDE);
            continue;
        }
        if (left) {
            RECT r = left->GetWindowRectInParent();
            r.right -= half;
            left->platform::Window::MoveWindow(r, TRUE);
            left->ShowWindow(SW_SHOW);
            if (indicator.IsWindow()) {
                // Centred on the button's height: an indicator 20 high beside a button 50 high
                // starts 15 below its top.
                const int top = r.top + ((r.bottom - r.top) - static_cast<int>(s.cy)) / 2;
                indicator.MoveWindow(r.right + 1, top, static_cast<int>(s.cx), static_cast<int>(s.cy), TRUE);
                indicator.ShowWindow(SW_SHOW);
            }
        }
        if (right) {
            RECT r = right->GetWindowRectInParent();
            r.left += half;
            right->platform::Window::MoveWindow(r, TRUE);
            right->ShowWindow(SW_SHOW);
        }
    }
    if (!m_lines.IsWindow())
        return;
    if (pairs <= 0) {
        m_lines.ShowWindow(SW_HIDE);
        return;
    }
    // The first indicator is measured again because the loop above has moved it. The strip starts
    // one pixel to its right and reaches from the top of the first left button to the bottom of
    // the last right one, keeping its width.
    const RECT ind = m_indicators[0].IsWindow() ? m_indicators[0].GetWindowRectInParent() : RECT{};
    const RECT top = m_leftButtons[0] ? m_leftButtons[0]->GetWindowRectInParent() : RECT{};
    CTrackingButton* lastRight = m_rightButtons[static_cast<size_t>(pairs - 1)].get();
    const RECT bottom = lastRight ? lastRight->GetWindowRectInParent() : top;
    m_lines.MoveWindow(ind.right + 1, top.top, w, std::max(0, static_cast<int>(bottom.bottom - top.top)), TRUE);
    m_lines.ShowWindow(SW_SHOW);
}

// ---- set-up

void CMatchingQuestion::EnsureOnePair()
{
    if (m_data.pairCount > 0)
        return;
    // An empty question gets one sample pair, so there is a row to show and to edit.
    m_data.pairCount = 1;
    m_data.correct[0] = 0;
    m_data.leftItems[0].answerText = "Question 0";
    m_data.rightItems[0].answerText = "Answer 0";
}

void CMatchingQuestion::ApplyFont(BOOL force)
{
    const int pairs = std::clamp(m_data.pairCount, 0, kMaxMatchingPairs);
    for (int p = 0; p < pairs; ++p) {
        for (CTrackingButton* button : {m_leftButtons[static_cast<size_t>(p)].get(),
                                        m_rightButtons[static_cast<size_t>(p)].get()}) {
            if (!button)
                continue;
            // The question's own font brings its text colour along. Without one, the buttons are
            // left alone unless the caller forces the call.
            if (m_data.useFont == 1) {
                button->SetButtonFont(m_data.font, 0);
                button->SetTextColor(static_cast<COLORREF>(m_data.foreColor));
            } else if (force) {
                button->SetButtonFont(m_data.font, 1);
            }
        }
    }
}

void CMatchingQuestion::ShuffleColumns()
{
    if (m_data.pairCount <= 0)
        return;
    // All entries go back to their own index first, so positions past the pair count hold
    // themselves and each order stays a full permutation.
    for (int i = 0; i < kMaxMatchingPairs; ++i) {
        m_leftOrder[static_cast<size_t>(i)] = i;
        m_rightOrder[static_cast<size_t>(i)] = i;
    }
    const int pairs = std::min(m_data.pairCount, kMaxMatchingPairs);
    // The right column is mixed in any case; the left one only when the definition asks for it.
    RandomPermutation(m_rightOrder, pairs);
    if (m_data.shuffle)
        RandomPermutation(m_leftOrder, pairs);
}

void CMatchingQuestion::FillButtonTexts()
{
    const int pairs = std::clamp(m_data.pairCount, 0, kMaxMatchingPairs);
    for (int i = 0; i < pairs; ++i) {
        const size_t s = static_cast<size_t>(i);
        const BOOL enable = m_locked[s] == 0 ? TRUE : FALSE;
        // The loop runs over items, so each text goes to the position where the item stands now.
        // With the right order 1 2 0, the text of right item 0 lands on the button at position 2.
        const int leftPosition = FindLeftPosition(i);
        const int rightPosition = FindRightPosition(i);
        if (CTrackingButton* left = leftPosition >= 0 ? GetLeftButton(leftPosition) : nullptr) {
            left->EnableWindow(enable);
            left->SetWindowText(m_data.leftItems[s].answerText);
        }
        if (CTrackingButton* right = rightPosition >= 0 ? GetRightButton(rightPosition) : nullptr) {
            right->EnableWindow(enable);
            right->SetWindowText(m_data.rightItems[s].answerText);
        }
    }
    if (IsWindow())
        Invalidate(TRUE);
}

void CMatchingQuestion::ApplyLineColors()
{
    if (m_data.blackLinesOnly == 1)
        m_lines.SetColors(RGB(0, 0, 0), RGB(0, 0, 0));
    else
        m_lines.SetColors(CMatchLines::kDefaultCorrect, CMatchLines::kDefaultIncorrect);
}

void CMatchingQuestion::UpdateDataChunk(int direction)
{
    m_data.Exchange(direction, &m_dataChunk);
    ApplyLineColors();
    CacheBook();
    // Direction 1 ends here, with the windows and the order of the columns unchanged. Other
    // directions go on to rebuild the question from the definition just exchanged.
    if (direction == 1)
        return;
    // Has to come before the layout, which sizes the grid by the pair count.
    EnsureOnePair();
    LayOutButtons();
    FillButtonTexts();
    if (m_pHost) {
        int border = 0;
        m_dataChunk.GetInt(13001, border);
        m_data.borderType = border;
        // A matching question is always transparent, whatever the host's own key says.
        m_pHost->SetTransparent(1, border);
    }
    ApplyFont(TRUE);
    ShuffleColumns();
    // The shuffle has changed where the items stand, so the texts filled in above no longer fit
    // their positions.
    FillButtonTexts();
    // Brings the result in line with the new definition before it is asked whether the question is
    // done.
    SyncResult();
    if (kEditionFlag)
        EnableChildWindows(this, FALSE);
    else if (m_result.IsDone())
        DisableIfTestRunning();
}

void CMatchingQuestion::SyncResult() { SyncResultWith(m_data, kMatchingQuestionCode); }

// ---- pairing

BOOL CMatchingQuestion::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Any notification of a column's button counts as a click.
    const int id = LOWORD(wParam);
    // Turns the control's id into a position; an id outside both columns is left to the caller
    // with FALSE.
    for (int p = 0; p < kMaxMatchingPairs; ++p) {
        if (kMatchLeftIds[p] == id) {
            OnLeftButton(p);
            return TRUE;
        }
        if (kMatchRightIds[p] == id) {
            OnRightButton(p);
            return TRUE;
        }
    }
    return FALSE;
}

void CMatchingQuestion::OnLeftButton(int position)
{
    if (kEditionFlag)
        EditQuestion();
    else
        SelectLeft(position);
    // The click has moved the focus to the button; it goes back to the view's window whether the
    // click paired or edited.
    if (m_pView && m_pView->GetWindow())
        m_pView->GetWindow()->SetFocus();
}

void CMatchingQuestion::OnRightButton(int position)
{
    if (kEditionFlag)
        EditQuestion();
    else
        SelectRight(position);
    if (m_pView && m_pView->GetWindow())
        m_pView->GetWindow()->SetFocus();
}

// Selecting an item that already has a partner dissolves that pair, so its line goes with the next
// paint. The other indicators are set again, which also ends the blinking of a left item selected
// before; it goes back to 1 if it is paired or locked, else to 0.
void CMatchingQuestion::SelectLeft(int position)
{
    for (int q = 0; q < kMaxMatchingPairs; ++q) {
        const size_t s = static_cast<size_t>(q);
        const size_t item = Slot(m_leftOrder[s]);
        if (q == position) {
            m_indicators[s].SetBlinkTimes(kBlinkMs, kBlinkMs);
            m_indicators[s].SetState(2);
            m_nSelectedLeft = q;
            m_partner[item] = -1;
            if (m_lines.IsWindow())
                m_lines.Invalidate(TRUE);
        } else {
            m_indicators[s].SetState(m_locked[item] != 0 || m_partner[item] >= 0 ? 1 : 0);
        }
    }
}

void CMatchingQuestion::SelectRight(int position)
{
    // Without a selected left item, a click in the right column does nothing.
    if (m_nSelectedLeft < 0 || m_nSelectedLeft >= kMaxMatchingPairs)
        return;
    // Nothing keeps two left items from sharing a partner.
    m_partner[Slot(m_leftOrder[static_cast<size_t>(m_nSelectedLeft)])] = m_rightOrder[Slot(position)];
    m_indicators[static_cast<size_t>(m_nSelectedLeft)].SetState(1);
    m_nSelectedLeft = -1;
    if (m_lines.IsWindow())
        m_lines.Invalidate(TRUE);
    const int pairs = std::clamp(m_data.pairCount, 0, kMaxMatchingPairs);
    // Counted afresh after each pairing, because selecting a left item again can open a pair that
    // was closed.
    m_bAllPaired = 1;
    for (int i = 0; i < pairs; ++i)
        if (m_partner[static_cast<size_t>(i)] < 0)
            m_bAllPaired = 0;
    if (m_bAllPaired != 1)
        return;
    for (int i = 0; i < pairs; ++i) {
        const size_t s = static_cast<size_t>(i);
        // Left item i belongs to right item i, so equal indexes mean a right pair. Every pair is
        // locked, right or wrong.
        m_data.correct[s] = m_partner[s] == i ? 1 : 0;
        m_locked[s] = 1;
    }
    // The locks are set, so this call disables the buttons of all pairs.
    FillButtonTexts();
    // Up to here the lines were drawn in the neutral pen, which gives nothing away; from now on
    // they show right and wrong.
    m_lines.SetNeutral(0);
    CheckAnswer();
}

// A right pair earns the points stored with its right item, and a wrong one takes nothing away.
int CMatchingQuestion::GetEarnedPoints() const
{
    int points = 0;
    const int pairs = std::clamp(m_data.pairCount, 0, kMaxMatchingPairs);
    for (int i = 0; i < pairs; ++i)
        if (m_data.correct[static_cast<size_t>(i)] == 1)
            points += m_data.rightItems[static_cast<size_t>(i)].points;
    return points;
}

std::string CMatchingQuestion::BuildValueText() const
{
    std::string text;
    const int pairs = std::clamp(m_data.pairCount, 0, kMaxMatchingPairs);
    for (int p = 0; p < pairs; ++p) {
        const int item = m_leftOrder[static_cast<size_t>(p)];
        const int partner = m_partner[Slot(item)];
        char entry[8];
        // Item 0 is written as A and item 23 as X, in the order of the left column. If that shows
        // item 1 and then item 0, both paired rightly, the text is "B=B;A=A;". An entry takes four
        // characters and the closing zero. The letter of a partner makes sense only once the item
        // is paired, and CheckAnswer is called when all are.
        std::snprintf(entry, sizeof entry, "%c=%c;", 'A' + item, 'A' + partner);
        text += entry;
    }
    return text;
}

void CMatchingQuestion::CheckAnswer()
{
    const int pairs = std::clamp(m_data.pairCount, 0, kMaxMatchingPairs);
    // Each pair is reported on its own, by item and not by position, before the question as a
    // whole is scored.
    for (int i = 0; i < pairs; ++i)
        OnPairChecked(i, m_partner[static_cast<size_t>(i)], m_data.correct[static_cast<size_t>(i)]);
    // The points and the answer text go into the result before UpdateScore passes it on.
    m_result.ScoreAttempt(GetEarnedPoints());
    m_result.SetValue(BuildValueText());
    UpdateScore();
    Invalidate(TRUE);
}

void CMatchingQuestion::ResetQuestion()
{
    // A reset reaches the question outside a test too, as it reaches every other kind: a practice
    // page's reset button must not leave only the matching question locked. Only the review of a
    // finished test keeps what was answered.
    if (IsTestRunning() && g_bReviewMode)
        return;
    SyncResult();
    m_result.ResetAttempt();
    UpdateScore();
    EnableQuestion(TRUE);
    // The whole state goes back to its start, also for rows past the pair count. This has to
    // happen before UpdateDataChunk below, which enables the buttons by their locks.
    for (int i = 0; i < kMaxMatchingPairs; ++i) {
        const size_t s = static_cast<size_t>(i);
        m_locked[s] = 0;
        m_leftOrder[s] = i;
        m_rightOrder[s] = i;
        m_partner[s] = -1;
        m_indicators[s].SetState(0);
    }
    m_nSelectedLeft = -1;
    m_bAllPaired = 0;
    // Back to the neutral pen, so the next try does not show its results while pairing.
    m_lines.SetNeutral(1);
    // Lays out, shuffles and fills the columns afresh.
    UpdateDataChunk(0);
    Invalidate(TRUE);
}

// Answers 1 when the media may be used and 0 at the first one the page turns down, after a beep.
// Without a current page there is nothing to ask, and the answer is 1.
int CMatchingQuestion::CheckMediaSize()
{
    CPage* page = m_pView ? m_pView->GetCurrentPage() : nullptr;
    if (!page)
        return 1;
    for (const CAnswerData& answer : m_data.rightItems) {
        for (const CAction* action : {&answer.feedback1, &answer.feedback2}) {
            // Asked about are only named media that are kept inside the course; external ones are
            // passed over.
            if (action->GetMediaKind() > 0 && !action->m_bMediaExternal && !action->m_strMediaName.empty() &&
                page->CheckMediaSize(action->m_strMediaName) != 1) {
                PlayMessageBeep(MB_ICONHAND);
                return 0;
            }
        }
    }
    return 1;
}

void CMatchingQuestion::EditQuestion()
{
    if (!kEditionFlag || !MatchingEditor())
        return;
    CMatchingQuestionData copy = m_data;
    int deleteQuestion = 0;
    const int answer = MatchingEditor()(copy, m_pView, kMaxMatchingPairs, &deleteQuestion);
    if (answer == IDOK) {
        m_data = copy;
        if (m_pHost)
            m_pHost->SetTransparent(1, m_data.borderType);
        ApplyFont(TRUE);
        // The editor may hand back a definition without pairs, so this comes before the layout
        // again.
        EnsureOnePair();
        LayOutButtons();
        FillButtonTexts();
        ApplyLineColors();
        if (m_pHost)
            m_pHost->Invalidate(TRUE);
    } else if (deleteQuestion && m_pHost) {
        // Deletion is asked for only when the editor was not confirmed; after IDOK the flag is not
        // looked at.
        m_pHost->PostDelete();
    }
}

// ---- the feedback machinery

void CMatchingQuestion::StartFeedbackTimer(int item)
{
    // One feedback runs at a time. While the timer is set, a request for another item is dropped
    // and the pending item stays.
    if (m_feedbackTimer != 0)
        return;
    m_feedbackTimer = SetTimer(kFeedbackTimer, kFeedbackMs);
    m_nPendingFeedback = item;
}

void CMatchingQuestion::OnTimer(UINT_PTR id)
{
    // An action may let messages through, so a tick can arrive while an earlier one is still at
    // work. The depth then is 2 and the inner tick does nothing but count itself out again.
    if (++m_nFeedbackDepth == 1 && m_nPendingFeedback >= 0 && m_nPendingFeedback < kMaxMatchingPairs)
        RunDueFeedback();
    --m_nFeedbackDepth;
}

void CMatchingQuestion::RunDueFeedback()
{
    // The feedback and the jump hang on the right item, as the points do.
    CAnswerData& answer = m_data.rightItems[static_cast<size_t>(m_nPendingFeedback)];
    answer.feedback1.OnTimer();
    answer.feedback2.OnTimer();
    // While an action is running this tick just waits; the timer keeps ticking and looks again.
    if (CAction::GetRunningCount() != 0)
        return;
    // At most one action starts per tick, in the order first feedback, second feedback, jump. The
    // next one gets its turn once the m_nExecCount of the one before is no longer 0.
    if (IsDue(answer.feedback1)) {
        RunAction(answer.feedback1, FALSE);
        return;
    }
    if (IsDue(answer.feedback2)) {
        RunAction(answer.feedback2, FALSE);
        return;
    }
    if (IsDue(answer.jump)) {
        RunAction(answer.jump, TRUE);
        return;
    }
    // Nothing is due any more, so the timer ends and its slot is freed for the next
    // StartFeedbackTimer.
    KillTimer(kFeedbackTimer);
    m_feedbackTimer = 0;
    // With the counts back at 0 the feedback can play again. In a running test outside review they
    // stay, so an action that has run is not due a second time.
    if (!IsTestRunning() || g_bReviewMode) {
        answer.feedback1.m_nExecCount = 0;
        answer.feedback2.m_nExecCount = 0;
        answer.jump.m_nExecCount = 0;
    }
    m_nPendingFeedback = -1;
}

LRESULT CMatchingQuestion::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The screen keeps no palette, but the indicators repaint as on a palette change.
    if (message == WM_PALETTECHANGED || message == WM_QUERYNEWPALETTE) {
        const LRESULT result = CQuestionPropertyPage::WindowProc(message, wParam, lParam);
        m_indicators[0].RealizePalette();
        return result;
    }
    return CQuestionPropertyPage::WindowProc(message, wParam, lParam);
}

void CMatchingQuestion::StopFinishedFeedback()
{
    // Acts only when exactly one action is running and an item is pending; it is the first
    // feedback that is asked whether it has finished.
    if (m_nPendingFeedback < 0 || m_nPendingFeedback >= kMaxMatchingPairs || CAction::GetRunningCount() != 1)
        return;
    m_data.rightItems[static_cast<size_t>(m_nPendingFeedback)].feedback1.CheckFinished();
}

void CMatchingQuestion::ClearFeedbackFlags()
{
    if (m_nPendingFeedback < 0 || m_nPendingFeedback >= kMaxMatchingPairs)
        return;
    CAnswerData& answer = m_data.rightItems[static_cast<size_t>(m_nPendingFeedback)];
    // A count of 0 makes an action due again, and -1 below keeps OnTimer from running it until an
    // item is pending once more.
    answer.feedback1.m_nExecCount = 0;
    answer.feedback2.m_nExecCount = 0;
    answer.jump.m_nExecCount = 0;
    m_nPendingFeedback = -1;
}

// The pairs still open. All pairs are locked together at the end, so a question with 5 pairs
// answers 5 until the last is made and 0 after that.
int CMatchingQuestion::CountUnlockedPairs() const
{
    const int pairs = std::clamp(m_data.pairCount, 0, kMaxMatchingPairs);
    int locked = 0;
    for (int i = 0; i < pairs; ++i)
        locked += m_locked[static_cast<size_t>(i)] != 0 ? 1 : 0;
    return m_data.pairCount - locked;
}

// ---- exported pages

std::string CMatchingQuestion::GetScriptElementId() const
{
    int bookIndex = 0;
    int pageIndex = 0;
    if (m_pView && m_pBook) {
        // A book or page that is not found answers a negative index, which is written as 0, the
        // same as the first one.
        if (CNavObjArray* books = m_pView->GetBookList())
            bookIndex = std::max(0, books->FindBookIndex(m_pBook));
        QuestionRecordValues record;
        record.bookId = m_result.m_nBookId;
        record.pageGuid = m_result.m_pageGuid;
        pageIndex = std::max(0, m_pBook->FindPageOf(record));
    }
    char suffix[16];
    // Two hex digits for the book and four for the page: book 1 and page 18 give "010012". The
    // masks keep the suffix at six characters, and without a view or a book it is "000000".
    std::snprintf(suffix, sizeof suffix, "%02X%04X", static_cast<unsigned>(bookIndex) & 0xFF,
                  static_cast<unsigned>(pageIndex) & 0xFFFF);
    return m_data.guid.Format(TRUE, FALSE, TRUE) + suffix;
}

void CMatchingQuestion::WriteScoreScript(CFile* file, const std::string& scriptName)
{
    if (!file)
        return;
    CTextLine line;
    line.SetAllOptions(TRUE);
    WriteScoreArrays(&line);
    // WriteResetScript builds the same id, so the score and the reset on the exported page reach
    // the same question.
    const std::string id = GetScriptElementId();
    char buffer[64];
    line.SetText("SetSeen('" + id + "');").WriteLine(file);
    line.SetText("function " + scriptName + "(iScore)").WriteLine(file);
    line.SetText("{  ").WriteLine(file);
    // In the exported page one earned point is enough for the question to count as correct.
    line.SetText("  if(iScore > 0) { iCorrect = 1; } else { iCorrect = 0;\t};").WriteLine(file);
    std::string score = "  iResult = ScoreIt('" + id + "', ";
    std::snprintf(buffer, sizeof buffer, "%i, %i, -1, iScore, iCorrect, %i, location.href, %u, '", m_data.retries + 1,
                  -1, m_data.retryType, 0u);
    // The text is copied out before the buffer is used again for the end of the call. The first
    // part ends with the opening quote of the message, and the second begins with its closing
    // quote.
    score += buffer;
    std::snprintf(buffer, sizeof buffer, "', %i);", m_data.maxPoints);
    // The author's message goes into a script string: escaped whole, not only its quotes, and
    // as it is, untouched by the renames of the script's own names.
    line.SetText(score).AppendVerbatim(EscapeScriptText(m_data.retryMessage)).Append(buffer).WriteLine(file);
    line.SetText("};").WriteLine(file);
}

// Writes the lines that reset the stored score and then the buttons. The object is reached in one
// of three ways, by the browser flags the script tests, and its element has to be named scriptName
// with an "o" behind it.
void CMatchingQuestion::WriteResetScript(CFile* file, const std::string& scriptName)
{
    if (!file)
        return;
    CTextLine line;
    line.SetText(" ResetQuestionScore('" + GetScriptElementId() + "');").WriteLine(file);
    line.SetText(" if(is_ie) {").WriteLine(file);
    line.SetText("   " + scriptName + "o.ResetButtons();").WriteLine(file);
    line.SetText(" } else if(is_getElementById) {").WriteLine(file);
    line.SetText("   obj = document.getElementById(\"" + scriptName + "o\");").WriteLine(file);
    // The page's script first tests that the element exists and offers ResetButtons, so an object
    // that did not load raises no script error.
    line.SetText("   if (obj) { if (obj.ResetButtons) { obj.ResetButtons(); }; };").WriteLine(file);
    line.SetText(" } else {").WriteLine(file);
    // The last way goes through nested layers, named with "L" and "D", to the first applet in
    // them. The closing bracket of the branch is on this same line.
    line.SetText("   document." + scriptName + "L.document." + scriptName + "D.document.applets[0].ResetButtons(); };")
        .WriteLine(file);
}
