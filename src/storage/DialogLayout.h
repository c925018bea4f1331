// The layouts of windows built from a dialog template (the question windows, and any template the
// developer's dialog host shows): a text resource of type "DIALOG" (src/res/dialogs), one control a line, "class id x y width height "caption"",
// in dialog units; the first line, class DIALOG, gives the template's own size. Lines starting
// with '#' are remarks. The controls come in the template's order, which is the tab and z-order.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

struct DialogLayoutItem {
    std::string className;
    UINT id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string caption;
};

struct DialogLayout {
    int width = 0;
    int height = 0;
    std::vector<DialogLayoutItem> items;
};

// Reads a layout's text; a line that does not parse is skipped.
DialogLayout ParseDialogLayout(const std::string& text);
// The program's layout of that template; empty when there is none.
DialogLayout LoadDialogLayout(UINT templateId);
