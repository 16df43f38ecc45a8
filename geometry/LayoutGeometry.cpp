/*
 * Computes the plan geometry of rooms and walls, partly with plain interval arithmetic and partly
 * with Clipper2 polygon clipping. Room sides are grouped into lines, merged and cut at crossings
 * to give wall centre lines; these can then be trimmed to the floor contour as pieces with a
 * thickness, and such pieces can be joined where they leave gaps that are too narrow. Other
 * functions inset polygons, place doors and clip rooms against the band of the outer wall. Inputs
 * to the clipping are range-checked first, and clipping errors are turned into GeometryError. Most
 * of the wall code assumes axis-parallel segments and treats a segment as running along either x
 * or y.
 */
#include "geometry/LayoutGeometry.h"

#include <clipper2/clipper.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace {

Clipper2Lib::PathD toPath(const std::vector<Vec2>& points)
{
    Clipper2Lib::PathD path;
    path.reserve(points.size());
    for (const Vec2& p : points)
        path.emplace_back(p.x, p.y);
    return path;
}

std::vector<Vec2> toPoints(const Clipper2Lib::PathD& path)
{
    std::vector<Vec2> points;
    points.reserve(path.size());
    for (const Clipper2Lib::PointD& p : path)
        points.emplace_back(p.x, p.y);
    return points;
}

void checkDistance(double d, const char* what)
{
    // The condition is negated on purpose: NaN fails every comparison, so it is refused together
    // with infinities and values that are too large. Rewriting it as a plain "greater than" would
    // let NaN through.
    if (!(std::fabs(d) <= kClippableCoordinate))
        throw GeometryError(std::string("The ") + what + " is not a finite number within " +
                            std::to_string(static_cast<long long>(kClippableCoordinate)) + " m.");
}

} // namespace

// Clipper2 scales coordinates by a power of ten or more into 64-bit integers, so large values
// would leave its range. Call this before any point reaches the clipping; like checkDistance it
// also refuses NaN.
void checkClippable(const std::vector<Vec2>& points, const char* what)
{
    for (const Vec2& p : points)
        if (!(std::fabs(p.x) <= kClippableCoordinate && std::fabs(p.y) <= kClippableCoordinate))
            throw GeometryError(std::string("The ") + what +
                                " has a point whose coordinates are not finite numbers within " +
                                std::to_string(static_cast<long long>(kClippableCoordinate)) + " m.");
}

// Must be called from inside a catch block, because the bare throw needs a current exception and
// ends the program without one. Exceptions other than Clipper2's pass through unchanged.
void rethrowClipperError()
{
    try {
        throw;
    } catch (const Clipper2Lib::Clipper2Exception& error) {
        throw GeometryError(std::string("The clipping of a polygon failed: ") + error.what() + ".");
    }
}

std::vector<Vec2> insetPolygon(std::vector<Vec2> points, double d)
{
    checkClippable(points, "polygon to inset");
    checkDistance(d, "inset distance");
    const Clipper2Lib::PathsD paths{toPath(points)};
    // The distance is negated after taking its magnitude, so the polygon shrinks whatever sign the
    // caller gives. The 2.0 is the miter limit and the 6 the number of decimals kept.
    const Clipper2Lib::PathsD result = clipSafely([&] {
        return Clipper2Lib::InflatePaths(paths, -std::fabs(d), Clipper2Lib::JoinType::Miter,
                                         Clipper2Lib::EndType::Polygon, 2.0, 6, 0.0);
    });
    // An inset that swallows the whole polygon leaves no path, and the caller gets an empty
    // outline rather than an error.
    if (result.empty())
        return {};
    return toPoints(result.front());
}

// Works on one coordinate along the segment and puts the fixed one back at the end. For a segment
// from (0, 0) to (10, 0) with cuts 2..3 and 5..6 the result is 0..2, 3..5 and 6..10, all at y = 0.
std::vector<Segment> subtractSegments(Segment segment, std::vector<Segment> cuts)
{
    if (cuts.empty())
        return {segment};

    const Vec2 direction = Vec2::normalized(Vec2::minus(segment[1], segment[0]));
    const bool alongY = std::fabs(direction.x) < 1e-6;

    // c is the coordinate shared by the whole segment; s and e are its ends along the running
    // axis. The cuts are read along that same axis only, so their position across it plays no
    // part.
    const double c = alongY ? segment[0].x : segment[0].y;
    const double s = alongY ? segment[0].y : segment[0].x;
    const double e = alongY ? segment[1].y : segment[1].x;

    std::vector<Interval> intervals;
    intervals.reserve(cuts.size());
    for (const Segment& cut : cuts) {
        const double a = alongY ? cut[0].y : cut[0].x;
        const double b = alongY ? cut[1].y : cut[1].x;
        intervals.push_back({std::min(a, b), std::max(a, b)});
    }
    // The merge below compares each interval with the last merged one only, which is enough just
    // because they are sorted by start.
    std::sort(intervals.begin(), intervals.end(),
              [](const Interval& l, const Interval& r) { return l.first < r.first; });

    // Overlapping (or touching) cuts are merged first, so that no stretch
    // between two cuts is inverted or empty.
    std::vector<Interval> merged;
    // The maximum matters when one cut lies within another: after 1..5, the cut 2..3 must leave
    // the end at 5.
    for (const Interval& interval : intervals) {
        if (!merged.empty() && interval.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, interval.second);
        else
            merged.push_back(interval);
    }

    const double lo = std::min(s, e);
    const double hi = std::max(s, e);
    // A segment that no cut reaches comes back as given, with its own direction. Pieces built
    // further down run from the smaller coordinate to the larger instead.
    if (lo >= merged.back().second || hi <= merged.front().first)
        return {segment};

    std::vector<Interval> pieces;
    if (lo < merged.front().first)
        pieces.push_back({lo, merged.front().first});
    for (size_t i = 0; i + 1 < merged.size(); ++i)
        pieces.push_back({merged[i].second, merged[i + 1].first});
    if (hi > merged.back().second)
        pieces.push_back({merged.back().second, hi});

    std::vector<Segment> result;
    result.reserve(pieces.size());
    for (const Interval& piece : pieces) {
        if (alongY)
            result.push_back({Vec2(c, piece.first), Vec2(c, piece.second)});
        else
            result.push_back({Vec2(piece.first, c), Vec2(piece.second, c)});
    }
    return result;
}

// Keeps a point only when its two neighbours differ in both x and y, which is the mark of a corner
// in a rectilinear outline. In (0, 0), (2, 0), (4, 0) the middle point goes, since both neighbours
// have y = 0. The comparison is exact, and the neighbours are taken from the input, not from the
// points kept so far.
std::vector<Vec2> removeCollinearPoints(std::vector<Vec2> points)
{
    std::vector<Vec2> kept;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2& prev = points[i == 0 ? n - 1 : i - 1];
        const Vec2& next = points[i + 1 == n ? 0 : i + 1];
        if (prev.x != next.x && prev.y != next.y)
            kept.push_back(points[i]);
    }
    return kept;
}

// Finds the start of a door centred on the stretch of wall two rooms share, and returns true when
// that wall runs along x. The door point is the end with the smaller coordinate along the wall, on
// the edge of the lower or western room.
bool computeDoorPosition(Vec2& door, const RoomRect& a, const RoomRect& b, double t,
                         double doorWidth)
{
    const double lA = a.size.x, wA = a.size.y;
    const double lB = b.size.x, wB = b.size.y;
    const double centreAx = a.position.x + lA / 2, centreAy = a.position.y + wA / 2;
    const double centreBx = b.position.x + lB / 2, centreBy = b.position.y + wB / 2;

    // Measures how far the distance between the rooms along each axis is from one wall thickness;
    // the axis with the smaller error is the one the wall separates. For 4 x 3 rooms at (0, 0) and
    // (0, 3.1) with t = 0.1, gx is 4.1 and gy is 0, so they lie one above the other.
    const double gx = std::fabs(std::fabs(centreAx - centreBx) - t - lA / 2 - lB / 2);
    const double gy = std::fabs(std::fabs(centreAy - centreBy) - t - wA / 2 - wB / 2);

    if (gx > gy) {
        // One above the other: the shared wall runs along x.
        const RoomRect& lower = b.position.y > a.position.y ? a : b;
        const double from = std::max(a.position.x, b.position.x);
        const double to = std::min(a.position.x + lA, b.position.x + lB);
        // In the example above the shared stretch is 0..4, so a door 0.9 wide starts at x = 1.55
        // and y = 3.
        door.x = (from + to) / 2 - doorWidth / 2;
        door.y = lower.position.y + lower.size.y;
        return true;
    }
    // Side by side: the shared wall runs along y.
    const RoomRect& western = b.position.x > a.position.x ? a : b;
    const double from = std::max(a.position.y, b.position.y);
    const double to = std::min(a.position.y + wA, b.position.y + wB);
    door.x = western.position.x + western.size.x;
    door.y = (from + to) / 2 - doorWidth / 2;
    return false;
}

// Joins intervals that overlap or come within the tolerance of each other, in repeated passes
// until one pass changes nothing. The result is not sorted. Each interval must have its smaller
// end first.
std::vector<Interval> mergeLineIntervals(std::vector<Interval> intervals)
{
    for (;;) {
        const size_t n = intervals.size();
        std::vector<bool> absorbed(n, false);
        std::vector<Interval> next;
        bool mergedAny = false;
        for (size_t i = 0; i < n; ++i) {
            if (absorbed[i])
                continue;
            const double a1 = intervals[i].first, b1 = intervals[i].second;
            bool overlapped = false;
            // Compares against the interval as it was at the start of the pass, not as grown so
            // far, so chains need further passes. With 0..2, 1..4 and 3..6 and a small tolerance,
            // the first pass gives 0..4 and 3..6, the second 0..6, and the third finds nothing to
            // join.
            for (size_t j = i + 1; j < n; ++j) {
                const double a2 = intervals[j].first, b2 = intervals[j].second;
                if (a1 - b2 <= kWallTolerance && a2 - b1 <= kWallTolerance) {
                    next.push_back({std::min(a1, a2), std::max(b1, b2)});
                    absorbed[j] = true;
                    overlapped = true;
                }
            }
            if (!overlapped)
                next.push_back(intervals[i]);
            else
                mergedAny = true;
        }
        if (!mergedAny)
            return intervals;
        intervals = std::move(next);
    }
}

namespace {

// Room sides lying on one line: key is the coordinate they share, y for sides along x and x for
// sides along y, and the intervals run along the line.
struct Line {
    double key;
    std::vector<Interval> intervals;
};

// Appends the interval to the first line whose key lies within the
// tolerance of `key`, or to a new line.
void addToLines(std::vector<Line>& lines, double key, Interval interval)
{
    for (Line& line : lines) {
        // The key stays that of the first side on the line and is not averaged, so later sides
        // move onto the first one's coordinate.
        if (std::fabs(line.key - key) < kWallTolerance) {
            line.intervals.push_back(interval);
            return;
        }
    }
    lines.push_back({key, {interval}});
}

// The test against zero is exact: a side that leans even slightly away from the y direction counts
// as running along x. Sides along y therefore need equal x values at both ends.
bool runsAlongX(const Vec2& from, const Vec2& to)
{
    return Vec2::abs(Vec2::normalized(Vec2::minus(to, from))).x != 0.0;
}

// The tolerance applies across the edge and also beyond both of its ends, so a point just past a
// corner still counts as on the edge.
bool edgeHolds(const Segment& edge, const Vec2& p)
{
    const double eps = kWallTolerance;
    if (runsAlongX(edge[0], edge[1])) {
        return std::fabs(edge[0].y - p.y) < eps &&
               p.x >= std::min(edge[0].x, edge[1].x) - eps &&
               p.x <= std::max(edge[0].x, edge[1].x) + eps;
    }
    return std::fabs(edge[0].x - p.x) < eps &&
           p.y >= std::min(edge[0].y, edge[1].y) - eps &&
           p.y <= std::max(edge[0].y, edge[1].y) + eps;
}

bool onOutline(const std::vector<Segment>& edges, const Vec2& p)
{
    for (const Segment& edge : edges)
        if (edgeHolds(edge, p))
            return true;
    return false;
}

// The room sides grouped into lines: sides along x by their y, sides along y
// by their x, each as an interval along its line.
void groupIntoLines(const std::vector<Segment>& segments, std::vector<Line>& linesX, std::vector<Line>& linesY)
{
    for (const Segment& segment : segments) {
        const Vec2& p = segment[0];
        const Vec2& q = segment[1];
        if (runsAlongX(p, q))
            addToLines(linesX, p.y, {std::min(p.x, q.x), std::max(p.x, q.x)});
        else
            addToLines(linesY, p.x, {std::min(p.y, q.y), std::max(p.y, q.y)});
    }
}

// One wall per merged interval of every line, line by line.
std::vector<Segment> mergedWalls(std::vector<Line> lines, bool alongX)
{
    // Walls come out with the smaller coordinate first, which lengthenFreeEnds and cutAtCrossings
    // rely on when they take end 0 as the low one.
    std::vector<Segment> walls;
    for (Line& line : lines)
        line.intervals = mergeLineIntervals(std::move(line.intervals));
    for (const Line& line : lines) {
        for (const Interval& interval : line.intervals) {
            if (alongX)
                walls.push_back({Vec2(interval.first, line.key), Vec2(interval.second, line.key)});
            else
                walls.push_back({Vec2(line.key, interval.first), Vec2(line.key, interval.second)});
        }
    }
    return walls;
}

// The modulo closes the outline from the last point back to the first. An empty contour gives no
// edges, and then every x-wall end counts as free.
std::vector<Segment> outlineEdges(const std::vector<Vec2>& contour)
{
    std::vector<Segment> edges;
    for (size_t i = 0; i < contour.size(); ++i)
        edges.push_back({contour[i], contour[(i + 1) % contour.size()]});
    return edges;
}

// An x-wall end that stands free of the outline reaches half a wall further,
// to the middle of the y-wall it meets.
void lengthenFreeEnds(std::vector<Segment>& wallsX, const std::vector<Segment>& edges, double t)
{
    // A wall from x = 1 to x = 4 with t = 0.1 and both ends free becomes 0.95..4.05, filling the
    // corner with the y-wall at each end.
    for (Segment& wall : wallsX) {
        if (!onOutline(edges, wall[0]))
            wall[0].x -= t / 2;
        if (!onOutline(edges, wall[1]))
            wall[1].x += t / 2;
    }
}

// The pieces of a y-wall that the x-walls crossing it leave, each crossing
// taking one wall thickness.
void cutAtCrossings(const Segment& wall, const std::vector<Segment>& wallsX, double t, std::vector<Segment>& result)
{
    const double eps = kWallTolerance;
    const double x = wall[0].x;
    const double lo = std::min(wall[0].y, wall[1].y);
    const double hi = std::max(wall[0].y, wall[1].y);
    std::vector<Segment> cuts;
    for (const Segment& crossing : wallsX) {
        const double y = crossing[0].y;
        // The tolerance also lets in x-walls that only meet an end of this wall, so a T-junction
        // shortens it by half a thickness. A wall from y = 0 to 6 crossed at y = 3 with t = 0.1
        // leaves 0..2.95 and 3.05..6.
        if (y >= lo - eps && y <= hi + eps && x >= crossing[0].x - eps && x <= crossing[1].x + eps)
            cuts.push_back({Vec2(x, y - t / 2), Vec2(x, y + t / 2)});
    }
    if (cuts.empty()) {
        // Nothing crosses it: one wall from end to end, as it came.
        result.push_back(wall);
        return;
    }
    for (Segment& piece : subtractSegments(wall, cuts))
        result.push_back(std::move(piece));
}

} // namespace

// Turns room sides into wall centre lines, where the walls along x run through and those along y
// are cut. The x-walls have to be lengthened before the cutting, since a crossing is recognised by
// their final reach. t is only read, although it is passed by reference.
std::vector<Segment> buildInteriorWalls(std::vector<Segment> segments, std::vector<Vec2> contour, double& t)
{
    std::vector<Line> linesX, linesY;
    groupIntoLines(segments, linesX, linesY);
    std::vector<Segment> wallsX = mergedWalls(std::move(linesX), true);
    const std::vector<Segment> wallsY = mergedWalls(std::move(linesY), false);
    lengthenFreeEnds(wallsX, outlineEdges(contour), t);

    // The y-wall pieces first, then the x-walls.
    std::vector<Segment> result;
    for (const Segment& wall : wallsY)
        cutAtCrossings(wall, wallsX, t, result);
    result.insert(result.end(), wallsX.begin(), wallsX.end());
    return result;
}

namespace {

// The pieces of a rectilinear region cut along x (alongX) or y into
// rectangles: the region is sliced at every vertex coordinate along the
// wall, each slice gives the intervals across it, and neighbouring slices
// with the same interval join.
std::vector<WallPiece> rectanglesAlong(const Clipper2Lib::PathsD& region, bool alongX,
                                       const std::vector<double>& exact)
{
    // The clipping rounds to 1e-8: a coordinate that came in exactly goes
    // out exactly.
    auto snap = [&exact](double v) {
        for (const double e : exact)
            if (std::fabs(v - e) < 1e-6)
                return e;
        return v;
    };
    // These two accessors let one sweep serve both directions; nothing below them refers to x or y
    // until the pieces are built.
    auto along = [alongX](const Clipper2Lib::PointD& p) { return alongX ? p.x : p.y; };
    auto across = [alongX](const Clipper2Lib::PointD& p) { return alongX ? p.y : p.x; };
    std::vector<double> cuts;
    for (const Clipper2Lib::PathD& path : region)
        for (const Clipper2Lib::PointD& p : path)
            cuts.push_back(along(p));
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end(), [](double a, double b) { return b - a < 1e-9; }), cuts.end());
    // A rectangle still growing during the sweep: from and to along the wall, low and high across
    // it.
    struct Open {
        double from, to, low, high;
    };
    std::vector<Open> open, done;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        // Sampling halfway between two cuts keeps the sample line off the vertices, so every edge
        // either clearly crosses it or does not. Edges at right angles to the wall have both ends
        // on one side and drop out, which also rules out a division by zero below.
        const double middle = (cuts[k] + cuts[k + 1]) / 2.0;
        std::vector<double> crossings;
        for (const Clipper2Lib::PathD& path : region)
            for (std::size_t i = 0; i < path.size(); ++i) {
                const Clipper2Lib::PointD& p = path[i];
                const Clipper2Lib::PointD& q = path[(i + 1) % path.size()];
                if ((along(p) - middle) * (along(q) - middle) < 0.0)
                    crossings.push_back(across(p) + (across(q) - across(p)) * (middle - along(p)) / (along(q) - along(p)));
            }
        // Sorted crossings alternate between entering and leaving the region, so they are taken in
        // pairs: 0, 1, 2, 3 means material at 0..1 and 2..3, with a gap between.
        std::sort(crossings.begin(), crossings.end());
        std::vector<Open> next;
        // For the region (0, 0), (4, 0), (4, 1), (2, 1), (2, 2), (0, 2) cut along x, the slice
        // 0..2 gives the interval 0..2 and the slice 2..4 gives 0..1. The intervals differ, so two
        // rectangles come out.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const double low = crossings[i], high = crossings[i + 1];
            bool joined = false;
            for (Open& piece : open)
                if (!joined && piece.to == cuts[k] && std::fabs(piece.low - low) < 1e-9 &&
                    std::fabs(piece.high - high) < 1e-9) {
                    piece.to = cuts[k + 1];
                    next.push_back(piece);
                    piece.to = -1e300; // taken over by `next`
                    joined = true;
                }
            if (!joined)
                next.push_back({cuts[k], cuts[k + 1], low, high});
        }
        // Pieces that no interval of this slice continued have reached their full length.
        for (const Open& piece : open)
            if (piece.to != -1e300)
                done.push_back(piece);
        open = std::move(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    std::vector<WallPiece> pieces;
    for (Open piece : done) {
        piece.from = snap(piece.from);
        piece.to = snap(piece.to);
        piece.low = snap(piece.low);
        piece.high = snap(piece.high);
        // Measured after snapping, so slivers under a millimetre in either direction vanish here
        // instead of becoming walls.
        if (piece.to - piece.from < 1e-3 || piece.high - piece.low < 1e-3)
            continue;
        const double middle = (piece.low + piece.high) / 2.0;
        const Segment line = alongX ? Segment{Vec2(piece.from, middle), Vec2(piece.to, middle)}
                                    : Segment{Vec2(middle, piece.from), Vec2(middle, piece.to)};
        pieces.push_back({line, piece.high - piece.low});
    }
    return pieces;
}

} // namespace

// Cuts every wall to the part inside the contour and not already covered by an earlier wall, so
// the order of walls decides who owns a crossing. A wall may come back whole, in several pieces,
// with a smaller thickness, or not at all.
std::vector<WallPiece> trimInteriorWalls(const std::vector<Segment>& walls, const std::vector<Vec2>& contour, double t)
{
    checkClippable(contour, "floor contour");
    checkDistance(t, "inner wall thickness");
    const Clipper2Lib::PathsD outline{toPath(contour)};
    Clipper2Lib::PathsD kept;
    std::vector<WallPiece> result;
    for (const Segment& wall : walls) {
        checkClippable(wall, "interior wall");
        const bool alongX = runsAlongX(wall[0], wall[1]);
        const double lo = alongX ? std::min(wall[0].x, wall[1].x) : std::min(wall[0].y, wall[1].y);
        const double hi = alongX ? std::max(wall[0].x, wall[1].x) : std::max(wall[0].y, wall[1].y);
        const double key = alongX ? wall[0].y : wall[0].x;
        const Clipper2Lib::PathD rectangle =
            alongX ? Clipper2Lib::PathD{{lo, key - t / 2}, {hi, key - t / 2}, {hi, key + t / 2}, {lo, key + t / 2}}
                   : Clipper2Lib::PathD{{key - t / 2, lo}, {key + t / 2, lo}, {key + t / 2, hi}, {key - t / 2, hi}};
        // The Difference against the area already kept stops two walls from covering the same
        // spot. The 8 is the number of decimals the clipping works to.
        const Clipper2Lib::PathsD region = clipSafely([&] {
            Clipper2Lib::PathsD inside = Clipper2Lib::Intersect({rectangle}, outline, Clipper2Lib::FillRule::NonZero, 8);
            if (kept.empty())
                return inside;
            return Clipper2Lib::Difference(inside, kept, Clipper2Lib::FillRule::NonZero, 8);
        });
        // Clipper2's areas are signed and holes count against their outer path, so the sum is the
        // net area. It is compared with length times t: a 4 m wall at t = 0.1 is untouched when
        // the area is within 4e-6 of 0.4.
        double area = 0.0;
        for (const Clipper2Lib::PathD& path : region)
            area += Clipper2Lib::Area(path);
        // Updated before the early continue below, so that untouched walls also block the walls
        // after them.
        kept.insert(kept.end(), region.begin(), region.end());
        kept = clipSafely([&] { return Clipper2Lib::Union(kept, Clipper2Lib::FillRule::NonZero, 8); });
        // Untouched: the wall as it came, free of the clipping's rounding.
        if (std::fabs(std::fabs(area) - (hi - lo) * t) < 1e-6 * std::max(1.0, hi - lo) && region.size() == 1) {
            result.push_back({wall, t});
            continue;
        }
        std::vector<double> exact{lo, hi, key - t / 2, key + t / 2};
        for (const Vec2& p : contour)
            exact.push_back(alongX ? p.y : p.x);
        for (WallPiece& piece : rectanglesAlong(region, alongX, exact))
            result.push_back(std::move(piece));
    }
    return result;
}

namespace {

// A wall piece as a box: along its line from a0 to a1, across it from c0 to
// c1.
struct WallBox {
    bool alongX;
    double a0, a1, c0, c1;
};

// Spreads the thickness evenly to both sides of the centre line. pieceOfBox is the inverse up to
// rounding.
WallBox boxOfPiece(const WallPiece& piece)
{
    const bool alongX = runsAlongX(piece.line[0], piece.line[1]);
    const double a0 = alongX ? std::min(piece.line[0].x, piece.line[1].x) : std::min(piece.line[0].y, piece.line[1].y);
    const double a1 = alongX ? std::max(piece.line[0].x, piece.line[1].x) : std::max(piece.line[0].y, piece.line[1].y);
    const double key = alongX ? piece.line[0].y : piece.line[0].x;
    return {alongX, a0, a1, key - piece.thickness / 2.0, key + piece.thickness / 2.0};
}

WallPiece pieceOfBox(const WallBox& box)
{
    const double key = (box.c0 + box.c1) / 2.0;
    const Segment line = box.alongX ? Segment{Vec2(box.a0, key), Vec2(box.a1, key)}
                                    : Segment{Vec2(key, box.a0), Vec2(key, box.a1)};
    return {line, box.c1 - box.c0};
}

// The box in plan coordinates: x from, x to, y from, y to.
std::array<double, 4> planOf(const WallBox& box)
{
    // Boxes along x and along y use different axes for a and c, so they can only be compared in
    // this common form.
    return box.alongX ? std::array<double, 4>{box.a0, box.a1, box.c0, box.c1}
                      : std::array<double, 4>{box.c0, box.c1, box.a0, box.a1};
}

// Pieces under a millimetre, as trimInteriorWalls drops them.
bool tooSmall(const WallBox& box)
{
    return box.a1 - box.a0 < 1e-3 || box.c1 - box.c0 < 1e-3;
}

// What of the box `from` lies outside `cut`, as boxes along the same line.
std::vector<WallBox> boxMinus(const WallBox& from, const WallBox& cut)
{
    // A box 0..10 long and 0..0.1 across, cut by one covering x from 4 to 5 over its full width,
    // leaves 0..4 and 5..10. The two side strips have no width and are dropped.
    const auto f = planOf(from), c = planOf(cut);
    const double x0 = std::max(f[0], c[0]), x1 = std::min(f[1], c[1]);
    const double y0 = std::max(f[2], c[2]), y1 = std::min(f[3], c[3]);
    if (x1 - x0 <= 1e-9 || y1 - y0 <= 1e-9)
        return {from};
    // The common part in the piece's own terms.
    const double a0 = from.alongX ? x0 : y0, a1 = from.alongX ? x1 : y1;
    const double c0 = from.alongX ? y0 : x0, c1 = from.alongX ? y1 : x1;
    std::vector<WallBox> rest;
    // Two end parts in full thickness, then the strips on either side of the cut over its length
    // only, so the parts never overlap each other. A box wholly covered leaves nothing.
    const WallBox parts[] = {{from.alongX, from.a0, a0, from.c0, from.c1},
                             {from.alongX, a1, from.a1, from.c0, from.c1},
                             {from.alongX, a0, a1, from.c0, c0},
                             {from.alongX, a0, a1, c1, from.c1}};
    for (const WallBox& part : parts)
        if (!tooSmall(part))
            rest.push_back(part);
    return rest;
}

} // namespace

// Joins parallel walls whose gap is narrower than minimum, thin walls that touch a neighbour, and
// walls that leave a narrow gap to the contour. Walls still thinner than minimum afterwards go to
// thin and are left out of the result; joined ones are in both the result and merged. Both output
// lists are appended to, not cleared.
std::vector<WallPiece> mergeThinWalls(std::vector<WallPiece> walls, const std::vector<Vec2>& contour, double minimum,
                                      std::vector<WallPiece>& merged, std::vector<WallPiece>& thin)
{
    // The contour's axis-parallel edges as lines with the side the floor
    // lies on: +1 towards larger coordinates across the edge, -1 towards
    // smaller.
    struct Face {
        bool alongX;
        double line, from, to;
        int inside;
    };
    std::vector<Face> faces;
    // Reverses the sides for a clockwise contour. Walked counter-clockwise, an edge going east has
    // the floor towards larger y (+1), and one going north has it towards smaller x (-1).
    const int turn = twiceSignedArea(contour) > 0.0 ? 1 : -1;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const Vec2& a = contour[i];
        const Vec2& b = contour[(i + 1) % contour.size()];
        // Counter-clockwise, the floor lies left of every edge.
        if (std::fabs(a.y - b.y) < 1e-9 && a.x != b.x)
            faces.push_back({true, a.y, std::min(a.x, b.x), std::max(a.x, b.x), (b.x > a.x ? 1 : -1) * turn});
        else if (std::fabs(a.x - b.x) < 1e-9 && a.y != b.y)
            faces.push_back({false, a.x, std::min(a.y, b.y), std::max(a.y, b.y), (b.y > a.y ? -1 : 1) * turn});
    }

    const double eps = 1e-9;
    struct Item {
        WallBox box;
        std::optional<WallPiece> untouched; // the wall as it came, free of rounding
        bool merged = false;
    };
    std::vector<Item> items;
    for (const WallPiece& wall : walls)
        items.push_back({boxOfPiece(wall), wall, false});
    // The small margin keeps a wall of exactly the minimum thickness from counting as thin through
    // rounding.
    auto thinBox = [&](const WallBox& box) { return box.c1 - box.c0 < minimum - eps; };
    // Every merge makes one wall of two and takes what it covers from the
    // others, so the walls only grow together; the bound is a safeguard.
    for (std::size_t round = 0; round < 4 * items.size() * items.size() + 4; ++round) {
        // Each round carries out one join at most and then searches afresh, because the join
        // replaces the list and its indices.
        bool found = false;
        std::size_t first = 0, second = 0;
        for (std::size_t i = 0; i < items.size() && !found; ++i)
            for (std::size_t j = i + 1; j < items.size() && !found; ++j) {
                const WallBox& a = items[i].box;
                const WallBox& b = items[j].box;
                if (a.alongX != b.alongX || std::min(a.a1, b.a1) - std::max(a.a0, b.a0) < 1e-3)
                    continue;
                // Positive for a space between the walls, near zero when they touch, negative when
                // they overlap. Walls at 0..0.1 and 0.15..0.25 give 0.05, a cavity if minimum is
                // 0.1.
                const double gap = std::max(a.c0, b.c0) - std::min(a.c1, b.c1);
                const bool cavity = gap > 1e-6 && gap < minimum - eps;
                const bool againstThin = std::fabs(gap) <= 1e-6 && (thinBox(a) || thinBox(b));
                if (cavity || againstThin) {
                    found = true;
                    first = i;
                    second = j;
                }
            }
        WallBox joined{};
        if (found) {
            const WallBox a = items[first].box, b = items[second].box;
            // Covers only the length both walls share, but everything across it including the gap.
            // Walls at 0..5 and 3..8 join over 3..5, and their remainders 0..3 and 5..8 survive as
            // separate boxes.
            joined = {a.alongX, std::max(a.a0, b.a0), std::min(a.a1, b.a1), std::min(a.c0, b.c0),
                      std::max(a.c1, b.c1)};
        } else {
            // A cavity between a wall and the exterior wall.
            for (std::size_t i = 0; i < items.size() && !found; ++i)
                for (const Face& face : faces) {
                    const WallBox& a = items[i].box;
                    if (a.alongX != face.alongX || std::min(a.a1, face.to) - std::max(a.a0, face.from) < 1e-3)
                        continue;
                    // Measured from the contour line to the wall side facing it. The joined wall
                    // then reaches right up to that line, filling the gap.
                    const double gap = face.inside > 0 ? a.c0 - face.line : face.line - a.c1;
                    if (gap > 1e-6 && gap < minimum - eps) {
                        joined = {a.alongX, std::max(a.a0, face.from), std::min(a.a1, face.to),
                                  face.inside > 0 ? face.line : a.c0, face.inside > 0 ? a.c1 : face.line};
                        found = true;
                        // Only one wall takes part here, so both indices name it.
                        first = second = i;
                        break;
                    }
                }
        }
        if (!found)
            break;
        std::vector<Item> next;
        for (std::size_t k = 0; k < items.size(); ++k) {
            // The joined box is taken out of every wall, including the two it came from and any
            // third wall it now covers, so no area is held twice.
            const std::vector<WallBox> rest = boxMinus(items[k].box, joined);
            // A wall the join did not touch keeps its original piece and its merged mark. Parts of
            // a cut wall start with neither.
            if (k != first && k != second && rest.size() == 1 && rest[0].a0 == items[k].box.a0 &&
                rest[0].a1 == items[k].box.a1 && rest[0].c0 == items[k].box.c0 && rest[0].c1 == items[k].box.c1) {
                next.push_back(items[k]);
                continue;
            }
            for (const WallBox& part : rest)
                next.push_back({part, std::nullopt, false});
        }
        next.push_back({joined, std::nullopt, true});
        items = std::move(next);
    }
    std::vector<WallPiece> result;
    for (const Item& item : items) {
        // The original piece is preferred because going through a box and back can shift its
        // coordinates by rounding.
        const WallPiece piece = item.untouched ? *item.untouched : pieceOfBox(item.box);
        if (thinBox(item.box)) {
            thin.push_back(piece);
            continue;
        }
        if (item.merged)
            merged.push_back(piece);
        result.push_back(piece);
    }
    return result;
}

namespace {

Clipper2Lib::PathD rectanglePath(const RoomRect& room)
{
    const double x = room.position.x, y = room.position.y;
    const double l = room.size.x, w = room.size.y;
    return {{x, y}, {x + l, y}, {x + l, y + w}, {x, y + w}};
}

} // namespace

// Removes from the room whatever lies in the band of the outer wall. With a contour from (0, 0) to
// (10, 10), thickness 0.3 and a room from (-0.2, -0.2) to (4, 3), the band covers the strips below
// zero and the room becomes (0, 0) to (4, 3).
std::vector<Vec2> clipRoomToOuterWall(std::vector<Vec2> contour, const RoomRect& room,
                                      double outerWallThickness)
{
    // The far corner is checked as well, since position and size may each be in range while their
    // sum is not.
    checkClippable({room.position, room.size, Vec2::plus(room.position, room.size)}, "room");
    checkDistance(outerWallThickness, "outer wall thickness");
    if (contour.empty())
        return removeCollinearPoints(toPoints(rectanglePath(room)));
    checkClippable(contour, "floor contour");

    // The band of the outer wall: the contour grown by the wall thickness,
    // with the contour itself as a clockwise hole. The contour is grown in
    // its counter-clockwise order, so that the hole cancels it under the
    // non-zero rule whatever the orientation the caller's contour has.
    Polygon polygon(contour);
    Clipper2Lib::PathsD closed;
    clipSafely([&] {
        Clipper2Lib::PathsD band = Clipper2Lib::InflatePaths(
            {toPath(polygon.points)}, std::fabs(outerWallThickness), Clipper2Lib::JoinType::Miter,
            Clipper2Lib::EndType::Polygon, 2.0, 2, 0.0);
        // Has to follow the growing above, which needs the counter-clockwise points. The grown
        // outline is rounded to two decimals, but the inner face that cuts the room comes from the
        // contour itself.
        polygon.makeClockwise();
        band.push_back(toPath(polygon.points));

        Clipper2Lib::ClipperD clipper(8);
        clipper.AddSubject({rectanglePath(room)});
        clipper.AddClip(band);
        clipper.Execute(Clipper2Lib::ClipType::Difference, Clipper2Lib::FillRule::NonZero, closed);
    });
    // Nothing is left when the band covers the whole room.
    if (closed.empty())
        return {};
    return removeCollinearPoints(toPoints(closed.front()));
}

// Returns the parts of the room's four sides that lie outside a band of the inner wall thickness
// around the contour. For a contour from (0, 0) to (10, 10), thickness 0.1 and a room from (3,
// -0.05) to (7, 3), the south side disappears and the east and west sides run from y = 0 to 3.
std::vector<Segment> roomInteriorEdges(const std::vector<Vec2>& contour, const RoomRect& room,
                                       double innerWallThickness)
{
    checkClippable({room.position, room.size, Vec2::plus(room.position, room.size)}, "room");
    checkClippable(contour, "floor contour");
    checkDistance(innerWallThickness, "inner wall thickness");
    const double x = room.position.x, y = room.position.y;
    const double l = room.size.x, w = room.size.y;
    // Each side is a separate open path of two points, so that the clipping can shorten or drop
    // one without affecting the others.
    const Clipper2Lib::PathsD sides{
        {{x, y}, {x + l, y}},                 // south
        {{x + l, y}, {x + l, y + w}},         // east
        {{x + l, y + w}, {x, y + w}},         // north
        {{x, y + w}, {x, y}},                 // west
    };

    Clipper2Lib::PathsD closed, open;
    clipSafely([&] {
        Clipper2Lib::PathsD band =
            Clipper2Lib::InflatePaths({toPath(contour)}, innerWallThickness,
                                      Clipper2Lib::JoinType::Miter, Clipper2Lib::EndType::Polygon,
                                      2.0, 2, 0.0);
        band.push_back(toPath(std::vector<Vec2>(contour.rbegin(), contour.rend())));

        Clipper2Lib::ClipperD clipper(8);
        clipper.AddOpenSubject(sides);
        clipper.AddClip(band);
        // Under the even-odd rule the floor inside both rings is not filled, whichever way the
        // contour runs. Open subjects are returned in the last argument; closed is only there
        // because the call requires it.
        clipper.Execute(Clipper2Lib::ClipType::Difference, Clipper2Lib::FillRule::EvenOdd, closed,
                        open);
    });

    std::vector<Segment> result;
    for (const Clipper2Lib::PathD& path : open) {
        if (path.size() != 2)
            continue;
        const Clipper2Lib::PointD& p = path[0];
        const Clipper2Lib::PointD& q = path[1];
        // Each segment is returned with its smaller coordinate first, regardless of the direction
        // the clipping gives it.
        if (p.x == q.x)
            result.push_back({Vec2(p.x, std::min(p.y, q.y)), Vec2(p.x, std::max(p.y, q.y))});
        else
            result.push_back({Vec2(std::min(p.x, q.x), p.y), Vec2(std::max(p.x, q.x), q.y)});
    }
    return result;
}
