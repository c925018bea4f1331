/*
 * Runs the export on a worker thread and brings its reports back to the dialog's thread as posted
 * messages. OnInitDialog posts the export command, WindowProc answers it by starting ExportThread,
 * and the worker's last post leads to OnSuccess or OnFailure and so to EndDialog. Setting m_bEnded
 * there is what lets the loop without a display finish. Two things are shared between the threads:
 * the atomic cancel flag and the message list, which has a mutex.
 */
#include "export/PackageExportDlg.h"

#include <chrono>
#include <cstdio>

#include "export/ExportHelpers.h"
#include "export/ExportZip.h"
#include "export/PackageExport.h"
#include "platform/MessageLoop.h"
#include "storage/MessageBox.h"
#include "storage/PmtFile.h"

namespace {

std::atomic<PackageExportDialogRunner> g_runner{nullptr};

}  // namespace

// Returns the runner that was installed before, so a caller can put it back.
PackageExportDialogRunner SetPackageExportDialogRunner(PackageExportDialogRunner runner)
{
    return g_runner.exchange(runner);
}

CCmsPackageExportDlg::CCmsPackageExportDlg(void* parent) : m_pParent(parent) {}

CCmsPackageExportDlg::~CCmsPackageExportDlg()
{
    // A dialog that goes while its worker runs stops the worker first: it reports to this object.
    m_bCancel = 1;
    // Joining is required as well as cancelling: destroying a joinable std::thread ends the
    // program.
    if (m_worker.joinable()) m_worker.join();
    DestroyWindow();
}

std::string CCmsPackageExportDlg::ArchivePath() const
{
    std::string courseFile;
    if (m_pCourseFile) courseFile = m_pCourseFile->GetFilePath();
    return PackageArchivePath(m_strOutputFolder, courseFile);
}

BOOL CCmsPackageExportDlg::OnInitDialog()
{
    // The worker starts once the dialog is up.
    PostMessage(WM_COMMAND, kExportCommand);
    return TRUE;
}

void CCmsPackageExportDlg::OnExport()
{
    // A thread stays joinable after its function has returned, until it is joined, so a second
    // export command in the same run is ignored even once the worker is done.
    if (m_worker.joinable()) return;
    m_worker = std::thread([this] { ExportThread(this); });
}

void CCmsPackageExportDlg::OnCancel() { m_bCancel = 1; }

void CCmsPackageExportDlg::OnSuccess()
{
    // Messages are shown before the end, so the user reads the reason for a failure while the
    // dialog is still there.
    ShowPendingMessages();
    EndDialog(IDOK);
}

void CCmsPackageExportDlg::OnFailure()
{
    ShowPendingMessages();
    EndDialog(IDCANCEL);
}

void CCmsPackageExportDlg::EndDialog(int result)
{
    // The first result wins; a later call can neither change m_nResult nor end the view twice.
    if (m_bEnded) return;
    m_bEnded = true;
    m_nResult = result;
    if (m_pView) m_pView->EndDialog(result);
}

void CCmsPackageExportDlg::Report(const std::string& text)
{
    {
        std::lock_guard lock(m_messageMutex);
        m_messages.push_back(text);
    }
    // Posted after the lock is released; the text itself travels in m_messages, the post only says
    // that there is something to show.
    PostMessage(WM_EXPORT_MESSAGE);
}

void CCmsPackageExportDlg::ShowPendingMessages()
{
    // The list is swapped out under the lock and shown without it, so the worker can go on
    // reporting while a message box is open. A post that finds the list already emptied shows
    // nothing.
    std::vector<std::string> messages;
    {
        std::lock_guard lock(m_messageMutex);
        messages.swap(m_messages);
    }
    for (const std::string& text : messages)
        MLMessageBox(0, text, MB_OK);
}

void CCmsPackageExportDlg::Step() { PostMessage(WM_EXPORT_STEP); }

void CCmsPackageExportDlg::SetRange(int steps) { PostMessage(WM_EXPORT_RANGE, static_cast<WPARAM>(steps)); }

LRESULT CCmsPackageExportDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kExportCommand: OnExport(); return 0;
        case kSuccessCommand: OnSuccess(); return 0;
        case kFailureCommand: OnFailure(); return 0;
        case kCancel:
        case IDCANCEL: OnCancel(); return 0;
        default: break;
        }
        break;
    case WM_EXPORT_RANGE:
        m_nRange = static_cast<int>(wParam);
        m_nPos = 0;
        if (m_pView) {
            m_pView->SetProgressRange(m_nRange);
            m_pView->SetProgressPos(0);
        }
        return 0;
    case WM_EXPORT_STEP:
        // Steps beyond the range are dropped, so the position never passes the upper end.
        if (m_nPos < m_nRange) ++m_nPos;
        if (m_pView) m_pView->SetProgressPos(m_nPos);
        return 0;
    case WM_EXPORT_MESSAGE:
        ShowPendingMessages();
        return 0;
    default: break;
    }
    return Window::WindowProc(message, wParam, lParam);
}

int CCmsPackageExportDlg::ExportThread(CCmsPackageExportDlg* dialog)
{
    if (!dialog) return 1;
    PackageExportOptions options = PackageOptionsFromSettings();
    options.report = [dialog](const std::string& text) { dialog->Report(text); };
    options.progress = dialog;
    // This status stands when no course is set; it then appears in the message and leads to the
    // failure command.
    int status = kExportNoContainer;
    if (dialog->m_pCourseFile)
        status = ExportContentPackage(dialog->m_pCourseFile, dialog->ArchivePath(), options);
    else
        dialog->Report(ExportFormat("Unable to load course: %d", status));
    dialog->PostMessage(WM_COMMAND, status == kExportOk ? kSuccessCommand : kFailureCommand);
    return status == kExportOk ? 0 : 1;
}

void CCmsPackageExportDlg::RunWithoutDisplay()
{
    if (!OnInitDialog()) return;
    auto& loop = platform::MessageLoop::Current();
    while (!m_bEnded) {
        // Sleeping only when no message was handled keeps an idle wait from using a whole
        // processor core.
        if (loop.Pump() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int CCmsPackageExportDlg::DoModal()
{
    // The run's state is reset, so a dialog object can be shown again after an earlier run.
    m_bEnded = false;
    m_nResult = IDCANCEL;
    m_nPos = 0;
    m_bCancel = 0;
    if (!IsWindow()) Create(nullptr, RECT{0, 0, 305, 30}, 0, IDD, 0, std::string(), "Distributing to Tessaline Package...");
    if (PackageExportDialogRunner runner = g_runner.load())
        runner(*this);
    else
        RunWithoutDisplay();
    // The worker may still be returning after its last post, so it is joined before the window
    // goes.
    if (m_worker.joinable()) m_worker.join();
    // Whatever the worker posted after the end (nothing but its messages) is shown now.
    ShowPendingMessages();
    DestroyWindow();
    return m_nResult;
}
