// Tools that walk the marker segments of a JPEG file without decoding it: the text of its
// comment segments, a description of its frame header, and a copy with a comment inserted.
// Disk files only; no command of the program reaches them.
#pragma once

#include <string>

// The comment segments' text (and APP12 segments'), escaped: a backslash doubled, bytes that are
// not printable as a backslash and three octal digits; empty after a fault, which is shown.
std::string JPGReadComment(const std::string& path);
// "JPEG image is W wide\nH high\n..." for each frame header; empty after a fault.
std::string JPGReadInfo(const std::string& path);
// Copies the source to the destination with a comment segment before the frame header. A comment
// over 65,533 bytes, or a source that does not begin with SOI or reaches SOS or its end before a
// frame header, is refused and no file is left; so is a destination that is the source itself,
// which stays as it was.
int JPGWriteComment(const std::string& source, const std::string& destination, const std::string& comment);
