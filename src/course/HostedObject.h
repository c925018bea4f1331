// What a host window asks of the object inside it, and how kinds of hosted objects plug in.
//
// The kinds (questions, the score display, the web browser, streaming media, web widgets, the
// rich-text text box, Flash) live in layers above the course model. Each registers a creator
// under its host type number; the host makes its object through it and afterwards talks to the
// object only through CHostedObject. A type without a creator gives an empty host that keeps
// the object's chunk as it was loaded and writes it back unchanged, so no course data is lost.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/WinTypes.h"

class CDataChunk;
class CPageObjectWindow;
namespace platform {
class Window;
}

class CHostedObject {
public:
    virtual ~CHostedObject() = default;

    // Makes the object's window(s) as children of the host, with the host's creation rectangle.
    // FALSE: the object could not be made; the host deletes it and stays empty. The text box
    // makes its window later (CreateDeferredWindow) and answers TRUE here.
    virtual BOOL Create(CPageObjectWindow& host, const RECT& creationRect) = 0;
    // The text box's window, made on the first exchange once the host has its window: at
    // (0, 0, width, height) inside the host. FALSE when it could not be made.
    virtual BOOL CreateDeferredWindow(CPageObjectWindow& host, const RECT& rect) { return TRUE; }
    // TRUE while the object's window exists (objects without a window of their own say FALSE).
    virtual BOOL HasWindow() const { return FALSE; }

    // The object's own data chunk, named by the object.
    virtual CDataChunk* GetDataChunk() = 0;
    // The object's own exchange with its chunk: 1 into the chunk, 0 from it.
    virtual void UpdateDataChunk(int direction) = 0;
    // Called after a read exchange: the browser navigates, the widget gives its description.
    virtual void AfterRead() {}

    // Fits the object into the host's client area.
    virtual void MoveObject(const RECT& rect) {}
    // Shows or hides the object's own child windows.
    virtual void ShowChildren(int showCommand) {}
    // One tick of the host's 500 ms timer (the browser's automatic reload counts every second).
    virtual void OnHostTimer() {}
    // The tooltip text a widget gives its host; "" for the other kinds.
    virtual std::string GetDescription() const { return {}; }

    // The question interface; the neutral answers stand for objects that are not questions.
    virtual BOOL IsQuestionObject() const { return FALSE; }
    virtual std::string GetObjectId() const { return {}; }
    virtual void SetObjectId(const std::string& id) {}
    virtual std::string GetObjectName() const { return {}; }
    virtual int GetAnswerCount() const { return 0; }
    virtual std::string GetAnswerLabel(int answer, int selector) const { return {}; }
    virtual std::string GetAnswerScriptCall(const std::string& question,
                                            const std::string& answer) const
    {
        return {};
    }
    virtual void SelectAnswer(const std::string& answer) {}
    virtual BOOL IsHidden() const { return FALSE; }
    virtual BOOL CanReset() const { return FALSE; }
    virtual int CheckMediaSize() { return 0; }
    virtual void ResetQuestion() {}
    virtual void ConvertLegacyJumps() {}
    virtual void RenewIds(int argument) {}
    // The text box's editor: its spelling check (0 stops the page's walk), the index words it
    // marks and its plain text.
    virtual int CheckSpelling() { return 1; }
    virtual void InsertIndexBookmarks(const std::string& words, COLORREF textColour, int background) {}
    virtual std::string GetPlainText() const { return {}; }
    // The text box's editor commands, by the view's operation codes: DoEditCommand carries one
    // out (-1 for an object that is no text box), GetCommandState sets its enabled and checked
    // state on the view's command-update object.
    virtual int DoEditCommand(int opcode) { return -1; }
    virtual void GetCommandState(int opcode, class CCmdUI& ui) {}
    // A text box turns its selection into a hyperlink with a new action; 1 when it made one.
    virtual int InsertHyperlink() { return 0; }
    // A text box points the "Link to an answer" actions of its hyperlinks that named a renewed
    // question at its new id.
    virtual void RelinkAnswerActions(const std::string& oldId, const std::string& newId) {}
    // The essay's and fill-in question's OK button follows the answer; the essay limits its
    // answer box. Nothing for the other kinds.
    virtual void UpdateOkButton() {}

    // The export writers; nothing reaches them in this program.
    virtual void WriteHtmlTop(class CFile& file) {}
    virtual void WriteHtmlHead(class CFile& file) {}
    virtual void WriteHtmlOnLoad(class CFile& file) {}
    virtual void WriteHtmlOnUnload(class CFile& file) {}
    // The object's HTML at its place in the page body: the id text names it in the page, the
    // rectangle places it in pixels and z stacks it. Only the web widget writes anything.
    virtual void WriteBodyHtml(class CFile& file, const std::string& id, int x, int y, int width, int height,
                               int z)
    {
    }
    virtual void ExportFiles(const std::string& folder) {}
};

using HostedObjectCreator = std::function<std::unique_ptr<CHostedObject>(CPageObjectWindow& host)>;

// Registers the creator of a host type; a later registration of the same type replaces it, an
// empty creator removes it.
void RegisterHostedObjectCreator(int type, HostedObjectCreator creator);
// The creator of a type, or null when none is registered.
const HostedObjectCreator* FindHostedObjectCreator(int type);

// The entrance and exit effect a host owns (keys 205001-205007 of the object's chunk). The
// effects themselves come with the effect layer, which registers a factory; without one a host
// is shown at once and leaves the effect keys of its chunk as they are.
class PageObjectEffect {
public:
    virtual ~PageObjectEffect() = default;
    // The object's window (a host window, an image window); not owned.
    virtual void SetOwner(platform::Window* owner) {}
    virtual void ExchangeChunk(CDataChunk& chunk, int direction) {}
    // 1 when the object shows at once; otherwise the effect shows it in its own time.
    virtual int IsShownAtStart() { return 1; }
    virtual void Start() {}
    // The effect's own timers (999 and 998).
    virtual void OnTimer(UINT id) {}
};

using PageObjectEffectFactory = std::function<std::unique_ptr<PageObjectEffect>()>;
void SetPageObjectEffectFactory(PageObjectEffectFactory factory);
std::unique_ptr<PageObjectEffect> CreatePageObjectEffect();
