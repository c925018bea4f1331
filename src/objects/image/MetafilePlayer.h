// Our own player of Windows and enhanced metafiles, in place of the system's playback, which
// Linux does not have. It reads the records of the two published formats and draws them on the
// canvas: object tables (pens, brushes with hatches and DIB patterns, fonts, palettes, regions),
// state and its saving, mapping and world transforms, clipping, lines, shapes, curves, paths,
// text, pixels and DIB blits. Comments (EMF+ records among them) and unknown records are
// skipped; palettes are kept as bookkeeping only, since the screen has none.
//
// Damaged metafiles end their playback where they go wrong: a record shorter than its kind
// needs, longer than the data, or of size 0 stops it, and what was drawn stays. Counts inside a
// record are checked against the record; objects outside the table are ignored.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/GdiTypes.h"
#include "platform/WinTypes.h"

namespace platform {
class Canvas;
}

// Plays a Windows metafile (its 18-byte header, then its records) onto the canvas as it is:
// in the canvas's current mapping, which the metafile's own records change. Objects the
// metafile makes are gone afterwards; the canvas keeps the state the records leave (callers
// save and restore around it). Returns the records played.
int PlayWindowsMetafile(platform::Canvas& dc, std::span<const uint8_t> metafile);

// Plays an enhanced metafile (starting with its header record) so that its frame fills the
// rectangle (logical coordinates of the canvas's current mapping), as the system's playback
// does; the canvas's state is kept. Returns the records played.
int PlayEnhancedMetafile(platform::Canvas& dc, std::span<const uint8_t> metafile, const RECT& rect);

// The records of a metafile, for tools: counted as the players walk them.
int CountWindowsMetafileRecords(std::span<const uint8_t> metafile);
int CountEnhancedMetafileRecords(std::span<const uint8_t> metafile);

// How many pixels the players have expanded from the pictures of records (blends, masks,
// patterns) in this run, for the checks of their work.
uint64_t MetafilePixelsExpanded();

// The characters of bytes written in a font's character set, as UTF-8: the Windows code page of
// the set, or for the Symbol font its own letters and signs.
std::string MetafileTextToUtf8(std::string_view bytes, BYTE charset, std::string_view face);
