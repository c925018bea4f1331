// The small dialogs the view's authoring commands open, installed by the wx side
// (app/ui) at start-up. Without them every dialog answers Cancel and nothing changes.
#pragma once

#include <functional>
#include <string>

#include "platform/WinTypes.h"

struct ViewDialogs {
    // "Edit Number" (231): the caption, the range and the value in and out; IDOK or IDCANCEL.
    std::function<int(const std::string& caption, int minimum, int maximum, int* value)> editNumber;
};

// Installs the dialogs; returns the ones installed before.
ViewDialogs SetViewDialogs(ViewDialogs dialogs);
const ViewDialogs& GetViewDialogs();
