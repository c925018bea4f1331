// The host window of one hosted page object: a question, the score display, a web browser,
// streaming media, a web widget, a rich-text text box or a Flash player. The page creates one
// host per object with an object type number; the host makes the object inside itself through
// the creator registered for that type (HostedObject.h), exchanges the common settings with the
// object's chunk, writes the chunk when the page is saved, and shows, moves and deletes it.
// A host whose type has no creator stays an empty placeholder that keeps the chunk it was given
// and writes it back unchanged.
#pragma once

#include <memory>
#include <string>

#include "course/HostedObject.h"
#include "course/PageObjectTypes.h"
#include "course/TrackedObject.h"
#include "platform/Window.h"
#include "storage/Guid.h"

class CDataChunk;
class CFile;
class CPageView;

// 1 while the objects of a master page are being created (defined with the page).
extern int g_bLoadingMasterPage;

// Common keys the host keeps in its object's chunk.
enum HostChunkKey : int {
    HOST_KEY_LEFT = 0,
    HOST_KEY_TOP = 1,
    HOST_KEY_WIDTH = 2,
    HOST_KEY_HEIGHT = 3,
    HOST_KEY_TRANSPARENT = 302,
    HOST_KEY_BORDER = 13001,
    HOST_KEY_PAGE_ID = 13009,
    HOST_KEY_GUID_1 = 13010,
    HOST_KEY_GUID_2 = 13011,
    HOST_KEY_GUID_3 = 13020,
    HOST_KEY_GUID_4 = 13021,
    HOST_KEY_TEXT_FRAME_ADJUSTED = 13027,
};

// The id of the web-browser host's timer and the command that deletes a marked object.
constexpr UINT_PTR kBrowserTimerId = 1;
constexpr UINT kDeleteObjectCommand = 32800;

class CPageObjectWindow : public platform::Window, public CTrackedObject {
public:
    CPageObjectWindow();
    ~CPageObjectWindow() override;
    // The window's own tree and placement, not the tracked record's.
    using platform::Window::ClientToScreen;
    using platform::Window::GetParent;
    using platform::Window::GetWindow;
    using platform::Window::ScreenToClient;

    // Creates the host window as a child of the parent and then the object inside it. Returns
    // FALSE when the window could not be made (nothing else is done then).
    BOOL Create(DWORD style, const RECT& rect, platform::Window* parent, UINT id);

    // 1: host and object settings into the object's chunk; 0: from the chunk into both.
    void UpdateDataChunk(int direction);
    // Takes a loaded chunk as the object's chunk (before a reading exchange).
    void SetObjectChunk(const CDataChunk& chunk);
    // The object's chunk (or the chunk an empty host keeps), or null.
    CDataChunk* GetDataChunk() { return m_pObjectChunk; }
    // Writes the object's chunk; FALSE when there is none or the write failed.
    BOOL WriteChunk(CFile& file);
    BOOL WriteChunkChecked(CFile& file);
    // Destroys the hosted object.
    void DeleteObject();

    // The question interface of the hosted object, with neutral answers for other objects.
    std::string GetObjectId() const;
    std::string GetObjectName() const;
    int GetAnswerCount() const;
    std::string GetAnswerLabel(int answer, int selector) const;
    std::string GetAnswerScriptCall(const std::string& question, const std::string& answer) const;
    void SelectAnswer(const std::string& answer);
    BOOL IsHidden() const;
    BOOL IsQuestion() const;
    int CheckMediaSize();
    void ResetQuestion();
    void ConvertLegacyJumps();
    void RenewQuestionIds(int copy, int argument);

    void SetTransparent(int on, int border);
    BOOL IsTransparent() const;
    const char* GetTypeName() const { return GetPageObjectTypeName(m_nType); }

    // Placement that keeps the tracker rectangle and the object in step with the host.
    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    void MoveWindowIfChanged(const RECT& rect, BOOL repaint);
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    void MoveObject(const RECT& rect, int modified);
    void Invalidate(BOOL erase = TRUE);
    // Shows or hides the host when its effect lets it; returns 1 otherwise.
    BOOL ShowWindow(int command);

    void PostDelete();
    void EditPositionAndSize();
    // A host's effect settings come only from the object's chunk; there is no editor.
    void EditEffects() {}

    void CreateToolTip() { m_bToolTipCreated = TRUE; }
    void SetToolTip(const std::string& text, BOOL activate);
    void SetToolTipResource(UINT id, BOOL activate);
    void ActivateToolTip(BOOL activate);

    // Export writers; nothing in this program reaches them.
    void WriteHtmlTop(CFile& file);
    void WriteHtmlHead(CFile& file);
    void WriteHtmlOnLoad(CFile& file);
    void WriteHtmlOnUnload(CFile& file);
    void WriteHtmlBody(CFile& file) {}
    void ExportFiles(const std::string& folder);

    // The tracker record's operations: the selected mark and the object's chunk.
    void SetSelected(int selected) { m_bSelected = selected & 0xFF; }
    void SetSelectedMark(BYTE flag) override { m_bSelected = flag; }
    CDataChunk* GetObjectChunk() override { return GetDataChunk(); }
    void MoveOwnerWindow(const RECT& rect, BOOL repaint) override { MoveWindow(rect, repaint); }

    CHostedObject* GetHostedObject() const { return m_pObject.get(); }
    PageObjectEffect& GetEffect() { return *m_pEffect; }
    const RECT& GetTrackerRect() const { return m_tracker.m_rect; }

    CPageView* m_pView = nullptr;
    // The open course container the page reads from; hosted objects reach their media through it.
    class CPmtFile* m_pContainer = nullptr;
    CDataChunk* m_pObjectChunk = nullptr;
    int m_nType = -1;
    int m_bEditable = 0;
    int m_bMasterElement = 0;
    int m_bTextFrameAdjusted = 0;
    UINT_PTR m_nBrowserTimer = 0;
    int m_bTickToggle = 0;
    int m_bSelected = 0;
    int m_hIcon = 0;  // 1 when the type shows the object icon
    int m_nPageId = -1;
    CGuid m_pageGuid;
    // left, top, width, height in the parent's client coordinates
    int m_rect[4] = {100, 100, 200, 200};
    int m_bTransparent = 1;
    int m_nBorder = 0;
    int m_bHover = 0;
    int m_bTracking = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint(platform::Canvas& canvas) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnMouseHover(UINT flags, POINT point) override;
    void OnMouseLeave() override;
    // An object of the master page says where it can be edited; the choice is not acted on.
    void OnContextMenu(platform::Window* window, POINT screenPoint) override;
    void OnTimer(UINT_PTR id) override;
    void OnClose() override;

private:
    void Reshow();
    void ReadCommonKeys(CDataChunk& chunk);
    void WriteCommonKeys(CDataChunk& chunk);
    void CreateTextBoxWindow();
    void FitObject();

    std::unique_ptr<CHostedObject> m_pObject;
    // The chunk of an object whose kind has no creator, kept as it was loaded.
    std::unique_ptr<CDataChunk> m_pKeptChunk;
    std::unique_ptr<PageObjectEffect> m_pEffect;
    BOOL m_bToolTipCreated = FALSE;
    BOOL m_bToolTipActive = FALSE;
    std::string m_strToolTip;
};
