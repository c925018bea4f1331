// The translation walker's view of wx menus, and dialog translation over a wx dialog's children.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "storage/MenuTranslation.h"
#include "storage/TranslationData.h"

class wxMenu;
class wxMenuBar;
class wxWindow;

// The program's command of a wx item id.
using WxCommandOf = std::function<UINT(int wxId)>;

class CWxMenuTexts : public CTranslatableMenu {
public:
    CWxMenuTexts(wxMenu* menu, WxCommandOf commandOf);
    int GetItemCount() const override;
    UINT GetItemId(int position) const override;
    CTranslatableMenu* GetSubMenu(int position) override;
    std::string GetItemText(int position) const override;
    bool SetItemText(int position, const std::string& text) override;

private:
    wxMenu* m_pMenu;
    WxCommandOf m_commandOf;
    std::vector<std::unique_ptr<CWxMenuTexts>> m_subMenus;
};

// A menu bar: every top-level entry opens a submenu.
class CWxMenuBarTexts : public CTranslatableMenu {
public:
    CWxMenuBarTexts(wxMenuBar* bar, WxCommandOf commandOf);
    int GetItemCount() const override;
    UINT GetItemId(int) const override { return 0; }
    CTranslatableMenu* GetSubMenu(int position) override;
    std::string GetItemText(int position) const override;
    bool SetItemText(int position, const std::string& text) override;

private:
    wxMenuBar* m_pBar;
    WxCommandOf m_commandOf;
    std::vector<std::unique_ptr<CWxMenuTexts>> m_menus;
};

// Puts the translations of (language, dialogId, 0) into the dialog's title and of
// (language, dialogId, control id) into each child's label, unless English is the current language.
// Children with negative ids (those wx numbers itself) are skipped.
void TranslateDialog(CTranslationData& table, wxWindow* dialog, int language, int dialogId);
