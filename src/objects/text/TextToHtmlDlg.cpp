/*
 * Runs the folder conversion on a worker thread while the dialog's thread handles messages.
 * DoModal resets the state and runs the message loop, in a window or without one; the initial
 * posted command starts the worker, which answers with posted progress, message and end commands.
 * Reported texts pass through a list guarded by a mutex, while the cancel request and the result
 * are atomics. The worker is joined before the window is destroyed, since it posts to that window.
 */
#include "objects/text/TextToHtmlDlg.h"

#include <chrono>

#include "platform/MessageLoop.h"
#include "storage/MessageBox.h"

namespace {

std::atomic<TextToHtmlDialogRunner> g_runner{nullptr};

} // namespace

TextToHtmlDialogRunner SetTextToHtmlDialogRunner(TextToHtmlDialogRunner runner)
{
    return g_runner.exchange(runner);
}

CTextToHtmlDlg::CTextToHtmlDlg(void* parent) : m_pParent(parent) {}

CTextToHtmlDlg::~CTextToHtmlDlg()
{
    // A dialog that goes while its worker runs stops the worker first: it reports to this object.
    m_bCancelRequested = 1;
    // Destroying a thread object that is still joinable ends the program, so the join is needed
    // even when the worker has already finished.
    if (m_worker.joinable())
        m_worker.join();
    DestroyWindow();
}

BOOL CTextToHtmlDlg::OnInitDialog()
{
    // The worker starts once the dialog is up.
    PostMessage(WM_COMMAND, kConvertCommand);
    return TRUE;
}

void CTextToHtmlDlg::OnConvert()
{
    // A finished worker stays joinable until it is joined, so a repeated command starts no second
    // conversion within one run. Assigning over a joinable thread would end the program.
    if (m_worker.joinable())
        return;
    m_worker = std::thread([this] { Convert(this); });
}

void CTextToHtmlDlg::OnCancel()
{
    m_bCancelRequested = 1;
}

void CTextToHtmlDlg::OnSuccess()
{
    ShowPendingMessages();
    EndDialog(IDOK);
}

void CTextToHtmlDlg::OnFailure()
{
    ShowPendingMessages();
    EndDialog(IDCANCEL);
}

void CTextToHtmlDlg::EndDialog(int result)
{
    // The first result stands; a later end command neither changes it nor tells the view again.
    if (m_bEnded)
        return;
    m_bEnded = true;
    m_nResult = result;
    if (m_pView)
        m_pView->EndDialog(result);
}

void CTextToHtmlDlg::Report(const std::string& text)
{
    {
        std::lock_guard lock(m_messageMutex);
        m_messages.push_back(text);
    }
    // The text is in the list before the message is posted, so the handler finds it there.
    PostMessage(WM_CONVERT_MESSAGE);
}

void CTextToHtmlDlg::ShowPendingMessages()
{
    // The list is swapped out under the lock and shown after its release, so the worker can go on
    // reporting while a message box is open. One call may show several texts, and the posts left
    // over then find an empty list.
    std::vector<std::string> messages;
    {
        std::lock_guard lock(m_messageMutex);
        messages.swap(m_messages);
    }
    for (const std::string& text : messages)
        MLMessageBox(0, text, MB_ICONERROR);
}

LRESULT CTextToHtmlDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kConvertCommand: OnConvert(); return 0;
        case kSuccessCommand: OnSuccess(); return 0;
        case kFailureCommand: OnFailure(); return 0;
        case kCancel:
        case IDCANCEL: OnCancel(); return 0;
        default: break;
        }
        break;
    case WM_CONVERT_PROGRESS:
        m_nRange = static_cast<int>(lParam);
        m_nPos = static_cast<int>(wParam);
        if (m_pView) {
            m_pView->SetProgressRange(m_nRange);
            m_pView->SetProgressPos(m_nPos);
        }
        return 0;
    case WM_CONVERT_MESSAGE:
        ShowPendingMessages();
        return 0;
    default: break;
    }
    return Window::WindowProc(message, wParam, lParam);
}

void CTextToHtmlDlg::Convert(CTextToHtmlDlg* dialog)
{
    if (!dialog)
        return;
    TextToHtmlCallbacks callbacks;
    callbacks.progress = [dialog](int done, int total) {
        dialog->PostMessage(WM_CONVERT_PROGRESS, static_cast<WPARAM>(done), static_cast<LPARAM>(total));
    };
    // Stops between two files; the files converted so far stay.
    callbacks.cancelled = [dialog] { return dialog->m_bCancelRequested != 0; };
    callbacks.report = [dialog](const std::string& text) { dialog->Report(text); };
    const TextToHtmlResult result = ConvertTextFilesToHtml(dialog->m_strFolder, callbacks);
    // Stored before the end command is posted, so GetResult is already right when the dialog ends.
    // A cancelled run posts the failure command too, and only this value tells the two apart.
    dialog->m_result = result;
    dialog->PostMessage(WM_COMMAND, result == kTextToHtmlDone ? kSuccessCommand : kFailureCommand);
}

void CTextToHtmlDlg::RunWithoutDisplay()
{
    if (!OnInitDialog())
        return;
    auto& loop = platform::MessageLoop::Current();
    while (!m_bEnded) {
        // A pass that returns 0 is followed by a short sleep, so waiting for the worker does not
        // keep a processor busy.
        if (loop.Pump() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int CTextToHtmlDlg::DoModal()
{
    m_bEnded = false;
    m_nResult = IDCANCEL;
    m_nRange = 0;
    m_nPos = 0;
    m_bCancelRequested = 0;
    m_result = kTextToHtmlFailed;
    if (!IsWindow())
        Create(nullptr, RECT{0, 0, 252, 30}, 0, IDD, 0, std::string(), "Converting Text to HTML...");
    if (TextToHtmlDialogRunner runner = g_runner.load())
        runner(*this);
    else
        RunWithoutDisplay();
    // The end command can be handled while the worker is still returning from its post. Joining
    // also lets a later DoModal start a new worker.
    if (m_worker.joinable())
        m_worker.join();
    // Shows texts whose posted message was not handled before the loop ended.
    ShowPendingMessages();
    DestroyWindow();
    return m_nResult;
}
