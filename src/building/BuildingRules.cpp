/*
 * Converts between floor outlines and the texts of the page's fields, and adds and removes floors
 * in a building. One path runs from outline to text: an outline is reduced to its corners,
 * recognised as a rectangle, an L or just a bounding box, and formatted for the fields. The other
 * runs back: texts are parsed and checked into dimensions, and these build an outline unless the
 * floor's own one still fits them. Both paths rely on the same shape recognition and tolerance, so
 * a change to either affects whether an unedited floor keeps its points. Bad input is reported by
 * exceptions whose messages name the field.
 */
#include "BuildingRules.h"

#include "model/Bounds.h"

#include "geometry/FloorOutline.h"
#include "geometry/LayoutGeometry.h"
#include "model/NumberText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace {

std::string format(const char* pattern, double value)
{
    // Large enough for any finite double under "%f", which needs up to 309 digits before the
    // point; snprintf would cut anything longer instead of overrunning.
    char text[512];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// "Outer wall thickness: " names the field as "Outer wall thickness".
std::string fieldName(const std::string& label)
{
    std::string name = label;
    while (!name.empty() && (name.back() == ' ' || name.back() == ':'))
        name.pop_back();
    return name;
}

double polygonArea(const std::vector<Vec2>& contour)
{
    // An empty contour counts as area 0 without a Polygon being built from it.
    return contour.empty() ? 0.0 : Polygon(contour).getArea();
}

// Points closer than this, in metres, are one; the fields show micrometres.
constexpr double kSamePoint = 1e-6;

// The bound is inclusive, and a NaN on either side makes the comparison false, so it matches
// nothing.
bool near(double a, double b)
{
    return std::fabs(a - b) <= kSamePoint;
}

bool near(const Vec2& a, const Vec2& b)
{
    return near(a.x, b.x) && near(a.y, b.y);
}

// The outline's corners: without repeated points, and without points that
// lie on the straight way between their neighbours.
std::vector<Vec2> cornersOf(const std::vector<Vec2>& contour)
{
    std::vector<Vec2> points;
    for (const Vec2& point : contour)
        if (points.empty() || !near(points.back(), point))
            points.push_back(point);
    // A contour may repeat its first point at the end to close itself; that copy goes, but one
    // point is always left.
    while (points.size() > 1 && near(points.front(), points.back()))
        points.pop_back();
    // After an erase the next point slides into index i, so i only advances when a point is kept.
    // Indices wrap around, so the first and last points are tested too, and reduction stops at
    // three points.
    for (std::size_t i = 0; points.size() > 3 && i < points.size();) {
        const std::size_t n = points.size();
        const Vec2& a = points[(i + n - 1) % n];
        const Vec2& b = points[i];
        const Vec2& c = points[(i + 1) % n];
        const Vec2 in{b.x - a.x, b.y - a.y};
        const Vec2 out{c.x - b.x, c.y - b.y};
        const double cross = in.x * out.y - in.y * out.x;
        const double along = in.x * out.x + in.y * out.y;
        // The cross product is compared with a tolerance scaled by the two edge lengths, so long
        // edges are not judged more strictly than short ones. For (0,0), (5,0), (10,0) the cross
        // is 0 and along is 25, so the middle point goes. At a right angle along is 0 and the
        // point stays, as does the tip of a spike that doubles back, where along is negative.
        if (along > 0.0 && std::fabs(cross) <= kSamePoint * (std::hypot(in.x, in.y) + std::hypot(out.x, out.y)))
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    return points;
}

// Whether `corners` are the points of `outline` moved by `origin`, in any
// order.
bool samePoints(const std::vector<Vec2>& corners, const std::vector<Vec2>& outline, Vec2 origin)
{
    // Without equal counts, extra corners would go unnoticed, because only the outline's points
    // are looked up below.
    if (corners.size() != outline.size())
        return false;
    return std::all_of(outline.begin(), outline.end(), [&](const Vec2& point) {
        const Vec2 moved{point.x + origin.x, point.y + origin.y};
        return std::any_of(corners.begin(), corners.end(), [&](const Vec2& c) { return near(c, moved); });
    });
}

// The L the six corners make, if they make one the page could have made.
std::optional<FloorShape> lShapeOf(const std::vector<Vec2>& corners, const FloorShape& box)
{
    // Worked example: a 10 x 8 box at (2,1) has its high corner at (12,9). If that corner is
    // absent and the inner corner is (9,7), the result is "Top-Right" with a notch 3 long and 2
    // wide. Top means the larger y.
    const Vec2 low = box.origin;
    const Vec2 high{low.x + box.length, low.y + box.width};
    const std::pair<const char*, Vec2> boxCorners[] = {
        {"Top-Left", {low.x, high.y}},
        {"Top-Right", high},
        {"Bottom-Left", low},
        {"Bottom-Right", {high.x, low.y}},
    };
    const auto isCorner = [&](const Vec2& point) {
        return std::any_of(corners.begin(), corners.end(), [&](const Vec2& c) { return near(c, point); });
    };
    // Takes the first absent box corner; an outline lacking several is left for the comparison at
    // the end to reject.
    const auto missing = std::find_if(std::begin(boxCorners), std::end(boxCorners),
                                      [&](const auto& named) { return !isCorner(named.second); });
    // The inner corner of the notch lies off the box's sides.
    const auto inner = std::find_if(corners.begin(), corners.end(), [&](const Vec2& c) {
        return !near(c.x, low.x) && !near(c.x, high.x) && !near(c.y, low.y) && !near(c.y, high.y);
    });
    if (missing == std::end(boxCorners) || inner == corners.end())
        return std::nullopt;
    FloorShape shape = box;
    shape.lShape = true;
    shape.corner = missing->first;
    shape.cornerLength = std::fabs(missing->second.x - inner->x);
    shape.cornerWidth = std::fabs(missing->second.y - inner->y);
    // Finding an absent corner and an inner point does not prove an L, since other points may be
    // off. Rebuilding the L from the derived sizes and comparing all points does; the built
    // outline is relative to the origin, hence the shift in samePoints.
    const auto outline =
        makeLShapeContour(shape.length, shape.width, shape.corner, shape.cornerLength, shape.cornerWidth);
    if (!samePoints(corners, outline, shape.origin))
        return std::nullopt;
    return shape;
}

} // namespace

std::string formatTwoDecimals(double value)
{
    return format("%.2f", value);
}

// Rounding to six decimals moves a value by at most half a micrometre, within kSamePoint, which
// lets updatedOutline recognise a dimension read back from its field as unchanged.
std::string formatSixDecimals(double value)
{
    return format("%f", value);
}

FloorRow floorRow(const bg::Floor& floor, const BuildingParameters& parameters)
{
    // An outline with fewer than two points has no extents and shows as 0.00.
    double length = 0.0;
    double width = 0.0;
    if (floor.contour.size() >= 2) {
        const BoundingBox box = boundingBox(floor.contour);
        length = box.max.x - box.min.x;
        width = box.max.y - box.min.y;
    }
    const double gross = polygonArea(floor.contour);
    // For a 10 x 8 floor with 0.3 walls the inset is 9.4 x 7.4, so the row shows gross 80.00 and
    // net 69.56.
    const double net = floor.contour.empty() ? 0.0
                                             : polygonArea(insetPolygon(floor.contour, parameters.outerWallStrength));
    return {std::to_string(floor.level), formatTwoDecimals(length), formatTwoDecimals(width),
            formatTwoDecimals(gross),    formatTwoDecimals(net),    formatTwoDecimals(floor.elevation)};
}

std::vector<std::shared_ptr<bg::Floor>> floorsInTableOrder(const bg::Building& building)
{
    std::vector<std::shared_ptr<bg::Floor>> ordered(building.floors.begin(), building.floors.end());
    // Sorts a copy of the pointers, so the building's own list keeps its order; the stable sort
    // keeps floors of one level in that order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a->level > b->level; });
    return ordered;
}

const std::vector<ParameterField>& parameterFields()
{
    // Texts are matched to these entries by position, so reordering them changes which text goes
    // to which parameter. The member pointers let a single loop check and store all of them.
    static const std::vector<ParameterField> fields = {
        {20059, "Base slab thickness: ", &BuildingParameters::baseSlabStrength},
        {20060, "Floor slab thickness: ", &BuildingParameters::floorSlabStrength},
        {20061, "Roof slab thickness: ", &BuildingParameters::roofSlab},
        {20062, "Outer wall thickness: ", &BuildingParameters::outerWallStrength},
        {20063, "Inner wall thickness: ", &BuildingParameters::innerWallStrength},
        {20064, "Door width: ", &BuildingParameters::doorWidth},
        {20065, "Door height: ", &BuildingParameters::doorHeight},
        {20067, "Sill height: ", &BuildingParameters::cillHeight},
        {20068, "Window height: ", &BuildingParameters::windowHeight},
    };
    return fields;
}

BuildingParameters applyParameterTexts(BuildingParameters parameters, const std::vector<std::string>& texts)
{
    const auto& fields = parameterFields();
    // The loop below indexes texts by field, so a shorter list would be read past its end.
    if (texts.size() != fields.size())
        throw std::invalid_argument("Expected " + std::to_string(fields.size()) + " parameter values, got " +
                                    std::to_string(texts.size()));
    std::vector<double> values;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string name = fieldName(fields[i].label);
        const double value = bg::parseDouble(texts[i], name);
        // A negative or infinite thickness would be taken as real by the
        // space check, the outline inset and the export.
        if (!(value >= 0.0) || !std::isfinite(value))
            throw std::invalid_argument(name + ": \"" + texts[i] + "\" must be a number not below 0");
        // The project file refuses more, and the export would overflow.
        if (!bg::constructionDimensionInRange(value))
            throw std::out_of_range(name + ": \"" + texts[i] + "\" must be at most 1000 metres");
        // Zero passes the check above; parameterInfo decides for which parameters it is still
        // refused.
        if (parameterInfo(fields[i].value).range == ParameterRange::Positive && !(value > 0.0))
            throw std::invalid_argument(name + ": \"" + texts[i] + "\" must be above 0 metres");
        values.push_back(value);
    }
    // Stored only once every text has passed, and into the by-value copy, so a throw leaves the
    // caller's parameters as they were.
    for (std::size_t i = 0; i < fields.size(); ++i)
        parameters.*(fields[i].value) = values[i];
    return parameters;
}

std::optional<FloorShape> shownFloorShape(const std::vector<Vec2>& contour)
{
    if (contour.size() < 2)
        return std::nullopt;
    const BoundingBox box = boundingBox(contour);
    FloorShape shape;
    shape.length = box.max.x - box.min.x;
    shape.width = box.max.y - box.min.y;
    shape.origin = box.min;
    const std::vector<Vec2> corners = cornersOf(contour);
    // Only an outline with exactly six real corners can be an L. Everything else, including a
    // six-cornered outline that is no such L, is described by its bounding box with lShape false
    // and no corner name.
    if (corners.size() == 6)
        if (auto lShape = lShapeOf(corners, shape))
            return lShape;
    return shape;
}

BuildingParameters applyParameterTexts(const bg::Building& building, const std::vector<std::string>& texts)
{
    // Single fields are checked first, so the wall check against the floors runs on a usable
    // thickness. The building itself is not changed; storing the result is up to the caller.
    const BuildingParameters parameters = applyParameterTexts(building.parameters, texts);
    const std::string walls = bg::netFloorProblem(building, parameters.outerWallStrength);
    if (!walls.empty())
        throw std::invalid_argument(walls);
    return parameters;
}

void checkNetFloor(const std::vector<Vec2>& outline, double outerWall)
{
    if (!leavesNetFloor(outline, outerWall))
        throw std::invalid_argument("The floor leaves no room inside its outer walls (" + format("%g", outerWall) +
                                    " m thick, \"Outer wall thickness\"): make it larger");
}

FloorFieldTexts floorFieldTexts(const bg::Floor& floor, const FloorFieldTexts& shown)
{
    // Whether `text` reads as `value` as the field shows it.
    auto says = [](const std::string& text, const std::string& formatted) {
        // Compares numbers, not characters: "15.0" equals "15.000000". A text that does not parse
        // counts as different and is therefore overwritten.
        try {
            return bg::parseDouble(text, "") == bg::parseDouble(formatted, "");
        } catch (const std::exception&) {
            return false;
        }
    };
    auto show = [&](std::string& text, double value) {
        const std::string formatted = formatSixDecimals(value);
        if (!says(text, formatted))
            text = formatted;
    };
    // Starts from the shown texts, so whatever the floor cannot supply stays as it is on the page.
    FloorFieldTexts texts = shown;
    if (const auto shape = shownFloorShape(floor.contour)) {
        show(texts.length, shape->length);
        show(texts.width, shape->width);
        // Set for rectangles too, which clears the box, while the corner name and notch sizes
        // below are only replaced for an L.
        texts.lShape = shape->lShape;
        if (shape->lShape) {
            texts.corner = shape->corner;
            show(texts.cornerLength, shape->cornerLength);
            show(texts.cornerWidth, shape->cornerWidth);
        }
    }
    if (floor.height > 0.0) {
        const std::string height = formatTwoDecimals(floor.height);
        if (!says(texts.height, height))
            texts.height = height;
    }
    return texts;
}

void readFloorFields(const FloorFieldTexts& texts, OutlineSource source, FloorDimensions& dimensions)
{
    // Beyond the bound the outline could not be clipped: such a field is
    // refused like one that is no number, before it or the outline is kept.
    auto read = [](const std::string& text, const char* field) {
        const double value = bg::parseDouble(text, field);
        if (std::fabs(value) > kMaximumExtent)
            throw std::out_of_range(std::string(field) + ": " + text + " is beyond the limit of " +
                                    format("%g", kMaximumExtent) + " m");
        return value;
    };
    // All five are converted whatever the source, so an unreadable corner length stops a rectangle
    // as well. Results are stored one by one: if the width fails, the new length is already in
    // place and the later values are the old ones.
    dimensions.length = read(texts.length, "Maximal length");
    dimensions.width = read(texts.width, "Maximal width");
    dimensions.cornerLength = read(texts.cornerLength, "Corner length");
    dimensions.cornerWidth = read(texts.cornerWidth, "Corner width");
    dimensions.height = read(texts.height, "Floor height");

    // A NaN slips through the extent comparison above but is refused here, because it is not
    // greater than 0.
    auto positive = [](double value) { return value > 0.0 && std::isfinite(value); };
    // A copied outline takes nothing from the length and width fields, so their values are not
    // judged then.
    if (source != OutlineSource::CopyOfCurrent) {
        if (!positive(dimensions.length))
            throw std::invalid_argument("Maximal length: " + texts.length + " is not a length above 0");
        if (!positive(dimensions.width))
            throw std::invalid_argument("Maximal width: " + texts.width + " is not a width above 0");
    }
    // In a 10 x 8 floor a 3 x 2 corner is accepted; a 10 x 2 one is not, as it would take up the
    // whole length.
    if (source == OutlineSource::LShape &&
        !isCornerInside(dimensions.length, dimensions.width, dimensions.cornerLength, dimensions.cornerWidth))
        throw std::invalid_argument("The corner of the L shape must lie inside the floor: corner length above 0 "
                                    "and below the length, corner width above 0 and below the width");
    if (!positive(dimensions.height))
        throw std::invalid_argument("Floor height: " + texts.height + " is not a height above 0");
}

std::vector<Vec2> floorOutline(OutlineSource source, const FloorDimensions& dimensions, const std::string& corner,
                               const bg::Floor& current)
{
    switch (source) {
    case OutlineSource::CopyOfCurrent:
        // The only case that uses the current floor.
        return current.contour;
    case OutlineSource::LShape:
        return makeLShapeContour(dimensions.length, dimensions.width, corner, dimensions.cornerLength,
                                 dimensions.cornerWidth);
    case OutlineSource::Rectangle:
        break;
    }
    return makeRectangleContour(dimensions.length, dimensions.width);
}

std::vector<Vec2> updatedOutline(const bg::Floor& floor, OutlineSource source, const FloorDimensions& dimensions,
                                 const std::string& corner)
{
    const auto shown = shownFloorShape(floor.contour);
    if (source == OutlineSource::CopyOfCurrent)
        return floor.contour;
    const bool lShape = source == OutlineSource::LShape;
    // Example: a trapezoid whose box is 10 x 8 is shown as a 10 x 8 rectangle. With those fields
    // untouched it keeps its slanted points; with the length changed to 12 it becomes a 12 x 8
    // rectangle.
    if (shown && shown->lShape == lShape && near(shown->length, dimensions.length) &&
        near(shown->width, dimensions.width) &&
        (!lShape || (shown->corner == corner && near(shown->cornerLength, dimensions.cornerLength) &&
                     near(shown->cornerWidth, dimensions.cornerWidth))))
        return floor.contour;
    std::vector<Vec2> outline = floorOutline(source, dimensions, corner, floor);
    // The built outline is relative to the origin, so it is moved to the south-west corner of the
    // old box. A floor that had no shape to show has no place to keep, and its outline stays
    // unmoved.
    if (shown)
        for (Vec2& point : outline)
            point = {point.x + shown->origin.x, point.y + shown->origin.y};
    return outline;
}

std::shared_ptr<bg::Floor> addFloorOnTop(bg::Building& building, double height, std::vector<Vec2> contour)
{
    // Widened before adding, since maxLevel + 1 could overflow an int; the level is checked before
    // it is narrowed again. The first floor of an empty building gets level 0.
    const long long level = building.floors.empty() ? 0 : static_cast<long long>(building.maxLevel) + 1;
    bg::checkLevel(level, "New floor");
    auto floor = std::make_shared<bg::Floor>(static_cast<int>(level));
    // Height and outline are set before the floor joins the building, so that the elevations are
    // computed from a complete floor.
    floor->height = height;
    floor->setContour(std::move(contour));
    // addFloor links it onto the top floor and recomputes levels and
    // elevations.
    building.addFloor(floor);
    return floor;
}

std::string removalRefusal(const bg::Building& building, const std::shared_ptr<bg::Floor>& floor)
{
    // The root is refused even when it is the only floor, so removeFloor can fall back to it.
    if (floor == building.root)
        return "This is the root floor, it cannot be removed.";
    // Only a floor with live neighbours on both sides is refused; one at either end of the stack
    // may go.
    if (!floor->upper.expired() && !floor->lower.expired())
        return "This floor is between two others, it cannot be removed.";
    return {};
}

std::shared_ptr<bg::Floor> removeFloor(bg::Building& building, const std::shared_ptr<bg::Floor>& floor)
{
    // The neighbours are only cut loose, not joined to each other, so the caller must first have
    // ruled out a floor between two others with removalRefusal.
    if (auto upper = floor->upper.lock())
        upper->lower.reset();
    if (auto lower = floor->lower.lock())
        lower->upper.reset();
    // Locked before the erase, so the floor handed back is held by a strong pointer.
    std::shared_ptr<bg::Floor> parent = floor->parent.lock();
    auto& floors = building.floors;
    const auto found = std::find(floors.begin(), floors.end(), floor);
    if (found != floors.end())
        floors.erase(found);
    // Runs after the unlinking and the erase, so that the removed floor no longer counts in the
    // new levels and elevations.
    building.updateLevels();
    building.updateElevations();
    return parent ? parent : building.root;
}
