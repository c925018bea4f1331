// The "Progress" dialog that copies a batch of (source, destination) file pairs on a worker
// thread, through the file class so that either side can be a disk file or an internal file of
// a course container. The worker never touches the window: its progress, its question and its
// end reach the dialog as posted messages. This is the dialog's logic; its window is
// ui/FileCopyProgressWindow, and without one (tests, tools) the dialog runs with no display.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Window.h"
#include "platform/WinTypes.h"

class CPmtFile;

// An auto-reset or manual-reset event between two threads.
class CopySyncEvent {
public:
    explicit CopySyncEvent(bool initiallySet = false) : m_bSet(initiallySet) {}
    void Set();
    void Reset();
    // Waits until set; an auto-reset event is cleared again by the wait.
    void Wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bSet;
};

class CFileCopyProgressDlg;

// What a window showing the dialog is told; every call comes on the dialog's thread.
class FileCopyProgressView {
public:
    virtual ~FileCopyProgressView() = default;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetBarPosition(UINT barId, int position) = 0;
    virtual void SetFileName(const std::string& name) = 0;
    // One pair: the total row goes and the dialog gets shorter.
    virtual void UseSingleRow() = 0;
    virtual void EnableCancel() = 0;
    // The dialog ended with this result.
    virtual void EndDialog(int result) = 0;
};

// Runs the dialog modally in a window; returns when the dialog ended.
using FileCopyDialogRunner = void (*)(CFileCopyProgressDlg& dialog);
// Installs the window of the program (ui layer); nullptr runs the dialog without a display.
FileCopyDialogRunner SetFileCopyDialogRunner(FileCopyDialogRunner runner);

class CFileCopyProgressDlg : public platform::Window {
public:
    // Control ids of the dialog resource 307.
    static constexpr UINT IDD = 307;
    static constexpr UINT kTotalLabel = 1112;
    static constexpr UINT kTotalBar = 801;
    static constexpr UINT kFileLabel = 2124;
    static constexpr UINT kFileBar = 798;
    static constexpr UINT kFileName = 1043;
    static constexpr UINT kCopyCommand = 1096;
    // Private messages: the worker's error, progress, file name and question.
    static constexpr UINT WM_COPY_ERROR = WM_USER + 1;
    static constexpr UINT WM_COPY_PROGRESS = WM_USER + 2;
    static constexpr UINT WM_COPY_FILENAME = WM_USER + 3;
    static constexpr UINT WM_COPY_ASK_CONTINUE = WM_USER + 4;

    explicit CFileCopyProgressDlg(void* parent = nullptr);
    ~CFileCopyProgressDlg() override;

    // Appends a pair; a pair with an empty side is ignored.
    void AddFile(const std::string& source, const std::string& destination);
    // IDOK when every pair was copied, IDCANCEL otherwise (pairs skipped at the user's word
    // included).
    int DoModal();

    // Set by callers between construction and DoModal.
    std::string m_strTitle;
    std::string m_strSource;
    std::string m_strDestination;
    std::string m_strError;
    std::vector<std::string> m_sourceFiles;
    std::vector<std::string> m_destinationFiles;
    int m_bQuit = 0;
    int m_bHideNames = 0;
    int m_nSourceMode = 0;      // file-class mode: 0 disk file, 1 to 3 internal file
    int m_nDestinationMode = 0; // 0: as the source
    int m_nCheckSources = -1;   // 0: every source must exist
    int m_nCheckDestinations = -1; // 0: every destination folder must exist
    UINT m_nDestinationOpenFlags = 0; // more open flags of the destination files (CFile::modeNoFollow)
    CPmtFile* m_pSourceContainer = nullptr;
    CPmtFile* m_pDestinationContainer = nullptr;

    // The window's side.
    // The dialog's initialisation; FALSE when it already ended (a check failed).
    BOOL OnInitDialog();
    // Command 1096: copies on the dialog's own thread.
    void OnCopy();
    void SetView(FileCopyProgressView* view) { m_pView = view; }
    bool HasEnded() const { return m_bEnded; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // What a window shows now.
    int GetTotalPosition() const { return m_nTotalPos; }
    int GetFilePosition() const { return m_nFilePos; }
    std::string GetFileNameText() const;
    bool IsSingleRow() const { return m_bSingleRow; }
    bool IsCancelEnabled() const { return m_bCancelEnabled; }
    void* GetParent() const { return m_pParent; }

private:
    void WorkerMain();
    bool WaitForWork();
    // Waits until the worker is idle, asks it to stop and waits for its acknowledgement.
    void RequestStop();
    void StopRun();
    void CopyPairs();
    void Finish();
    void EndDialog(int result);
    bool StopRequested() const { return m_bStopRequest != 0; }
    void PostToDialog(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void ShowProgress(UINT bar, int position);
    void ShowFileName(const std::string& name);
    // Asks, on the dialog's thread, whether to go on after a destination failed.
    bool AskContinue(const std::string& destination);
    void RunWithoutDisplay();

    void* m_pParent;
    FileCopyProgressView* m_pView = nullptr;

    CopySyncEvent m_workEvent{false};
    std::mutex m_copyMutex;
    CopySyncEvent m_ackEvent{false};
    CopySyncEvent m_idleEvent{true};
    CopySyncEvent m_resumeEvent{false};
    std::atomic<int> m_bStopRequest{0};
    std::thread m_worker;
    std::thread::id m_dialogThread;

    // Between the two threads, under m_stateMutex.
    mutable std::mutex m_stateMutex;
    std::condition_variable m_answered;
    bool m_bWindowAlive = false;
    bool m_bAsking = false;
    int m_nAnswer = 0;
    std::string m_strAskPath;
    std::string m_strFileName;

    // The dialog's own thread only.
    bool m_bEnded = false;
    int m_nResult = IDCANCEL;
    bool m_bRunComplete = false;
    int m_nSkipped = 0;
    int m_nTotalPos = 0;
    int m_nFilePos = 0;
    bool m_bSingleRow = false;
    bool m_bCancelEnabled = false;
    std::atomic<bool> m_bCompleted{false};
    std::atomic<int> m_nSkippedByWorker{0};
};
