#include "objects/text/TextObjects.h"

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
    // An exported page's text box: the editor's look and its document in the kit's format.
    SetTextBoxHtmlWriter([](CHostedObject& object, const std::string& path, COLORREF* background, BOOL* transparent) {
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
    SetTextBoxHtmlWriter(nullptr);
}
