// Paths, curves and the shapes that are drawn through them: arcs, chords, pies, Béziers,
// poly-polygons, and every shape while a path is open or the transform turns it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/CairoSurfaces.h"
#include "platform/CanvasInternal.h"

namespace platform {

namespace {

// cairo keeps coordinates in 24.8 fixed point; points beyond this would wrap.
double ClampForCairo(double v) { return std::isfinite(v) ? std::clamp(v, -4.0e6, 4.0e6) : 0.0; }

// Splits the curve in half again and again and appends just the end point of each flat piece, so
// the caller must already have put the curve's start in out. Points come out in curve order.
// budget is passed by reference and counts down over the whole path, not over one curve.
void FlattenBezier(std::vector<std::pair<double, double>>& out, double x0, double y0, double x1, double y1, double x2,
                   double y2, double x3, double y3, int depth, size_t& budget)
{
    // Flat enough when the control points lie within a quarter pixel of the chord.
    const double dx = x3 - x0, dy = y3 - y0;
    // The cross products give distance times chord length, which spares a square root: the test
    // below compares squares. For a chord from (0,0) to (10,0) with both control points 0.1 off
    // it, d1 and d2 are 1, and 4 <= 0.0625 * 100 holds. At 0.2 off, 16 > 6.25 and the curve is
    // split.
    const double d1 = std::abs((x1 - x3) * dy - (y1 - y3) * dx);
    const double d2 = std::abs((x2 - x3) * dy - (y2 - y3) * dx);
    const double chord2 = dx * dx + dy * dy;
    const bool flat = (d1 + d2) * (d1 + d2) <= 0.0625 * chord2 ||
                      (chord2 < 1e-9 && std::hypot(x1 - x0, y1 - y0) + std::hypot(x2 - x0, y2 - y0) < 0.25);
    // Depth 12 bounds one curve to 4096 pieces. Once the budget is spent, a curve shrinks to a
    // straight line to its end point, so the figure stays connected and merely gets coarser.
    if (flat || depth >= 12 || budget == 0) {
        out.emplace_back(x3, y3);
        // budget is unsigned: taking one from zero would wrap it to a huge number and lift the
        // limit.
        if (budget)
            --budget;
        return;
    }
    // De Casteljau's construction at the middle: averaging neighbouring points three times gives
    // the control points of both halves and the point (xm, ym) they share.
    const double x01 = (x0 + x1) / 2, y01 = (y0 + y1) / 2, x12 = (x1 + x2) / 2, y12 = (y1 + y2) / 2;
    const double x23 = (x2 + x3) / 2, y23 = (y2 + y3) / 2;
    const double xa = (x01 + x12) / 2, ya = (y01 + y12) / 2, xb = (x12 + x23) / 2, yb = (y12 + y23) / 2;
    const double xm = (xa + xb) / 2, ym = (ya + yb) / 2;
    // The first half has to go first, since the points are appended as they are found.
    FlattenBezier(out, x0, y0, x01, y01, xa, ya, xm, ym, depth + 1, budget);
    FlattenBezier(out, xm, ym, xb, yb, x23, y23, x3, y3, depth + 1, budget);
}

// Emits an elliptic arc as Béziers of at most a quarter turn each. Angles are of the ellipse's
// parameter, y pointing down: point(a) = (cx + rx cos a, cy + ry sin a).
void EllipticArc(const std::function<void(double, double, double, double, double, double)>& bezier, double cx,
                 double cy, double rx, double ry, double start, double sweep)
{
    // The small subtraction keeps rounding noise from adding a segment to an exact multiple of a
    // quarter turn: a full turn gives 4. A sweep of 100 degrees gives 2 segments of 50. At least
    // one segment keeps the division below valid when the sweep is zero.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (M_PI / 2) - 1e-9)));
    const double step = sweep / segments;
    // Length of the control arms relative to the radius, about 0.5523 for a quarter turn. It takes
    // the sign of step, so a negative sweep needs no separate case.
    const double alpha = 4.0 / 3.0 * std::tan(step / 4);
    double a = start;
    for (int i = 0; i < segments; ++i) {
        const double b = a + step;
        const double x0 = cx + rx * std::cos(a), y0 = cy + ry * std::sin(a);
        const double x3 = cx + rx * std::cos(b), y3 = cy + ry * std::sin(b);
        const double c1x = x0 - alpha * rx * std::sin(a), c1y = y0 + alpha * ry * std::cos(a);
        const double c2x = x3 + alpha * rx * std::sin(b), c2y = y3 - alpha * ry * std::cos(b);
        // The arc's first point is not handed over, so the receiver must already stand on it, by a
        // move or a line.
        bezier(c1x, c1y, c2x, c2y, x3, y3);
        a = b;
    }
}

} // namespace

// Turns the nodes into one polyline for each figure, with curves broken into lines. A curve takes
// up three consecutive nodes. With a box, curves that cannot reach it are not subdivided; without
// one, they all are.
std::vector<Canvas::DevicePath::Polyline> Canvas::DevicePath::Flatten(const RECT* box) const
{
    std::vector<Polyline> out;
    // 4,194,304 curve points for the whole path, so that a path of very many curves cannot use up
    // memory. Points from plain line nodes are not counted.
    size_t budget = 4u << 20;
    double startX = 0, startY = 0;
    bool open = false;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        const BYTE kind = n.type & ~PT_CLOSEFIGURE;
        // After a closed figure, a line or curve without a move of its own starts a new polyline
        // at the closed figure's starting point, which startX and startY still hold.
        if (kind == PT_MOVETO || !open) {
            out.emplace_back();
            if (kind == PT_MOVETO) {
                startX = n.x;
                startY = n.y;
            }
            out.back().points.emplace_back(startX, startY);
            open = true;
            if (kind == PT_MOVETO) {
                // A move that also carries the close flag is a finished figure of one point.
                if (n.type & PT_CLOSEFIGURE) {
                    out.back().closed = true;
                    open = false;
                }
                continue;
            }
        }
        auto& points = out.back().points;
        if (kind == PT_LINETO) {
            points.emplace_back(n.x, n.y);
        } else if (kind == PT_BEZIERTO) {
            // A curve with fewer than three nodes left ends the walk; the points gathered so far
            // are still returned.
            if (i + 2 >= nodes.size())
                break;
            const Node& b = nodes[i + 1];
            const Node& c = nodes[i + 2];
            auto [x0, y0] = points.back();
            // A Bézier curve lies within the hull of its four points, so if all four are beyond
            // the same side of the box, the curve is too. The straight line to its end stays
            // beyond that side as well, so the replacement cannot show inside the box, and the
            // figure keeps its course around it.
            const bool outside = box && (std::max({x0, n.x, b.x, c.x}) < box->left || std::min({x0, n.x, b.x, c.x}) > box->right ||
                                         std::max({y0, n.y, b.y, c.y}) < box->top || std::min({y0, n.y, b.y, c.y}) > box->bottom);
            if (outside)
                points.emplace_back(c.x, c.y);
            else
                FlattenBezier(points, x0, y0, n.x, n.y, b.x, b.y, c.x, c.y, 0, budget);
            i += 2;
        }
        // i now stands on the curve's third node, so the close flag is read from the last node of
        // the segment. n would still be the first one.
        if (nodes[i].type & PT_CLOSEFIGURE) {
            out.back().closed = true;
            open = false;
        }
    }
    return out;
}

// Replaces the current path of m_cr. Whole device coordinates mean pixel centres here, while
// cairo's whole numbers are pixel edges, hence the 0.5 added to each point: device x 3 becomes
// 3.5.
void Canvas::ToCairoPath(const DevicePath& path, bool flatten)
{
    cairo_new_path(m_cr);
    if (flatten) {
        for (const auto& line : path.Flatten()) {
            bool first = true;
            for (auto [x, y] : line.points) {
                if (first)
                    cairo_move_to(m_cr, ClampForCairo(x) + 0.5, ClampForCairo(y) + 0.5);
                else
                    cairo_line_to(m_cr, ClampForCairo(x) + 0.5, ClampForCairo(y) + 0.5);
                first = false;
            }
            // Closing, rather than drawing a line back, makes cairo join the two ends instead of
            // capping them.
            if (line.closed)
                cairo_close_path(m_cr);
        }
        return;
    }
    const auto& nodes = path.nodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto& n = nodes[i];
        const BYTE kind = n.type & ~PT_CLOSEFIGURE;
        const double x = ClampForCairo(n.x) + 0.5, y = ClampForCairo(n.y) + 0.5;
        if (kind == PT_MOVETO) {
            cairo_move_to(m_cr, x, y);
        } else if (kind == PT_LINETO) {
            cairo_line_to(m_cr, x, y);
        } else if (kind == PT_BEZIERTO) {
            if (i + 2 >= nodes.size())
                break;
            const auto& b = nodes[i + 1];
            const auto& c = nodes[i + 2];
            cairo_curve_to(m_cr, x, y, ClampForCairo(b.x) + 0.5, ClampForCairo(b.y) + 0.5, ClampForCairo(c.x) + 0.5,
                           ClampForCairo(c.y) + 0.5);
            i += 2;
        }
        // As in Flatten, i has been moved to the last node of a curve before its close flag is
        // read. After closing, cairo's current point is the figure's start, which matches how
        // Flatten goes on.
        if (nodes[i].type & PT_CLOSEFIGURE)
            cairo_close_path(m_cr);
    }
}

// Curve control points are counted too, so the box may be larger than the curve but not smaller.
RECT Canvas::DeviceBounds(const DevicePath& path) const
{
    if (path.nodes.empty())
        return RECT{};
    double l = path.nodes[0].x, t = path.nodes[0].y, r = l, b = t;
    for (const auto& n : path.nodes) {
        l = std::min(l, n.x);
        t = std::min(t, n.y);
        r = std::max(r, n.x);
        b = std::max(b, n.y);
    }
    // Right and bottom are exclusive, hence the added 1: a line from (2,3) to (5,3) gives {2, 3,
    // 6, 4}, one pixel high and not empty.
    return RECT{RoundDevice(std::floor(l)), RoundDevice(std::floor(t)), RoundDevice(std::ceil(r)) + 1,
                RoundDevice(std::ceil(b)) + 1};
}

void Canvas::FillDevicePath(const DevicePath& path, const Brush& brush)
{
    if (brush.style == BS_NULL || path.Empty())
        return;
    ToCairoPath(path, false);
    Brush saved = std::exchange(m_state.brush, brush);
    CairoFillWithBrush();
    m_state.brush = std::move(saved);
    // Leaves no path behind in the context, where the next drawing would add to it.
    cairo_new_path(m_cr);
}

// Two ways to stroke: a thin pen on a pixel surface is drawn line by line with DrawThinLine, while
// wider pens, and every pen when writing a PDF, go through cairo with the curves left whole.
void Canvas::StrokeDevicePath(const DevicePath& path)
{
    if (!PenDraws() || path.Empty())
        return;
    if (PenIsThin() && !m_pdf) {
        PixelBatch batch(*this);
        auto round = [](double v) { return static_cast<LONG>(RoundDevice(v)); };
        // The clip is kept in surface coordinates and the path in device coordinates, so the
        // origin is taken off first. The margin of 2 keeps curves just past the edge subdivided,
        // since rounding may bring their pixels into view.
        const RECT visible = PadRect(OffsetRectBy(m_state.clip, -m_state.origin.x, -m_state.origin.y), 2);
        for (const auto& line : path.Flatten(&visible)) {
            const auto& p = line.points;
            if (p.size() < 2)
                continue;
            // Each point rounded once, as the end of one line and the start of the next.
            const POINT first{round(p[0].first), round(p[0].second)};
            // previous carries the rounded end of one line over to the next, so neighbouring lines
            // share the very same pixel and leave no gap.
            POINT previous = first;
            for (size_t i = 1; i < p.size(); ++i) {
                const POINT next{round(p[i].first), round(p[i].second)};
                DrawThinLine(previous, next, false);
                previous = next;
            }
            if (line.closed)
                DrawThinLine(previous, first, false);
        }
        return;
    }
    ToCairoPath(path, false);
    CairoStroke(false);
}

// Common end of the shapes in this file when no path is being recorded, and of FillPath,
// StrokePath and StrokeAndFillPath.
void Canvas::DrawDevicePath(const DevicePath& path, bool fill, bool stroke)
{
    if (path.Empty())
        return;
    // mix must live until both calls below are done: while it exists, drawing may go to the layer,
    // and its destructor combines the result with the canvas. The box is widened by the pen,
    // because the layer is cleared and combined only within it.
    MixLayer mix(*this, PadRect(DeviceBounds(path), static_cast<int>(DevicePenWidth()) + 2));
    // The fill comes first so that the outline lies on top of it.
    if (fill)
        FillDevicePath(path, m_state.brush);
    if (stroke)
        StrokeDevicePath(path);
}

void Canvas::AppendPath(const DevicePath& path)
{
    if (m_path)
        m_path->Append(path);
}

// ---------------------------------------------------------------- arcs and curves

// kind: 0 arc, 1 arc continuing the current figure from the current position, 2 chord, 3 pie,
// 4 the whole ellipse. Worked out in device coordinates when the mapping keeps the box upright
// (the box then ends at right - 1 and bottom - 1, as drawn), else in logical coordinates with
// every point mapped. The arc direction is the logical one.
void Canvas::ArcPath(DevicePath& path, int kind, int left, int top, int right, int bottom, int xs, int ys, int xe,
                     int ye, bool lineFromCurrent)
{
    // This flag decides the coordinate space for all that follows: cx, cy, rx, ry and the two ray
    // points must be in the same space, and out() maps results only when that space is the logical
    // one.
    const bool device = m_state.axisAligned;
    double cx, cy, rx, ry, sx, sy, ex, ey;
    if (device) {
        const RECT d = DeviceBox(left, top, right, bottom);
        // With a device box from 0 to 11, l is 0 and r is 10, so the centre is 5 and the radius 5:
        // the curve runs through the centres of the first and last pixels.
        const double l = d.left, r = d.right - 1, t = d.top, b = d.bottom - 1;
        cx = (l + r) / 2;
        cy = (t + b) / 2;
        rx = (r - l) / 2;
        ry = (b - t) / 2;
        MapPoint(xs, ys, sx, sy);
        MapPoint(xe, ye, ex, ey);
    } else {
        // In doubles: a picture's box may span the whole integer range.
        cx = (static_cast<double>(left) + right) / 2;
        cy = (static_cast<double>(top) + bottom) / 2;
        rx = std::abs(static_cast<double>(right) - left) / 2;
        ry = std::abs(static_cast<double>(bottom) - top) / 2;
        sx = xs, sy = ys, ex = xe, ey = ye;
    }
    auto out = [&](double x, double y, double& ox, double& oy) {
        if (device) {
            ox = x;
            oy = y;
        } else {
            MapPoint(x, y, ox, oy);
        }
    };
    // A box without width or height leaves the path empty and the current position as it was;
    // DrawDevicePath then returns at once. In device space this includes a box one pixel wide,
    // whose radius is 0. The check must precede the divisions by rx and ry.
    if (rx <= 0 || ry <= 0 || !std::isfinite(rx) || !std::isfinite(ry))
        return;
    double start = 0, sweep;
    // The compatible mode takes the direction as seen on the device, the advanced one in
    // logical space.
    bool counterclockwise = m_state.arcDirection == AD_COUNTERCLOCKWISE;
    const bool logicalSpace = m_state.graphicsMode == GM_ADVANCED;
    // The direction is turned when a mirroring lies between the space it is meant in and the space
    // worked in. Compatible mode with a device box, and advanced mode with logical coordinates,
    // already agree; the two mixed cases need the turn.
    if (Flipped() && device == logicalSpace)
        counterclockwise = !counterclockwise;
    if (kind == 4) {
        sweep = counterclockwise ? -2 * M_PI : 2 * M_PI;
    } else {
        // Dividing by the radii turns a ray into the ellipse's parameter, so the given points need
        // not lie on the curve. With rx 10 and ry 5, the point (10,5) from the centre gives 45
        // degrees, and the arc starts at about (7.07, 3.54) on that same ray.
        start = std::atan2((sy - cy) / ry, (sx - cx) / rx);
        const double end = std::atan2((ey - cy) / ry, (ex - cx) / rx);
        sweep = end - start;
        // With y pointing down, growing angles run clockwise, so a counterclockwise sweep is
        // negative. From 90 degrees to 0 the sweep is -90 counterclockwise and 270 clockwise.
        // Equal rays give a full turn, not an empty arc, because zero is moved on as well.
        if (counterclockwise) {
            while (sweep >= 0)
                sweep -= 2 * M_PI;
            while (sweep < -2 * M_PI)
                sweep += 2 * M_PI;
        } else {
            while (sweep <= 0)
                sweep += 2 * M_PI;
            while (sweep > 2 * M_PI)
                sweep -= 2 * M_PI;
        }
    }
    double px, py;
    out(cx + rx * std::cos(start), cy + ry * std::sin(start), px, py);
    if (kind == 1 && lineFromCurrent) {
        double fx, fy;
        MapPoint(m_state.current.x, m_state.current.y, fx, fy);
        // While the recorded path has an unfinished figure, a bare line is enough, as the nodes
        // are appended to that figure. Otherwise the figure must first be started at the current
        // position.
        if (m_pathOpen && m_path->FigureOpen())
            path.LineTo(px, py);
        else {
            path.MoveTo(std::round(fx), std::round(fy));
            path.LineTo(px, py);
        }
    } else if (kind == 3) {
        // The pie starts at the centre, so the Close below draws the second straight side, from
        // the arc's end back to the centre.
        double ox, oy;
        out(cx, cy, ox, oy);
        path.MoveTo(ox, oy);
        path.LineTo(px, py);
    } else {
        path.MoveTo(px, py);
    }
    EllipticArc(
        [&](double x1, double y1, double x2, double y2, double x3, double y3) {
            double a, b, c, d, e, f;
            out(x1, y1, a, b);
            out(x2, y2, c, d);
            out(x3, y3, e, f);
            path.BezierTo(a, b, c, d, e, f);
        },
        cx, cy, rx, ry, start, sweep);
    // For a chord, closing draws the straight line between the arc's ends; for the whole ellipse
    // it joins the end to the start.
    if (kind == 2 || kind == 3 || kind == 4)
        path.Close();
    // Of all kinds, only this one moves the current position. The end is rounded on the device and
    // mapped back, so the logical position belongs to a device pixel.
    if (kind == 1) {
        double endX, endY;
        out(cx + rx * std::cos(start + sweep), cy + ry * std::sin(start + sweep), endX, endY);
        m_state.current = DPtoLP(POINT{RoundDevice(endX), RoundDevice(endY)});
    }
}

void Canvas::ArcPathRoundRect(int left, int top, int right, int bottom, int ew, int eh)
{
    const bool device = m_state.axisAligned;
    double l, t, r, b, rx, ry;
    if (device) {
        const RECT d = DeviceBox(left, top, right, bottom);
        l = d.left;
        r = d.right - 1;
        t = d.top;
        b = d.bottom - 1;
        // Mapping the origin as well and taking the difference removes the translation, leaving
        // just the scaled size. ew and eh are the full width and height of the corner ellipse,
        // hence the halving.
        POINT e0 = MapToDevice(0, 0), e1 = MapToDevice(ew, eh);
        rx = std::abs(e1.x - e0.x) / 2.0;
        ry = std::abs(e1.y - e0.y) / 2.0;
    } else {
        l = std::min(left, right), r = std::max(left, right), t = std::min(top, bottom), b = std::max(top, bottom);
        rx = std::abs(ew) / 2.0;
        ry = std::abs(eh) / 2.0;
    }
    if (r <= l || b <= t)
        return;
    // Opposite corners may meet but not overlap: with a side of 20 and ew 60, the radius of 30 is
    // cut to 10.
    rx = std::min(rx, (r - l) / 2);
    ry = std::min(ry, (b - t) / 2);
    auto out = [&](double x, double y, double& ox, double& oy) {
        if (device) {
            ox = x;
            oy = y;
        } else {
            MapPoint(x, y, ox, oy);
        }
    };
    DevicePath path;
    double x, y;
    out(r - rx, t, x, y);
    path.MoveTo(x, y);
    // Adds a quarter turn from start. The path must already stand at the beginning of that corner,
    // which the MoveTo and the lines between the corners see to.
    auto corner = [&](double cx, double cy, double start) {
        EllipticArc(
            [&](double x1, double y1, double x2, double y2, double x3, double y3) {
                double a, b2, c, d, e, f;
                out(x1, y1, a, b2);
                out(x2, y2, c, d);
                out(x3, y3, e, f);
                path.BezierTo(a, b2, c, d, e, f);
            },
            cx, cy, rx, ry, start, M_PI / 2);
    };
    auto line = [&](double px, double py) {
        double ox, oy;
        out(px, py, ox, oy);
        path.LineTo(ox, oy);
    };
    // The outline runs from the top edge's right end down the right side, with start angles
    // growing by a quarter turn. At -90 degrees, the first corner begins at (r - rx, t) and ends
    // at (r, t + ry).
    if (rx > 0 && ry > 0)
        corner(r - rx, t + ry, -M_PI / 2);
    line(r, b - ry);
    if (rx > 0 && ry > 0)
        corner(r - rx, b - ry, 0);
    line(l + rx, b);
    if (rx > 0 && ry > 0)
        corner(l + rx, b - ry, M_PI / 2);
    line(l, t + ry);
    if (rx > 0 && ry > 0)
        corner(l + rx, t + ry, M_PI);
    // Closing draws the top edge, the one side without a line call.
    path.Close();
    // While a path is being recorded, shapes are added to it and nothing is drawn; pen and brush
    // come in when the path is used.
    if (m_pathOpen)
        AppendPath(path);
    else
        DrawDevicePath(path, true, true);
}

// Outlined but not filled, and the current position is neither used nor changed.
void Canvas::Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye)
{
    DevicePath path;
    ArcPath(path, 0, left, top, right, bottom, xs, ys, xe, ye, false);
    if (m_pathOpen)
        AppendPath(path);
    else
        DrawDevicePath(path, false, true);
}

void Canvas::ArcTo(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye)
{
    DevicePath path;
    // ArcPath itself moves the current position to the arc's end, whether the arc is then recorded
    // or drawn.
    ArcPath(path, 1, left, top, right, bottom, xs, ys, xe, ye, true);
    if (m_pathOpen)
        AppendPath(path);
    else
        DrawDevicePath(path, false, true);
}

void Canvas::Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye)
{
    DevicePath path;
    ArcPath(path, 2, left, top, right, bottom, xs, ys, xe, ye, false);
    if (m_pathOpen)
        AppendPath(path);
    else
        DrawDevicePath(path, true, true);
}

void Canvas::Pie(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye)
{
    DevicePath path;
    ArcPath(path, 3, left, top, right, bottom, xs, ys, xe, ye, false);
    if (m_pathOpen)
        AppendPath(path);
    else
        DrawDevicePath(path, true, true);
}

void Canvas::AngleArc(int x, int y, DWORD radius, double startAngle, double sweepAngle)
{
    if (!std::isfinite(startAngle) || !std::isfinite(sweepAngle))
        return;
    // More than one full turn is drawn as a single one, ending where it started.
    sweepAngle = std::clamp(sweepAngle, -360.0, 360.0);
    const double r = std::min<double>(radius, 1 << 30);
    // The angles are degrees counterclockwise, and y points down, hence the minus signs: a start
    // of 90 with centre (100,100) and radius 50 gives (100,50), above the centre.
    const double start = -startAngle * M_PI / 180, sweep = -sweepAngle * M_PI / 180;
    DevicePath path;
    double px, py, fx, fy;
    MapPoint(x + r * std::cos(start), y + r * std::sin(start), px, py);
    // The old current position has to be mapped here, before it is overwritten with the arc's end
    // further down.
    MapPoint(m_state.current.x, m_state.current.y, fx, fy);
    if (m_pathOpen && m_path->FigureOpen()) {
        path.LineTo(px, py);
    } else {
        path.MoveTo(std::round(fx), std::round(fy));
        path.LineTo(px, py);
    }
    // With no radius or no sweep, what remains is the straight line to the starting point.
    if (r > 0 && sweep != 0)
        EllipticArc(
            [&](double x1, double y1, double x2, double y2, double x3, double y3) {
                double a, b, c, d, e, f;
                MapPoint(x1, y1, a, b);
                MapPoint(x2, y2, c, d);
                MapPoint(x3, y3, e, f);
                path.BezierTo(a, b, c, d, e, f);
            },
            x, y, r, r, start, sweep);
    m_state.current = POINT{RoundToRange(x + r * std::cos(start + sweep), kLogicalLimit),
                            RoundToRange(y + r * std::sin(start + sweep), kLogicalLimit)};
    if (m_pathOpen)
        AppendPath(path);
    else
        DrawDevicePath(path, false, true);
}

void Canvas::PolyBezier(const POINT* points, int count)
{
    // One starting point and then three points for each curve: 4, 7, 10 and so on. Any other count
    // draws nothing at all.
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return;
    DevicePath path;
    double x, y;
    MapPoint(points[0].x, points[0].y, x, y);
    path.MoveTo(x, y);
    for (int i = 1; i + 2 < count; i += 3) {
        double a, b, c, d, e, f;
        MapPoint(points[i].x, points[i].y, a, b);
        MapPoint(points[i + 1].x, points[i + 1].y, c, d);
        MapPoint(points[i + 2].x, points[i + 2].y, e, f);
        path.BezierTo(a, b, c, d, e, f);
    }
    if (m_pathOpen)
        AppendPath(path);
    else
        DrawDevicePath(path, false, true);
}

void Canvas::PolyBezierTo(const POINT* points, int count)
{
    // The current position serves as the first point, so the count must be a multiple of three.
    if (!points || count < 3 || count % 3 != 0)
        return;
    DevicePath path;
    double x, y;
    MapPoint(m_state.current.x, m_state.current.y, x, y);
    if (!(m_pathOpen && m_path->FigureOpen()))
        path.MoveTo(std::round(x), std::round(y));
    for (int i = 0; i + 2 < count; i += 3) {
        double a, b, c, d, e, f;
        MapPoint(points[i].x, points[i].y, a, b);
        MapPoint(points[i + 1].x, points[i + 1].y, c, d);
        MapPoint(points[i + 2].x, points[i + 2].y, e, f);
        path.BezierTo(a, b, c, d, e, f);
    }
    // Set after the starting point has been mapped above; changing it earlier would start the
    // curve at its own end.
    m_state.current = points[count - 1];
    if (m_pathOpen)
        AppendPath(path);
    else
        DrawDevicePath(path, false, true);
}

bool Canvas::PolyDraw(const POINT* points, const BYTE* types, int count)
{
    if (!points || !types || count <= 0)
        return false;
    // The whole sequence is checked first: nothing is drawn of a malformed one.
    for (int i = 0; i < count; ++i) {
        const BYTE kind = types[i] & ~PT_CLOSEFIGURE;
        if (kind == PT_BEZIERTO) {
            // A curve must come as three entries in a row of the same kind. Having checked this
            // here, the drawing loop below can read points[i + 2] without testing the bounds.
            if (i + 2 >= count || (types[i + 1] & ~PT_CLOSEFIGURE) != PT_BEZIERTO ||
                (types[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO)
                return false;
            i += 2;
        } else if (kind != PT_MOVETO && kind != PT_LINETO) {
            return false;
        }
    }
    DevicePath path;
    POINT figureStart = m_state.current;
    auto map = [&](POINT p, double& x, double& y) { MapPoint(p.x, p.y, x, y); };
    double x, y;
    map(m_state.current, x, y);
    if (!(m_pathOpen && m_path->FigureOpen()))
        path.MoveTo(std::round(x), std::round(y));
    for (int i = 0; i < count; ++i) {
        const BYTE kind = types[i] & ~PT_CLOSEFIGURE;
        if (kind == PT_MOVETO) {
            map(points[i], x, y);
            path.MoveTo(std::round(x), std::round(y));
            figureStart = points[i];
        } else if (kind == PT_LINETO) {
            map(points[i], x, y);
            // Line ends are rounded to whole device pixels; curve points below keep their
            // fractions.
            path.LineTo(std::round(x), std::round(y));
        } else {
            double a, b, c, d;
            map(points[i], a, b);
            map(points[i + 1], c, d);
            map(points[i + 2], x, y);
            path.BezierTo(a, b, c, d, x, y);
            i += 2;
        }
        // After a curve, i is on its third point, so this is the segment's end in each of the
        // cases, and the close flag tested next belongs to it.
        m_state.current = points[i];
        if (types[i] & PT_CLOSEFIGURE) {
            path.Close();
            m_state.current = figureStart;
        }
    }
    if (m_pathOpen)
        AppendPath(path);
    else
        DrawDevicePath(path, false, true);
    return true;
}

// ---------------------------------------------------------------- paths

void Canvas::BeginPath()
{
    // Any earlier path is dropped. From here until EndPath the shapes gather in m_path; only after
    // EndPath can it be filled, stroked, changed or made into a clip.
    m_path = std::make_unique<DevicePath>();
    m_pathOpen = true;
}

// The path is kept for the calls that use it; those refuse to work while m_pathOpen is still set.
void Canvas::EndPath()
{
    if (m_pathOpen)
        m_pathOpen = false;
}

void Canvas::AbortPath()
{
    m_path.reset();
    m_pathOpen = false;
}

void Canvas::CloseFigure()
{
    if (m_pathOpen && m_path)
        m_path->Close();
}

// Uses the path up: a second call returns false. A path that is finished but empty draws nothing
// and still counts as success.
bool Canvas::FillPath()
{
    if (m_pathOpen || !m_path)
        return false;
    DevicePath path = std::move(*m_path);
    m_path.reset();
    DrawDevicePath(path, true, false);
    return true;
}

bool Canvas::StrokePath()
{
    if (m_pathOpen || !m_path)
        return false;
    DevicePath path = std::move(*m_path);
    m_path.reset();
    DrawDevicePath(path, false, true);
    return true;
}

bool Canvas::StrokeAndFillPath()
{
    if (m_pathOpen || !m_path)
        return false;
    DevicePath path = std::move(*m_path);
    m_path.reset();
    // Every figure is closed before it is filled and stroked.
    for (size_t i = 0; i < path.nodes.size(); ++i)
        if (i + 1 == path.nodes.size() || (path.nodes[i + 1].type & ~PT_CLOSEFIGURE) == PT_MOVETO)
            path.nodes[i].type |= PT_CLOSEFIGURE;
    // Both are done in one call so that they share one MixLayer. Drawn separately, a mix would be
    // applied twice where the outline overlaps the fill.
    DrawDevicePath(path, true, true);
    return true;
}

bool Canvas::FlattenPath()
{
    if (m_pathOpen || !m_path)
        return false;
    DevicePath flat;
    // Curves wholly outside the canvas and this margin become single lines, so the flattened path
    // is exact only where it can be seen.
    const RECT area = PadRect(GetDeviceArea(), 2);
    for (const auto& line : m_path->Flatten(&area)) {
        bool first = true;
        for (auto [x, y] : line.points) {
            if (first)
                flat.MoveTo(x, y);
            else
                flat.LineTo(x, y);
            first = false;
        }
        if (line.closed)
            flat.Close();
    }
    *m_path = std::move(flat);
    return true;
}

bool Canvas::WidenPath()
{
    if (m_pathOpen || !m_path)
        return false;
    // The stroke is drawn into a mask, and the mask's pixels become the new path. The mask
    // reaches a pen width past the canvas, so that the edges it cuts stay unseen when the path
    // is stroked with that pen; but no further than the canvas's own size on each side, or a pen
    // wider than the canvas would cost the square of its width for the few pixels seen, and
    // within what cairo can hold.
    const int pen = static_cast<int>(std::min(DevicePenWidth(), 1.0e4)) + 2;
    const RECT area = GetDeviceArea();
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    // For a canvas 100 wide, a pen of 12 pads by 12 and a pen of 500 by 102. The last bound shares
    // what is left up to kMaxSide between the two sides.
    const int padX = std::clamp(std::min(pen, areaWidth + 2), 0, std::max(0, (kMaxSide - areaWidth) / 2));
    const int padY = std::clamp(std::min(pen, areaHeight + 2), 0, std::max(0, (kMaxSide - areaHeight) / 2));
    // Added in 64 bits, so that the sum cannot overflow before ClampDevice brings it into range.
    const RECT reach{ClampDevice(int64_t{area.left} - padX), ClampDevice(int64_t{area.top} - padY),
                     ClampDevice(int64_t{area.right} + padX), ClampDevice(int64_t{area.bottom} + padY)};
    const RECT b = IntersectRects(PadRect(DeviceBounds(*m_path), pen), reach);
    DevicePath widened;
    // If nothing of the stroke can reach the mask, the path becomes empty and the call still
    // succeeds.
    if (!IsRectEmpty(b)) {
        const int w = b.right - b.left, h = b.bottom - b.top;
        const CairoSurface mask = MakeImageSurface(CAIRO_FORMAT_A8, w, h);
        // m_path has not been touched yet, so a failure leaves the path as it was.
        if (!mask)
            return false;
        const CairoContext context = MakeContext(mask.get());
        cairo_t* cr = context.get();
        // Without smoothing, the scan below can treat any nonzero byte as part of the stroke.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_translate(cr, -b.left, -b.top);
        // ToCairoPath and CairoStroke draw to m_cr, so the mask's context takes its place for the
        // two calls. The canvas's own must be swapped back before context goes out of scope.
        std::swap(cr, m_cr);
        ToCairoPath(*m_path, false);
        CairoStroke(false);
        std::swap(cr, m_cr);
        const SurfacePixels pixels = PixelsOf(mask.get());
        const uint8_t* data = pixels.data;
        const int stride = pixels.stride;
        std::vector<RECT> rects;
        // Each row is cut into runs of set pixels, with the end exclusive: the bytes 0, 255, 255,
        // 0, 255 give the runs 1 to 3 and 4 to 5.
        for (int y = 0; y < h; ++y) {
            int x = 0;
            while (x < w) {
                while (x < w && data[y * stride + x] == 0)
                    ++x;
                int x0 = x;
                while (x < w && data[y * stride + x] != 0)
                    ++x;
                if (x > x0)
                    rects.push_back(RECT{b.left + x0, b.top + y, b.left + x, b.top + y + 1});
            }
        }
        for (const RECT& r : Region::FromRects(rects).Rects()) {
            // Pixel edges as the path's pixel-centre points.
            widened.MoveTo(r.left - 0.5, r.top - 0.5);
            widened.LineTo(r.right - 0.5, r.top - 0.5);
            widened.LineTo(r.right - 0.5, r.bottom - 0.5);
            widened.LineTo(r.left - 0.5, r.bottom - 0.5);
            widened.Close();
        }
    }
    *m_path = std::move(widened);
    return true;
}

// Uses the path up and returns an empty region if there is none or it is still being recorded. The
// figures are flattened, and polyFillMode decides which overlapping parts count as inside.
Region Canvas::PathToRegion()
{
    if (m_pathOpen || !m_path)
        return Region();
    std::vector<Region::Point> points;
    std::vector<int> counts;
    const RECT area = GetDeviceArea();
    const RECT cull = PadRect(area, 2);
    for (const auto& line : m_path->Flatten(&cull)) {
        for (auto [x, y] : line.points)
            points.push_back(Region::Point{x + 0.5, y + 0.5});
        // One count for each figure, in the order of the points, tells FromFigures where one
        // figure ends and the next begins.
        counts.push_back(static_cast<int>(line.points.size()));
    }
    m_path.reset();
    return Region::FromFigures(points, counts, m_state.polyFillMode, &area);
}

bool Canvas::SelectClipPath(int mode)
{
    if (m_pathOpen || !m_path)
        return false;
    // The path is gone after this, even if the region cannot then be selected.
    Region region = PathToRegion();
    return SelectClipRgn(&region, mode) != RGN_ERROR;
}

} // namespace platform
