// The "Converting Text to HTML..." dialog: a progress bar while a worker thread turns every
// text-box document (".ter") that an HTML export left in its folder into HTML. The worker never
// touches the window: its progress, its messages and its end (Success or Failure) reach the
// dialog as posted messages. Cancel and Escape only ask the worker to stop between two files;
// the dialog stays until the worker ends it. This is the dialog's logic; its window is
// ui/TextToHtmlWindow, and without one (tests, tools) the dialog runs with no display.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "objects/text/TextToHtml.h"
#include "platform/Window.h"
#include "platform/WinTypes.h"

class CTextToHtmlDlg;

// What a window showing the dialog is told; every call comes on the dialog's thread.
class TextToHtmlView {
public:
    virtual ~TextToHtmlView() = default;
    virtual void SetProgressRange(int upper) = 0;
    virtual void SetProgressPos(int position) = 0;
    // The dialog ended with this result.
    virtual void EndDialog(int result) = 0;
};

// Runs the dialog modally in a window; returns when the dialog ended.
using TextToHtmlDialogRunner = void (*)(CTextToHtmlDlg& dialog);
// Installs the window of the program (ui layer); nullptr runs the dialog without a display.
TextToHtmlDialogRunner SetTextToHtmlDialogRunner(TextToHtmlDialogRunner runner);

class CTextToHtmlDlg : public platform::Window {
public:
    static constexpr UINT IDD = 2247;
    static constexpr UINT kProgress = 2390;
    static constexpr UINT kCancel = 2391;
    static constexpr UINT kConvertCommand = 2138;
    static constexpr UINT kSuccessCommand = 2327;
    static constexpr UINT kFailureCommand = 2392;
    // Private messages of the worker: files done (wParam) of all (lParam); a message to show.
    static constexpr UINT WM_CONVERT_PROGRESS = WM_USER + 1;
    static constexpr UINT WM_CONVERT_MESSAGE = WM_USER + 2;

    explicit CTextToHtmlDlg(void* parent = nullptr);
    ~CTextToHtmlDlg() override;

    // IDOK after a complete conversion, IDCANCEL otherwise.
    int DoModal();

    // The output folder; set by the caller before DoModal.
    std::string m_strFolder;
    // Raised by Cancel on the dialog's thread, read by the worker between files.
    std::atomic<int> m_bCancelRequested{0};

    // How the worker ended: done, failed, or stopped by the cancel request.
    TextToHtmlResult GetResult() const { return m_result.load(); }

    // The window's side.
    BOOL OnInitDialog();
    void OnConvert();
    // Cancel (and Escape): asks the worker to stop; the dialog stays until the worker ends it.
    void OnCancel();
    void OnSuccess();
    void OnFailure();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SetView(TextToHtmlView* view) { m_pView = view; }
    bool HasEnded() const { return m_bEnded; }
    void* GetParentWindow() const { return m_pParent; }
    int GetRangeUpper() const { return m_nRange; }
    int GetPosition() const { return m_nPos; }

    // The worker: converts the folder's files and posts Success or Failure as its last act.
    static void Convert(CTextToHtmlDlg* dialog);

private:
    void EndDialog(int result);
    void Report(const std::string& text);
    void ShowPendingMessages();
    void RunWithoutDisplay();

    void* m_pParent;
    TextToHtmlView* m_pView = nullptr;
    std::thread m_worker;
    std::atomic<TextToHtmlResult> m_result{kTextToHtmlFailed};

    std::mutex m_messageMutex;
    std::vector<std::string> m_messages;

    // The dialog's own thread only.
    bool m_bEnded = false;
    int m_nResult = IDCANCEL;
    int m_nRange = 0;
    int m_nPos = 0;
};
