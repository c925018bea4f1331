// Rectangles and points: sizes, moving between coordinate spaces, grid snapping and the polygon
// test of hotspots. Rectangles are left, top, right, bottom with right and bottom exclusive.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

// The rectangle becomes its size placed at 0,0; returns it.
RECT& MoveRectToOrigin(RECT& rect);
// right and bottom become width and height, left and top stay; returns the height.
int32_t RectToSize(RECT& rect);
// Each edge becomes a multiple of its step, truncating toward zero. A step of 0 leaves its axis.
void SnapRectToGrid(RECT& rect, int32_t xStep, int32_t yStep);
// Even-odd test of the point against the closed polygon; FALSE for fewer than three points.
BOOL PointInPolygon(int32_t count, const POINT* points, int32_t x, int32_t y);

// Maps rect, given in the coordinates of an area of source's size, into target through a design
// area whose right and bottom are the design size (0xFFFF x 0xFFFF stands for 320 x 240 and forces
// plain scaling). The flags choose the mode: scale stretches the design over the target (keeping
// its proportions with keepAspect), centre centres it where it fits, neither places it at the
// target's left and bottom edges. A source or design size of 0 gives rect back unchanged.
RECT FitRectInFrame(RECT source, RECT design, RECT target, RECT rect, BOOL scale, BOOL centre,
                    BOOL keepAspect);
// The uniform factor of the last fit that kept proportions while scaling (1 before any).
double GetLastFitScale();

// value / divisor x factor + offset, truncated toward zero.
int32_t ScaleAndOffset(uint32_t value, double divisor, double factor, uint32_t offset);
// low <= value <= high.
BOOL IsInRange(int32_t value, int32_t low, int32_t high);
// step x (value / step), truncating; value itself for a step of 0.
int32_t RoundDownToMultiple(int32_t value, int32_t step);
// A width x height rectangle centred on the window's screen rectangle (null: no window, the
// rectangle at 0,0).
RECT CentreRectInWindow(const RECT* windowRect, int32_t width, int32_t height);
