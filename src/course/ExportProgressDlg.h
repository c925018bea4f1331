// The "Export Progress" window of long export runs: a bar, a line of text and a cancel flag. It
// is modeless and lives on the user-interface thread that made it; the owner may feed it from
// any thread: values from another thread reach it as posted messages, values from its own thread
// are shown at once. This is the window's logic; its wx window is ui/ExportProgressWindow, and
// without one (tests, tools) it keeps its values with no display.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Window.h"
#include "platform/WinTypes.h"

class CExportProgressDlg;

// What a window showing the dialog is told; every call comes on the dialog's thread.
class ExportProgressView {
public:
    virtual ~ExportProgressView() = default;
    virtual void SetRange(int lower, int upper) = 0;
    // The position, then an immediate repaint.
    virtual void SetPos(int position) = 0;
    virtual void SetText(const std::string& text) = 0;
};

// Makes the window of a dialog (ui layer); none: the dialog has no display.
using ExportProgressViewFactory =
    std::function<std::unique_ptr<ExportProgressView>(CExportProgressDlg& dialog, void* parent)>;
ExportProgressViewFactory SetExportProgressViewFactory(ExportProgressViewFactory factory);

class CExportProgressDlg : public platform::Window {
public:
    static constexpr UINT IDD = 410;
    static constexpr UINT kProgress = 797;
    static constexpr UINT kText = 1002;
    // Private messages from the owner's thread.
    static constexpr UINT WM_PROGRESS_RANGE = WM_USER + 1;
    static constexpr UINT WM_PROGRESS_POS = WM_USER + 2;
    static constexpr UINT WM_PROGRESS_TEXT = WM_USER + 3;

    // Shows the window on the calling (user-interface) thread: a bar of dark blue blocks with
    // white text at position 0.
    explicit CExportProgressDlg(void* parent = nullptr);
    // Closes the window; values still on their way are dropped.
    ~CExportProgressDlg() override;

    // From any thread.
    void SetRange(int lower, int upper);
    void SetPos(int position);
    void SetText(const std::string& text);
    BOOL IsCancelled() const { return m_bCancel != 0 ? TRUE : FALSE; }

    // The window's side: IDCANCEL (the Cancel button, closing the window) raises the flag.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() { m_bCancel = 1; }

    // What the window shows now (the dialog's thread).
    int GetLower() const { return m_nLower; }
    int GetUpper() const { return m_nUpper; }
    int GetPos() const { return m_nPos; }
    const std::string& GetText() const { return m_strShownText; }

private:
    bool OnDialogThread() const { return std::this_thread::get_id() == m_dialogThread; }
    void ShowRange(int lower, int upper);
    void ShowPos(int position);
    void ShowText();

    std::thread::id m_dialogThread;
    std::unique_ptr<ExportProgressView> m_view;
    std::atomic<int> m_bCancel{0};
    std::mutex m_textMutex;
    std::string m_strText;

    // The dialog's own thread only.
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    std::string m_strShownText;
};
