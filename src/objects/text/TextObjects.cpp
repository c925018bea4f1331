#include "objects/text/TextObjects.h"

#include "course/Page.h"
#include "course/PageObjectTypes.h"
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
}

void UnregisterTextObjects()
{
    RegisterHostedObjectCreator(PAGE_OBJECT_TEXT_BOX, nullptr);
    RegisterPageObjectCreator("TERTEXT", nullptr);
}
