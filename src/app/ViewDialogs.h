// The small dialogs the view's authoring commands open, installed by the wx side
// (app/ui) at start-up. Without them every dialog answers Cancel and nothing changes.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/WinTypes.h"

class CGuid;
class CKestrinView;

struct ViewDialogs {
    // "Edit Number" (231): the caption, the range and the value in and out; IDOK or IDCANCEL.
    std::function<int(const std::string& caption, int minimum, int maximum, int* value)> editNumber;
    // "Master Page" (2236) over the view's books: the master page's book id (-1: none) and
    // GUID in and out; IDOK or IDCANCEL.
    std::function<int(CKestrinView& view, int* masterBookId, CGuid* masterGuid)> masterPage;
    // "Program Options" with its "Folders" page: the HTML preview, resources, template and
    // widgets folders in and out; IDOK or IDCANCEL.
    std::function<int(std::array<std::string, 4>* folders)> programOptions;
    // "Object Placement" (403): left, top, width and height in and out; IDOK or IDCANCEL.
    std::function<int(int* left, int* top, int* width, int* height)> objectPlacement;
};

// Installs the dialogs; returns the ones installed before.
ViewDialogs SetViewDialogs(ViewDialogs dialogs);
const ViewDialogs& GetViewDialogs();
