// The sample course's picture book: a page with a picture drawn here (a cottage by the sea),
// a rectangle hotspot on its door that jumps to the next page, a polygon hotspot on the sun that
// shows a second picture in the image window, a blinking text marker with an arrow, and an
// ellipse marker round the sun.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Canvas;
}

struct CoursePlan;

// Draws the two pictures into the plan's media and adds the book "Pictures".
bool AddPictureBook(CoursePlan& plan);
// Puts the picture on the book's first page of the written course: its hotspots name the next
// page, whose identity is known only once the course is written.
bool AddPictureObjects(const std::string& coursePath);
// A picture drawn by the function as the bytes of a .BMP file, through the program's own writer.
bool BmpBytes(int width, int height, void (*draw)(platform::Canvas&), std::vector<uint8_t>& bytes);
