// The main frame's logic: it owns the document and the view for the whole run, routes commands
// and composes the window title. The wx window of the frame derives from it and supplies the
// window operations.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "app/KestrinDoc.h"
#include "app/KestrinView.h"

class CMainFrame : public CommandTarget {
public:
    static constexpr UINT_PTR kIdleTimer = 1;
    static constexpr UINT kIdleTimerMs = 60000;

    CMainFrame();
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    CKestrinDoc& GetDocument() { return m_document; }
    CKestrinView& GetView() { return *m_pView; }
    CommandRouter& GetRouter() { return m_router; }

    // Opens a course into the one document and lets the view read it; an empty path gives
    // an empty document. FALSE when the document refused the file.
    BOOL OpenDocumentFile(const std::string& path);

    // The title the course gives the frame; the caption reads the document title, " - " and
    // this title.
    void SetCourseTitle(const std::string& title);
    std::string GetWindowTitle() const;

    // Posts a command without a sender to the view, as a menu or an accelerator does.
    void PostCommand(UINT id);

    bool OnCmdMsg(UINT id, CCmdUI* ui) override;

    // Window operations of the real frame.
    virtual void RemoveMenu() {}
    virtual void ShowMaximized() {}
    virtual void MakeTopmost() {}
    virtual void CloseFrame();
    virtual void OnTitleChanged(const std::string& title) {}

    bool m_bHasMenu = true;
    bool m_bClosed = false;

protected:
    // The view's window is made by the frame that hosts it.
    void AttachView(CKestrinView* view);

private:
    CKestrinDoc m_document;
    std::unique_ptr<CKestrinView> m_pOwnedView;
    CKestrinView* m_pView = nullptr;
    CommandRouter m_router;
    std::string m_strCourseTitle;
};

// One key of the frame's accelerator table.
struct AcceleratorKey {
    bool control;
    bool shift;
    bool alt;
    UINT virtualKey;
    UINT command;
};

// The frame's 23 accelerators; they stay in force when player mode removes the menu bar.
const std::vector<AcceleratorKey>& FrameAccelerators();
