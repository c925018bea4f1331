/*
 * Lets the translation walker read and replace the labels of wx menus by position, and translates
 * a dialog straight from the table. A CWxMenuBarTexts wraps each top-level menu in a CWxMenuTexts,
 * which wraps its own submenus the same way. Wrappers are made on first request and owned by the
 * one above, so a returned pointer lasts as long as that owner.
 */
#include "storage/ui/MenuTranslationWx.h"

#include <wx/menu.h>
#include <wx/window.h>

#include "platform/ui/WxText.h"
#include "storage/TextConversions.h"

namespace {

wxString FromCp1252(const std::string& text)
{
    return platform::WxFromCourseText(text);
}

std::string ToCp1252(const wxString& text)
{
    return platform::CourseTextFromWx(text);
}

} // namespace

// A null menu counts as having no items. The methods that take a position use the pointer
// directly, so positions must stay below GetItemCount.
CWxMenuTexts::CWxMenuTexts(wxMenu* menu, WxCommandOf commandOf) : m_pMenu(menu), m_commandOf(std::move(commandOf))
{
    m_subMenus.resize(m_pMenu ? m_pMenu->GetMenuItemCount() : 0);
}

int CWxMenuTexts::GetItemCount() const
{
    return m_pMenu ? static_cast<int>(m_pMenu->GetMenuItemCount()) : 0;
}

UINT CWxMenuTexts::GetItemId(int position) const
{
    const wxMenuItem* item = m_pMenu->FindItemByPosition(static_cast<size_t>(position));
    // Separators and submenu entries have no command and report 0.
    if (!item || item->IsSeparator() || item->IsSubMenu())
        return 0;
    return m_commandOf ? m_commandOf(item->GetId()) : static_cast<UINT>(item->GetId());
}

CTranslatableMenu* CWxMenuTexts::GetSubMenu(int position)
{
    wxMenuItem* item = m_pMenu->FindItemByPosition(static_cast<size_t>(position));
    if (!item || !item->IsSubMenu())
        return nullptr;
    // The menu may have grown since construction. Resizing moves only the unique_ptrs, so wrappers
    // handed out earlier stay where they are.
    if (m_subMenus.size() <= static_cast<size_t>(position))
        m_subMenus.resize(static_cast<size_t>(position) + 1);
    auto& sub = m_subMenus[static_cast<size_t>(position)];
    if (!sub)
        sub = std::make_unique<CWxMenuTexts>(item->GetSubMenu(), m_commandOf);
    return sub.get();
}

std::string CWxMenuTexts::GetItemText(int position) const
{
    const wxMenuItem* item = m_pMenu->FindItemByPosition(static_cast<size_t>(position));
    // GetItemLabel returns the full label with its mnemonic and accelerator, so both pass through
    // translation.
    return item ? ToCp1252(item->GetItemLabel()) : std::string();
}

bool CWxMenuTexts::SetItemText(int position, const std::string& text)
{
    wxMenuItem* item = m_pMenu->FindItemByPosition(static_cast<size_t>(position));
    if (!item)
        return false;
    item->SetItemLabel(FromCp1252(text));
    return true;
}

CWxMenuBarTexts::CWxMenuBarTexts(wxMenuBar* bar, WxCommandOf commandOf) : m_pBar(bar), m_commandOf(std::move(commandOf))
{
}

int CWxMenuBarTexts::GetItemCount() const
{
    return m_pBar ? static_cast<int>(m_pBar->GetMenuCount()) : 0;
}

CTranslatableMenu* CWxMenuBarTexts::GetSubMenu(int position)
{
    if (m_menus.size() <= static_cast<size_t>(position))
        m_menus.resize(static_cast<size_t>(position) + 1);
    auto& menu = m_menus[static_cast<size_t>(position)];
    if (!menu)
        menu = std::make_unique<CWxMenuTexts>(m_pBar->GetMenu(static_cast<size_t>(position)), m_commandOf);
    return menu.get();
}

std::string CWxMenuBarTexts::GetItemText(int position) const
{
    return ToCp1252(m_pBar->GetMenuLabel(static_cast<size_t>(position)));
}

bool CWxMenuBarTexts::SetItemText(int position, const std::string& text)
{
    m_pBar->SetMenuLabel(static_cast<size_t>(position), FromCp1252(text));
    return true;
}

void TranslateDialog(CTranslationData& table, wxWindow* dialog, int language, int dialogId)
{
    // The test is on the current language, not on the language argument: at 0 nothing is replaced,
    // whatever the caller passes.
    if (!dialog || CurrentLanguage() == 0)
        return;
    auto translation = [&](int id) {
        // A missing entry gives an empty string, which the code below treats like an empty
        // translation: the label stays.
        const int found = table.Find(language, dialogId, id);
        return found < 0 ? std::string() : UnescapeControlChars(table.GetTextAt(found));
    };
    // Id 0 holds the dialog's caption.
    const std::string caption = translation(0);
    if (!caption.empty())
        dialog->SetLabel(FromCp1252(caption));
    // Only direct children are visited; controls inside a nested panel are not reached.
    for (wxWindow* child : dialog->GetChildren()) {
        if (child->GetId() < 0)
            continue;
        const std::string text = translation(child->GetId());
        if (!text.empty())
            child->SetLabel(FromCp1252(text));
    }
}
