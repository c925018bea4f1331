// The program's own wave resources ("BEEP", "CLICK"), made once in memory as RIFF WAVE files.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The wave resource of that name (letter case ignored, as resource names are), or null.
const std::vector<uint8_t>* FindWaveResource(std::string_view name);
