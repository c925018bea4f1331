/*
 * Feeds a progress display from whichever thread does the work. The public setters compare the
 * calling thread with the one that built the dialog: on that thread they go straight to the Show
 * methods, otherwise they post a message that WindowProc turns into the same Show call. The Show
 * methods store the value first and then pass it to the view, if there is one.
 */
#include "course/ExportProgressDlg.h"

namespace {

ExportProgressViewFactory& Factory()
{
    static ExportProgressViewFactory factory;
    return factory;
}

}  // namespace

ExportProgressViewFactory SetExportProgressViewFactory(ExportProgressViewFactory factory)
{
    ExportProgressViewFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

CExportProgressDlg::CExportProgressDlg(void* parent) : m_dialogThread(std::this_thread::get_id())
{
    Create(nullptr, RECT{0, 0, 192, 68}, 0, IDD, 0, std::string(), "Export Progress");
    // The factory is asked once, here, so installing another one later does not change a dialog
    // that already exists.
    if (Factory()) m_view = Factory()(*this, parent);
    ShowRange(0, 100);
    ShowPos(0);
}

CExportProgressDlg::~CExportProgressDlg()
{
    // The view was made with a reference to this dialog, so it goes first, while the dialog and
    // its window still exist.
    m_view.reset();
    DestroyWindow();
}

void CExportProgressDlg::SetRange(int lower, int upper)
{
    if (OnDialogThread())
        ShowRange(lower, upper);
    else
        PostMessage(WM_PROGRESS_RANGE, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

void CExportProgressDlg::SetPos(int position)
{
    if (OnDialogThread())
        ShowPos(position);
    else
        PostMessage(WM_PROGRESS_POS, static_cast<WPARAM>(position));
}

void CExportProgressDlg::SetText(const std::string& text)
{
    {
        // The text waits in a member because the posted message carries none. The lock ends with
        // this block: ShowText takes the same non-recursive mutex and would deadlock if it were
        // still held.
        std::lock_guard lock(m_textMutex);
        m_strText = text;
    }
    if (OnDialogThread())
        ShowText();
    else
        PostMessage(WM_PROGRESS_TEXT);
}

void CExportProgressDlg::ShowRange(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
    if (m_view) m_view->SetRange(lower, upper);
}

void CExportProgressDlg::ShowPos(int position)
{
    m_nPos = position;
    if (m_view) m_view->SetPos(position);
}

void CExportProgressDlg::ShowText()
{
    {
        // Only the latest text counts; texts posted in between are passed over.
        std::lock_guard lock(m_textMutex);
        m_strShownText = m_strText;
    }
    if (m_view) m_view->SetText(m_strShownText);
}

LRESULT CExportProgressDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PROGRESS_RANGE: ShowRange(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case WM_PROGRESS_POS: ShowPos(static_cast<int>(wParam)); return 0;
    case WM_PROGRESS_TEXT: ShowText(); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return 0;
        }
        break;
    // Closing only raises the flag and does not reach the base class, so the window stays until
    // its owner destroys the dialog.
    case WM_CLOSE: OnCancel(); return 0;
    default: break;
    }
    return Window::WindowProc(message, wParam, lParam);
}
