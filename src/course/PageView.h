// What a page asks of the view that shows it. The view of the application shell implements
// this; pages reach the view only through it, so that loading, saving and creating objects
// stay testable without the shell. Only GetWindow must be supplied; every other answer has the
// neutral default of a view that has nothing to offer.
#pragma once

#include <cstdint>
#include <string>

#include "course/CourseView.h"
#include "platform/WinTypes.h"

class CCourseSettings;
class CDataChunk;
class CHostedObject;
class CPmtFile;
namespace platform {
class Window;
}

class CPageView : public CourseView {
public:
    // The view's window: the parent of every object window of the page.
    platform::Window* GetWindow() override = 0;

    // The open course's settings (background colour, page compression, window size), or none.
    CCourseSettings* GetCourseSettings() override { return nullptr; }
    // The path of the open course document; "" while the course has none.
    std::string GetDocumentPath() override { return {}; }
    // Marks the document modified (a master page reference was dropped, an object moved).
    virtual void SetModifiedFlag(int modified) {}
    // Whether a media file of that size may be added to the course (1) or not (below 1).
    virtual int MayAddPage(int64_t size) { return 1; }
    // Stores the current page before the course is closed for expansion.
    virtual void SaveCurrentPage() {}
    // Scrolls the page area to its origin so that objects are written in page coordinates.
    virtual void ScrollToOrigin() {}
    // The view's selection, handed to every object the page makes; none in a view without one.
    virtual class CSelectionTracker* GetSelectionTracker() { return nullptr; }
    // Unselects every object (the selection lives in the view).
    virtual void ClearSelection() {}
    // Takes a page object or a host out of the view's selection before the page deletes it.
    virtual void RemoveFromSelection(class CPageObject* object) {}
    virtual void RemoveHostFromSelection(class CPageObjectWindow* host) {}
    // Hands the view's selection tracker to an object the author just made.
    virtual void HandOverSelection(class CPageObject* object) {}
    // The text box the view's text commands go to (null: none).
    virtual void SetActiveEditor(CHostedObject* editor) {}
    // A hosted object that goes away: the view lets go of it (as its active text box).
    virtual void ForgetHostedObject(CHostedObject* object) {}
    // The "Object Placement" dialog over a rectangle in page coordinates; FALSE on Cancel.
    virtual BOOL EditObjectPlacement(RECT* rect) { return FALSE; }

    // Authoring: the media file chooser of the given kind bits. FALSE on Cancel.
    virtual BOOL ChooseMediaFile(int kind, std::string* fileName) { return FALSE; }
    // Authoring: lets the author draw an object of the given size; FALSE on Cancel.
    virtual BOOL TrackObjectSize(RECT* rect) { return FALSE; }
    // Authoring: copies a disk file into the course file through the copy progress dialog; 1
    // when it ended well.
    virtual int CopyFileIntoCourse(const std::string& fileName) { return 0; }

    // Authoring: the view's clipboard of page objects, as the objects' own context menus use
    // it. PasteClipboardObject answers whether the clipboard holds a page object (or a picture)
    // and describes it ("Paste Image", "Paste Gradient Background", ...).
    virtual BOOL PasteClipboardObject(std::string* description) { return FALSE; }
    virtual int GetSelectedObjectCount() { return 0; }
    // One object's chunk on the clipboard in the private format of its kind.
    virtual void CopyObjectToClipboard(UINT format, const CDataChunk& chunk) {}
    // The same with the page the object came from named by the caller (all ones: a copy that is
    // to become a new object names no page).
    virtual void CopyObjectToClipboardFrom(UINT format, const CDataChunk& chunk, const CGuid& pageGuid) {}
    virtual void CopySelectionToClipboard() {}
    // The chunk a later paste makes its object from; the view then knows its clipboard holds one.
    virtual void SetPasteChunk(const CDataChunk& chunk) {}
    // The edit commands: delete the object that marked itself (or the selected one), delete every
    // selected object, paste on this page or on every page.
    virtual void OnDeleteImage() {}
    virtual void OnDeleteSelectedObjects() {}
    virtual void OnEditPaste() {}
    virtual void OnPasteGlobally() {}

    // What the course model asks of every view; a page's view may leave it at nothing.
    BOOL SetPendingJump(int kind, const CGuid& pageGuid, const std::string& targetName,
                        int bookId, int tag) override
    {
        return FALSE;
    }
    void PostPendingJump() override {}
    void ApplyScreenSize(int width, int height, int code) override {}
    CNavObjArray* GetBookList() override { return nullptr; }
};
