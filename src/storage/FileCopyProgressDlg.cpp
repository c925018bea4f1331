/*
 * Copies a list of file pairs on a worker thread while a modal dialog shows the progress. The
 * constructor starts the worker, which sleeps until OnInitDialog sets m_workEvent and then runs
 * CopyPairs; progress, questions and the end of the run come back as messages that WindowProc
 * handles. Stopping is a handshake over the idle, stop, acknowledge and resume signals, so the
 * caller knows that the worker has left the copy loop. m_stateMutex guards the window-alive flag,
 * the displayed name and the pending question. File pairs have to be in place before the worker is
 * woken.
 */
#include "storage/FileCopyProgressDlg.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/ModalDialogs.h"
#include "storage/AppFile.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/WindowFunctions.h"

namespace {

constexpr size_t kCopyBuffer = 128000;
// Null means that DoModal runs the dialog without a display.
std::atomic<FileCopyDialogRunner> g_runner{nullptr};

} // namespace

// Returns the runner that was set before, so a caller can put it back afterwards.
FileCopyDialogRunner SetFileCopyDialogRunner(FileCopyDialogRunner runner)
{
    return g_runner.exchange(runner);
}

// The flag stays set until a Wait takes it, so a Set that comes before the Wait is not lost.
void CopySyncEvent::Set()
{
    std::lock_guard lock(m_mutex);
    m_bSet = true;
    m_changed.notify_all();
}

void CopySyncEvent::Reset()
{
    std::lock_guard lock(m_mutex);
    m_bSet = false;
}

void CopySyncEvent::Wait()
{
    std::unique_lock lock(m_mutex);
    // The condition is tested again after each wake-up, so a spurious one does not count as a
    // signal.
    m_changed.wait(lock, [this] { return m_bSet; });
    // Waiting uses up the signal: one Set lets one waiter through, even though notify_all wakes
    // them all.
    m_bSet = false;
}

CFileCopyProgressDlg::CFileCopyProgressDlg(void* parent) : m_pParent(parent)
{
    m_worker = std::thread([this] { WorkerMain(); });
}

CFileCopyProgressDlg::~CFileCopyProgressDlg()
{
    // Ends a copy still in progress and leaves the worker waiting for work, the state from which
    // the second request can make it quit.
    StopRun();
    // Once more with the quit flag: the worker wakes, sees it and ends.
    m_bQuit = 1;
    RequestStop();
    if (m_worker.joinable())
        m_worker.join();
}

// A pair with either half empty is dropped as a whole, so both lists keep equal length and
// matching positions.
void CFileCopyProgressDlg::AddFile(const std::string& source, const std::string& destination)
{
    if (source.empty() || destination.empty())
        return;
    m_sourceFiles.push_back(source);
    m_destinationFiles.push_back(destination);
}

void CFileCopyProgressDlg::WorkerMain()
{
    // Copying gives way to the user interface.
    ::setpriority(PRIO_PROCESS, pid_t(::gettid()), 5);
    for (;;) {
        WaitForWork();
        if (m_bQuit)
            break;
        {
            std::lock_guard lock(m_copyMutex);
            m_workEvent.Reset();
        }
        // Also reached when RequestStop woke the worker; CopyPairs then returns at its first check
        // and the next WaitForWork answers the request.
        CopyPairs();
    }
    // Answers the destructor's RequestStop, which would otherwise wait forever, since a quitting
    // worker does not pass through WaitForWork again.
    m_ackEvent.Set();
}

// The worker's side of the stop handshake. It acknowledges a pending request, stays parked until
// StopRun sets m_resumeEvent, reports itself idle again and only then waits for work.
bool CFileCopyProgressDlg::WaitForWork()
{
    if (m_bStopRequest) {
        m_idleEvent.Reset();
        m_bStopRequest = 0;
        m_ackEvent.Set();
        m_resumeEvent.Wait();
        m_idleEvent.Set();
    }
    m_workEvent.Wait();
    return true;
}

// Brings a run to its end and leaves the worker waiting for new work.
void CFileCopyProgressDlg::RequestStop()
{
    // Waits until the worker has left any earlier handshake, so two stop requests cannot overlap.
    m_idleEvent.Wait();
    // Signals left from an earlier round are cleared before the request is raised; an old
    // acknowledgement would end the wait below too soon.
    m_ackEvent.Reset();
    m_resumeEvent.Reset();
    m_bStopRequest = 1;
    // Wakes a worker that is asleep. One that is copying notices the request at its next check
    // instead.
    m_workEvent.Set();
    m_ackEvent.Wait();
}

void CFileCopyProgressDlg::StopRun()
{
    RequestStop();
    // A worker that was busy may not have used up the wake-up from RequestStop. It is removed
    // while the worker is still parked, because after the resume it would start another run.
    m_workEvent.Reset();
    m_resumeEvent.Set();
}

void CFileCopyProgressDlg::PostToDialog(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The lock is held over both test and post. DoModal clears the flag under the same mutex
    // before it destroys the window, so nothing is posted to a window already gone.
    std::lock_guard lock(m_stateMutex);
    if (m_bWindowAlive)
        PostMessage(message, wParam, lParam);
}

void CFileCopyProgressDlg::ShowProgress(UINT bar, int position)
{
    PostToDialog(WM_COPY_PROGRESS, bar, position);
}

void CFileCopyProgressDlg::ShowFileName(const std::string& name)
{
    {
        // The lock ends with this block because PostToDialog takes the same mutex.
        std::lock_guard lock(m_stateMutex);
        m_strFileName = name;
    }
    PostToDialog(WM_COPY_FILENAME);
}

std::string CFileCopyProgressDlg::GetFileNameText() const
{
    std::lock_guard lock(m_stateMutex);
    return m_strFileName;
}

// Blocks the copy until the question is answered or the window is gone; only a Yes given in time
// lets it go on.
bool CFileCopyProgressDlg::AskContinue(const std::string& destination)
{
    std::unique_lock lock(m_stateMutex);
    if (!m_bWindowAlive)
        return false;
    m_bAsking = true;
    m_strAskPath = destination;
    PostMessage(WM_COPY_ASK_CONTINUE);
    if (std::this_thread::get_id() == m_dialogThread) {
        // Copying on the dialog's own thread (the Copy command): ask here and now.
        lock.unlock();
        // Waiting here would block the very thread that should handle the posted message. The
        // mutex is released because the handler locks it. The posted message arrives later, finds
        // no question pending and does nothing.
        WindowProc(WM_COPY_ASK_CONTINUE, 0, 0);
        lock.lock();
    }
    m_answered.wait(lock, [this] { return !m_bAsking || !m_bWindowAlive; });
    // m_bAsking still being set means that the window closed before an answer came.
    const bool goOn = !m_bAsking && m_nAnswer == IDYES;
    m_bAsking = false;
    return goOn;
}

// Ends a run that did not complete. A caller with an error text stores it first, since the
// IDCANCEL handler displays it.
void CFileCopyProgressDlg::Finish()
{
    PostToDialog(WM_COPY_ERROR);
    PostToDialog(WM_COMMAND, IDCANCEL);
}

// Copies the pairs in order. It ends either with m_bCompleted set and IDOK posted, or through
// Finish with m_bCompleted still false. A stop request is looked for between the steps and before
// each block.
void CFileCopyProgressDlg::CopyPairs()
{
    if (StopRequested())
        return;
    m_bCompleted = false;
    m_nSkippedByWorker = 0;
    std::vector<char> buffer(kCopyBuffer);
    const size_t count = std::min(m_sourceFiles.size(), m_destinationFiles.size());
    for (size_t i = 0; i < count; ++i) {
        const std::string& sourceName = m_sourceFiles[i];
        const std::string& destinationName = m_destinationFiles[i];
        CAppFile source;
        source.m_nMode = m_nSourceMode;
        if (!source.OpenInContainer(m_pSourceContainer, sourceName, CFile::modeRead | CFile::shareDenyNone)) {
            m_strError = FormatText("Source file \n%s\n cannot be opened.", QuoteDiskName(sourceName).c_str());
            Finish();
            return;
        }
        if (StopRequested()) {
            Finish();
            return;
        }
        const int64_t writeTime = source.GetLastWriteTime();
        CAppFile destination;
        // A destination mode of 0 means the source's mode, and a missing destination container
        // means the source's container.
        destination.m_nMode = m_nDestinationMode ? m_nDestinationMode : m_nSourceMode;
        CPmtFile* destinationContainer = m_pDestinationContainer ? m_pDestinationContainer : m_pSourceContainer;
        if (!destination.OpenInContainer(destinationContainer, destinationName,
                                         CFile::modeCreate | CFile::modeWrite | m_nDestinationOpenFlags)) {
            if (!AskContinue(destinationName)) {
                Finish();
                return;
            }
            // The run goes on without this pair, but the count makes DoModal return IDCANCEL at
            // the end.
            ++m_nSkippedByWorker;
            continue;
        }
        if (StopRequested()) {
            Finish();
            return;
        }
        if (!m_bHideNames)
            ShowFileName(sourceName);
        ShowProgress(kFileBar, 0);
        const uint64_t size = source.GetLength();
        uint64_t remaining = size;
        // An empty source skips the loop, so the percentage below never divides by zero.
        while (remaining > 0) {
            if (StopRequested()) {
                destination.Abort();
                source.Abort();
                Finish();
                return;
            }
            const UINT block = UINT(std::min<uint64_t>(remaining, kCopyBuffer));
            if (source.Read(buffer.data(), block) != block) {
                PlayMessageBeep(MB_ICONERROR);
                m_strError = "Cannot read correct number of bytes from source.";
                Finish();
                return;
            }
            if (destination.Write(buffer.data(), block) != block) {
                m_strError = "Cannot write correct number of bytes to destination.";
                Finish();
                return;
            }
            // Computed before the block is subtracted: a file of 256000 bytes shows 0 and then 50,
            // and reaches 100 only after the loop.
            ShowProgress(kFileBar, int(100.0 * (1.0 - double(remaining) / double(size))));
            remaining -= block;
        }
        ShowFileName(std::string());
        ShowProgress(kFileBar, 100);
        // With three pairs the bar goes to 33, 66 and 100.
        ShowProgress(kTotalBar, int(100 * (i + 1) / count));
        source.Close();
        // A copy is whole only once its destination closed: an internal file's entry, which
        // records its size, is written then.
        bool closed = true;
        // The setting decides whether the time is set after the destination is closed or while it
        // is still open. Either way the result of closing is kept and tested below.
        if (m_nCheckDestinations == 0) {
            closed = destination.CloseChecked() != FALSE;
            destination.SetLastWriteTime(writeTime);
        } else {
            destination.SetLastWriteTime(writeTime);
            closed = destination.CloseChecked() != FALSE;
        }
        if (!closed) {
            m_strError = "Cannot write correct number of bytes to destination.";
            Finish();
            return;
        }
    }
    ShowProgress(kTotalBar, 100);
    // Set before IDOK is posted, because DoModal needs both to report success.
    m_bCompleted = true;
    PostToDialog(WM_COMMAND, IDOK);
}

// Fills in defaults, checks the lists and wakes the worker as its very last step. A FALSE result
// means that the dialog has already ended and the worker was left asleep.
BOOL CFileCopyProgressDlg::OnInitDialog()
{
    // If either setting is still -1, both are replaced. These defaults are not 0, so neither
    // existence check below runs with them.
    if (m_nCheckSources == -1 || m_nCheckDestinations == -1) {
        m_nCheckSources = 3;
        m_nCheckDestinations = 1;
    }
    if (!m_strTitle.empty() && m_pView)
        m_pView->SetTitle(m_strTitle);
    if (!m_strSource.empty() && !m_strDestination.empty())
        AddFile(m_strSource, m_strDestination);
    if (m_nCheckSources == 0) {
        for (const auto& source : m_sourceFiles) {
            if (!FileExists(source)) {
                MLMessageBoxF(200003, MB_ICONERROR, "Error: %s does not exist.\nOperation Aborted.",
                              QuoteDiskName(source).c_str());
                EndDialog(IDCANCEL);
                return FALSE;
            }
        }
    }
    if (m_nCheckDestinations == 0) {
        for (const auto& destination : m_destinationFiles) {
            // A copy, because GetDirectoryOnly changes its argument and the list must keep the
            // full name.
            std::string folder = destination;
            GetDirectoryOnly(folder);
            if (!FileExists(folder)) {
                MLMessageBoxF(200004, MB_ICONERROR, "Error: Path %s does not exist.\nOperation Aborted.",
                              QuoteDiskName(folder).c_str());
                EndDialog(IDCANCEL);
                return FALSE;
            }
        }
    }
    m_nTotalPos = 0;
    m_nFilePos = 0;
    if (m_sourceFiles.size() != m_destinationFiles.size()) {
        MLMessageBox(200001, "Output files must equal input files.", MB_OK);
        EndDialog(IDCANCEL);
        return FALSE;
    }
    if (m_sourceFiles.size() == 1) {
        m_bSingleRow = true;
        if (m_pView)
            m_pView->UseSingleRow();
    }
    // From here the worker reads the lists without a lock, so they must not change after the
    // wake-up.
    std::lock_guard lock(m_copyMutex);
    m_workEvent.Set();
    return TRUE;
}

// Copies on the calling thread, the case for which AskContinue handles its question directly.
void CFileCopyProgressDlg::OnCopy()
{
    CopyPairs();
}

void CFileCopyProgressDlg::EndDialog(int result)
{
    // The first result stands; an IDOK or IDCANCEL that arrives later is ignored.
    if (m_bEnded)
        return;
    m_bEnded = true;
    m_nResult = result;
    if (m_pView)
        m_pView->EndDialog(result);
}

LRESULT CFileCopyProgressDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COPY_PROGRESS:
        if (wParam == kTotalBar)
            m_nTotalPos = int(lParam);
        else
            m_nFilePos = int(lParam);
        if (m_pView)
            m_pView->SetBarPosition(UINT(wParam), int(lParam));
        return 0;
    case WM_COPY_FILENAME:
        if (m_pView)
            m_pView->SetFileName(GetFileNameText());
        return 0;
    case WM_COPY_ASK_CONTINUE: {
        std::string path;
        {
            std::lock_guard lock(m_stateMutex);
            // The question was already answered directly or given up, so this message is out of
            // date.
            if (!m_bAsking)
                return 0;
            path = m_strAskPath;
        }
        // The box is shown without holding m_stateMutex, so the worker is not blocked on that lock
        // while the user decides.
        const int answer = MLConfirmBoxF(3159, MB_YESNO | MB_ICONQUESTION, "CopyFileContinueOnError",
                                         "Destination file \n%s\n cannot be created.  Do you wish to continue? ",
                                         QuoteDiskName(path).c_str());
        std::lock_guard lock(m_stateMutex);
        m_nAnswer = answer;
        m_bAsking = false;
        m_answered.notify_all();
        return 0;
    }
    case WM_COPY_ERROR:
        m_bCancelEnabled = true;
        if (m_pView)
            m_pView->EnableCancel();
        MLMessageBox(200002, "File error encountered process aborted", MB_OK);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // A moment for the full bars to show.
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            EndDialog(IDOK);
        } else if (LOWORD(wParam) == IDCANCEL) {
            // A run that was merely stopped has stored no error text and closes without this
            // message.
            if (!m_strError.empty())
                MLMessageBox(0, m_strError, MB_ICONERROR);
            EndDialog(IDCANCEL);
        } else if (LOWORD(wParam) == kCopyCommand) {
            OnCopy();
        }
        return 0;
    default:
        return platform::Window::WindowProc(message, wParam, lParam);
    }
}

void CFileCopyProgressDlg::RunWithoutDisplay()
{
    if (!OnInitDialog())
        return;
    auto& loop = platform::MessageLoop::Current();
    while (!m_bEnded) {
        // Sleeps only when no message was delivered, so the loop neither spins nor delays waiting
        // messages.
        if (loop.Pump() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int CFileCopyProgressDlg::DoModal()
{
    // AskContinue compares against this to tell whether it runs on the dialog's own thread.
    m_dialogThread = std::this_thread::get_id();
    m_bEnded = false;
    // The result if the runner returns without ending the dialog.
    m_nResult = IDCANCEL;
    m_bCancelEnabled = false;
    m_bSingleRow = false;
    if (!IsWindow())
        Create(nullptr, RECT{0, 0, 208, 71}, 0, IDD, 0, std::string(), m_strTitle);
    {
        std::lock_guard lock(m_stateMutex);
        // Has to be set before OnInitDialog wakes the worker, or its first messages would be
        // dropped.
        m_bWindowAlive = true;
    }
    // Modal with its window or without: its loop delivers what was posted meanwhile, and what
    // would take the caller's objects away (a page turn, the end of a test) waits for it.
    platform::EnterModalDialog();
    if (FileCopyDialogRunner runner = g_runner.load())
        runner(*this);
    else
        RunWithoutDisplay();
    platform::LeaveModalDialog();
    {
        std::lock_guard lock(m_stateMutex);
        // Releases a worker still waiting in AskContinue. Without this the StopRun below would
        // wait forever for it.
        m_bWindowAlive = false;
        m_answered.notify_all();
    }
    DestroyWindow();
    // The worker has to be parked before m_bCompleted and m_nSkippedByWorker are read, as it
    // writes them without a lock.
    StopRun();
    const bool everyPairCopied = m_bCompleted && m_nSkippedByWorker == 0;
    // Closing with IDOK is not enough: a run that was cut short or skipped a pair is reported as
    // IDCANCEL.
    return m_nResult == IDOK && everyPairCopied ? IDOK : IDCANCEL;
}
