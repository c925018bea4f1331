// The proportional resizer over the children of a wx window (the question pages' controls).
// Combo boxes and choices are the drop-down boxes that keep their height.
#pragma once

#include <memory>

#include "storage/ProportionalResizer.h"

class wxWindow;

std::unique_ptr<ResizerWindowAccess> MakeResizerAccess(wxWindow* parent);
