// The program's menus as the translation walker loads them by resource number: the frame's menu
// (135) and the pop-up menus of the page objects (text 276, gradient background 275, picture
// 185, media 273 in authoring and 274 in the player). They are kept here, above every layer
// that shows one, as plain item lists; numbers without a menu of their own load nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "storage/MenuTranslation.h"

// One item: a command (id above 0), a separator (id 0, no items) or a pop-up (its items).
struct MenuResourceItem {
    std::string text;
    UINT id = 0;
    std::vector<MenuResourceItem> items;
};

// A menu resource's top level; empty for a number without a menu.
std::vector<MenuResourceItem> MenuResource(UINT id);
// The walker's view of a menu resource; null for a number without a menu.
std::unique_ptr<CTranslatableMenu> LoadMenuResource(UINT id);
// Makes the pop-up registration of the translation editor load these menus.
void InstallMenuResources();
