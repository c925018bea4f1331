// The "Distributing to Tessaline Package..." dialog: a progress bar and a Cancel button while a
// worker thread writes the content package of the open course. The worker never touches the
// window: its range, its steps, its messages and its end (Success or Failure) reach the dialog
// as posted messages. This is the dialog's logic; its window is ui/PackageExportWindow, and
// without one (tests, tools) the dialog runs with no display.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "export/ExportContext.h"
#include "platform/Window.h"
#include "platform/WinTypes.h"

class CPmtFile;
class CCmsPackageExportDlg;

// What a window showing the dialog is told; every call comes on the dialog's thread.
class PackageExportView {
public:
    virtual ~PackageExportView() = default;
    virtual void SetProgressRange(int upper) = 0;
    virtual void SetProgressPos(int position) = 0;
    // The dialog ended with this result.
    virtual void EndDialog(int result) = 0;
};

// Runs the dialog modally in a window; returns when the dialog ended.
using PackageExportDialogRunner = void (*)(CCmsPackageExportDlg& dialog);
// Installs the window of the program (ui layer); nullptr runs the dialog without a display.
PackageExportDialogRunner SetPackageExportDialogRunner(PackageExportDialogRunner runner);

class CCmsPackageExportDlg : public platform::Window, public IExportProgress {
public:
    static constexpr UINT IDD = 459;
    static constexpr UINT kProgress = 2390;
    static constexpr UINT kCancel = 2391;
    static constexpr UINT kExportCommand = 2235;
    static constexpr UINT kSuccessCommand = 2327;
    static constexpr UINT kFailureCommand = 2392;
    // Private messages of the worker: the bar's range, one step, a message to show.
    static constexpr UINT WM_EXPORT_RANGE = WM_USER + 1;
    static constexpr UINT WM_EXPORT_STEP = WM_USER + 2;
    static constexpr UINT WM_EXPORT_MESSAGE = WM_USER + 3;

    explicit CCmsPackageExportDlg(void* parent = nullptr);
    ~CCmsPackageExportDlg() override;

    // IDOK after a finished package, IDCANCEL after a failure or a cancel.
    int DoModal();

    // Set by the creator before DoModal.
    std::string m_strOutputFolder;
    CPmtFile* m_pCourseFile = nullptr;
    // Raised by Cancel on the dialog's thread, read by the worker at every step.
    std::atomic<int> m_bCancel{0};

    // The window's side.
    BOOL OnInitDialog();
    void OnExport();
    // Cancel (and Escape): asks the worker to stop; the dialog stays until the worker ends it.
    void OnCancel();
    void OnSuccess();
    void OnFailure();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SetView(PackageExportView* view) { m_pView = view; }
    bool HasEnded() const { return m_bEnded; }
    void* GetParentWindow() const { return m_pParent; }
    int GetRangeUpper() const { return m_nRange; }
    int GetPosition() const { return m_nPos; }
    // Where the archive goes: the output folder joined with the course title and ".zip".
    std::string ArchivePath() const;

    // The worker: 0 after a finished package, 1 otherwise. It posts Success or Failure as its
    // last act.
    static int ExportThread(CCmsPackageExportDlg* dialog);

    // IExportProgress, called on the worker.
    bool IsCancelled() const override { return m_bCancel != 0; }
    void Step() override;
    void SetRange(int steps) override;

private:
    void EndDialog(int result);
    void Report(const std::string& text);
    void ShowPendingMessages();
    void RunWithoutDisplay();

    void* m_pParent;
    PackageExportView* m_pView = nullptr;
    std::thread m_worker;

    std::mutex m_messageMutex;
    std::vector<std::string> m_messages;

    // The dialog's own thread only.
    bool m_bEnded = false;
    int m_nResult = IDCANCEL;
    int m_nRange = 100;
    int m_nPos = 0;
};
