// The translation table applied to menus: one walker registers the English texts of a menu's
// items (group 2: a command item under its command id, an item that opens a submenu under the
// CRC-32 of its text with bit 27 set) and, the other way, puts the current language's texts in
// their place. A program-wide state, off at start, gates the walks that run on their own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/WinTypes.h"

// A menu as the walker sees it: items by position.
class CTranslatableMenu {
public:
    virtual ~CTranslatableMenu() = default;
    virtual int GetItemCount() const = 0;
    // The item's command; 0 for a separator or an item that opens a submenu.
    virtual UINT GetItemId(int position) const = 0;
    // The submenu the item opens (owned by this menu), or null.
    virtual CTranslatableMenu* GetSubMenu(int position) = 0;
    virtual std::string GetItemText(int position) const = 0;
    virtual bool SetItemText(int position, const std::string& text) = 0;
};

constexpr int kMenuTextGroup = 2;
constexpr int kActionNameGroup = 3;
// The table's key of an item that opens a submenu.
int SubMenuTextKey(const std::string& text);

// 0 off; above 0 on (2 once the main menu was translated).
extern int g_nMenuTranslationState;

// Walks the menu and its submenus; returns the number of items looked at.
int MLCollectMenuTexts(CTranslatableMenu* menu, BOOL registerTexts);
void MLRegisterMainMenuTexts();
void MLRegisterPopupMenus();
void MLApplyMenuTexts(CTranslatableMenu* menu);
void MLTranslateMainMenu(BOOL force);

// The program's main menu (null when the main window has none) and the redraw of its bar.
struct MainMenuAccess {
    std::function<CTranslatableMenu*()> menu;
    std::function<void()> redraw;
};
MainMenuAccess SetMainMenuAccess(MainMenuAccess access);
// Loads a popup menu resource (null when there is none by that number).
using PopupMenuLoader = std::function<std::unique_ptr<CTranslatableMenu>(UINT id)>;
PopupMenuLoader SetPopupMenuLoader(PopupMenuLoader loader);

// The language setting, read at each use.
int CurrentLanguage();
