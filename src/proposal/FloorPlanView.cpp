/*
 * Works out where a floor plan lands in its window, keeping no state: the caller passes in the
 * view and gets a new one back. planColumns tries planFitScale for each column count,
 * planCellOffset and planCentredPan give offsets in metres, and planToScreen adds those before it
 * scales. planZoomAt and planDraggedPan change the pan so that this same formula still holds for
 * the point under the mouse. A fit scale of 0 means nothing fits and must not reach the functions
 * that divide by the scale.
 */
#include "FloorPlanView.h"

#include "model/Building.h"
#include "model/BuildingParameters.h"
#include "model/Proposal.h"

#include <algorithm>
#include <cmath>

double planFitScale(double width, double height, double spanX, double spanY, bool oneLevel,
                    std::uint64_t columns, std::uint64_t levelCount)
{
    const double availableWidth = width - planFitMargin;
    const double availableHeight = height - planFitMargin;
    double drawingWidth = spanX, drawingHeight = spanY;
    if (!oneLevel) {
        if (columns == 0 || levelCount == 0)
            return 0.0;
        const double n = static_cast<double>(columns);
        // Integer division rounded up: 5 levels in 2 columns give (5 + 2 - 1) / 2 = 3 rows, the
        // last one half empty.
        const double rows = static_cast<double>((levelCount + columns - 1) / columns);
        // Gaps lie only between cells, so 3 columns of 10 m take 30 + 2 x 8 = 46 m.
        drawingWidth = n * spanX + (n - 1) * planCellGap;
        drawingHeight = rows * spanY + (rows - 1) * planCellGap;
    }
    // The negated comparisons turn away a NaN span too, which `spanX <= 0.0` would let through.
    if (availableWidth <= 0.0 || availableHeight <= 0.0 || !(spanX > 0.0) || !(spanY > 0.0))
        return 0.0;
    // The tighter direction decides: a 20 x 10 m level in a 430 x 330 window gets min(300 / 10,
    // 400 / 20) = 20 pixels per metre.
    const double scale = std::min(availableHeight / drawingHeight, availableWidth / drawingWidth);
    return std::isfinite(scale) && scale > 0.0 ? scale : 0.0;
}

std::uint64_t planColumns(double width, double height, double spanX, double spanY, std::uint64_t levelCount)
{
    std::uint64_t best = 0;
    double bestScale = 0.0;
    for (std::uint64_t n = 1; n <= levelCount; ++n) {
        // Three 10 x 10 m levels in a 1030 x 330 window scale to about 6.5, 10.7 and 21.7 for one,
        // two and three columns, so three wins.
        const double scale = planFitScale(width, height, spanX, spanY, false, n, levelCount);
        if (scale > bestScale) {
            best = n;
            bestScale = scale;
        }
    }
    return best;
}

Vec2 planCellOffset(int k, std::uint64_t columns, double spanX, double spanY)
{
    if (columns == 0 || k < 0)
        return {0.0, 0.0};
    const auto index = static_cast<std::uint64_t>(k);
    // With 3 columns, k = 5 has remainder 2 and quotient 1: the third cell of the second row.
    return {static_cast<double>(index % columns) * (spanX + planCellGap),
            static_cast<double>(index / columns) * (spanY + planCellGap)};
}

Vec2 planCentredPan(double width, double height, double scale, double extentX, double extentY)
{
    // The pan is added before scaling, so half the window is first turned into metres: 800 pixels
    // at scale 20 have their middle at 20 m, and a 10 m drawing starts at 15 m.
    return {width * 0.5 / scale - extentX * 0.5, height * 0.5 / scale - extentY * 0.5};
}

Vec2 planToScreen(const Vec2& point, const Vec2& cellOffset, const Vec2& pan, double scale)
{
    return {(point.x + cellOffset.x + pan.x) * scale, (point.y + cellOffset.y + pan.y) * scale};
}

double planZoomExponent(double scale)
{
    // Inverse of the power in planZoomAt, for positive scales only: 1 gives 0 and 1.21 gives 2.
    return std::log10(scale) / std::log10(planZoomBase);
}

PlanZoom planZoomAt(const PlanZoom& view, double wheelRotation, const Vec2& mouse)
{
    PlanZoom zoomed;
    // Adding to the exponent multiplies the scale, so turning the wheel back by the same amount
    // undoes a zoom. The new scale comes from the exponent alone; view.scale must already match
    // view.zoomExponent or the drawing jumps.
    zoomed.zoomExponent = view.zoomExponent + wheelRotation * planZoomPerRotation;
    zoomed.scale = std::pow(planZoomBase, zoomed.zoomExponent);
    // Mouse at 100, pan 0, scale going from 10 to 20: the point under it is at 10 m, the pan
    // becomes 0 - (10 - 5) = -5, and (10 - 5) x 20 is 100 again.
    zoomed.pan = {view.pan.x - (mouse.x / view.scale - mouse.x / zoomed.scale),
                  view.pan.y - (mouse.y / view.scale - mouse.y / zoomed.scale)};
    return zoomed;
}

Vec2 planDraggedPan(const Vec2& panAtPress, const Vec2& pressPoint, const Vec2& mouse, double scale)
{
    // Measured from the press, not from the previous motion, so rounding does not add up during a
    // long drag.
    return {panAtPress.x + (mouse.x - pressPoint.x) / scale, panAtPress.y + (mouse.y - pressPoint.y) / scale};
}

std::vector<Vec2> planRectangle(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

std::vector<Vec2> planEntranceDoor(const bg::Room& room, const std::vector<Vec2>& layoutContour,
                                   const BuildingParameters& parameters)
{
    const double t = parameters.innerWallStrength;
    const double d = parameters.doorWidth / 2;
    const double p = parameters.outerWallStrength;
    // The room's faces are compared with the contour after moving them inward by half an inner
    // wall: with x = 0, l = 4 and t = 0.1 the east face counts as 3.95.
    const double x = room.position.x, y = room.position.y;
    const double l = room.size.x, w = room.size.y;
    const double cx = x + l / 2, cy = y + w / 2;
    constexpr double tolerance = 1e-4;

    // Whether the door's width around `centre` lies within the edge's extent
    // from `a` to `b` along it.
    auto within = [&](double centre, double a, double b) {
        // min and max make the test independent of the direction in which the edge runs.
        return centre - d >= std::min(a, b) - tolerance && centre + d <= std::max(a, b) + tolerance;
    };
    // The first edge that holds a face wins. The door starts on that face and reaches outward by
    // p; y still points up here, so south is the lower y.
    for (const PolygonEdge& edge : Polygon(layoutContour).getEdges()) {
        if (edge.side == "east" && std::fabs(x + l - t / 2 - edge.start.x) < tolerance
            && within(cy, edge.start.y, edge.end.y)) {
            const double xe = x + l - t / 2;
            return planRectangle(xe, cy - d, xe + p, cy + d);
        }
        if (edge.side == "south" && std::fabs(y + t / 2 - edge.start.y) < tolerance
            && within(cx, edge.start.x, edge.end.x)) {
            const double ys = y + t / 2;
            return planRectangle(cx - d, ys - p, cx + d, ys);
        }
        if (edge.side == "west" && std::fabs(x + t / 2 - edge.start.x) < tolerance
            && within(cy, edge.start.y, edge.end.y)) {
            const double xw = x + t / 2;
            return planRectangle(xw - p, cy - d, xw, cy + d);
        }
        if (edge.side == "north" && std::fabs(y + w - t / 2 - edge.start.y) < tolerance
            && within(cx, edge.start.x, edge.end.x)) {
            const double yn = y + w - t / 2;
            return planRectangle(cx - d, yn, cx + d, yn + p);
        }
    }
    return {};
}

std::string planLevelCaption(int level)
{
    return "Level " + std::to_string(level);
}

namespace {

// The text without its last character (a whole UTF-8 sequence).
std::string withoutLastCharacter(const std::string& text)
{
    // For the bytes C3 A9, A9 is stepped over and C3 stops the loop, so both go together. Empty
    // text stays empty.
    std::size_t end = text.size();
    while (end > 0) {
        --end;
        // Continuation bytes are 10xxxxxx; the character starts before them.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80)
            break;
    }
    return text.substr(0, end);
}

const char* const ellipsis = "\u2026";

} // namespace

PlanLabel fitRoomLabel(const std::string& name, const std::string& index, double width, double height,
                       const PlanTextMeasure& measure, int largest, int smallest)
{
    // Each line must fit the width by itself, while the heights are summed against the room's
    // height.
    auto fits = [&](const std::vector<std::string>& lines, int size) {
        double tallest = 0.0;
        for (const std::string& line : lines) {
            const Vec2 extent = measure(line, size);
            if (extent.x > width)
                return false;
            tallest += extent.y;
        }
        return tallest <= height;
    };
    if (!(width > 0.0) || !(height > 0.0) || smallest > largest)
        return {};
    // Both lines are tried at every size before the name alone, so name and index at the smallest
    // size win over a large name without its index.
    for (int size = largest; size >= smallest; --size)
        if (fits({name, index}, size))
            return {{name, index}, size};
    for (int size = largest; size >= smallest; --size)
        if (fits({name}, size))
            return {{name}, size};
    std::string shortened = name;
    // One character goes per round, so the first fit keeps the most of the name, even if that
    // costs the index. The check after shortening keeps a bare ellipsis from being shown.
    while (!shortened.empty()) {
        shortened = withoutLastCharacter(shortened);
        if (shortened.empty())
            break;
        const std::string shown = shortened + ellipsis;
        if (fits({shown, index}, smallest))
            return {{shown, index}, smallest};
        if (fits({shown}, smallest))
            return {{shown}, smallest};
    }
    if (fits({index}, smallest))
        return {{index}, smallest};
    return {};
}
