// The program's wave resources: type "WAVE" in the program's resource table, built in from
// src/res/sounds ("BEEP", "CLICK").
#pragma once

#include <string_view>

#include "platform/Resources.h"

// The wave resource of that name (letter case ignored, as resource names are); bytes is null
// when there is none.
platform::ResourceData FindWaveResource(std::string_view name);
