/*
 * Plugs the text editor into the course model, which reaches it through registered callbacks. Two
 * creators make the objects, one for a hosted text box and one for a bare "TERTEXT" chunk. The
 * remaining callbacks receive a general hosted object and cast it to CEditor before they import,
 * save, load or export its text. Registration and removal work on the same slots and so must
 * change together.
 */
#include "objects/text/TextObjects.h"

#include "course/ObjectEditors.h"
#include "course/Page.h"
#include "course/PageObjectTypes.h"
#include "course/PageHtml.h"
#include "course/PageObjectWindow.h"
#include "objects/text/Editor.h"

void RegisterTextObjects()
{
    RegisterHostedObjectCreator(PAGE_OBJECT_TEXT_BOX, [](CPageObjectWindow& host) -> std::unique_ptr<CHostedObject> {
        auto editor = std::make_unique<CEditor>(host.m_pContainer);
        editor->m_pPmtFile = host.m_pContainer;
        editor->m_pView = host.m_pView;
        return editor;
    });
    RegisterPageObjectCreator("TERTEXT", [](CPage& page) -> std::unique_ptr<CPageObject> {
        return std::make_unique<CEditorPageObject>(page.m_pContainer, page.m_pParent);
    });
    PageObjectEditors& editors = GetPageObjectEditors();
    // The answer has three values: -1 when the object is no text editor, 0 when the editor's
    // import failed, 1 when it succeeded. The save and load callbacks below answer the same way.
    editors.importTextFile = [](CHostedObject& object, const std::string& path) {
        auto* editor = dynamic_cast<CEditor*>(&object);
        return editor ? (editor->ImportFile(path) ? 1 : 0) : -1;
    };
    editors.saveTextDocument = [](CHostedObject& object, const std::string& name, int inCourse) {
        auto* editor = dynamic_cast<CEditor*>(&object);
        if (!editor)
            return -1;
        return (inCourse ? editor->SaveToCourseFile(name, 0) : editor->SaveTerFile(name.c_str())) ? 1 : 0;
    };
    editors.loadTextDocument = [](CHostedObject& object, const std::string& name, int inCourse) {
        auto* editor = dynamic_cast<CEditor*>(&object);
        if (!editor)
            return -1;
        return (inCourse ? editor->LoadFromCourseFile(name) : editor->LoadTerFile(name)) ? 1 : 0;
    };
    // An exported page's text box: the editor's look and its document in the kit's format.
    SetTextBoxHtmlWriter([](CHostedObject& object, const std::string& path, COLORREF* background, BOOL* transparent) {
        // Background and transparency are written only once the cast has succeeded; on FALSE the
        // caller's variables keep their values.
        auto* editor = dynamic_cast<CEditor*>(&object);
        if (!editor)
            return FALSE;
        *background = editor->m_crBackground;
        *transparent = editor->m_bTransparent ? TRUE : FALSE;
        editor->SaveTerFile(path.c_str());
        return TRUE;
    });
}

void UnregisterTextObjects()
{
    RegisterHostedObjectCreator(PAGE_OBJECT_TEXT_BOX, nullptr);
    RegisterPageObjectCreator("TERTEXT", nullptr);
    PageObjectEditors& editors = GetPageObjectEditors();
    editors.importTextFile = nullptr;
    editors.saveTextDocument = nullptr;
    editors.loadTextDocument = nullptr;
    SetTextBoxHtmlWriter(nullptr);
}
