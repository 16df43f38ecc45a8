// Second-level space boundaries: the faces of slabs, walls, doors and windows
// split by what lies on their other side, as pairs where a space or "Air" is
// there and single boundaries where another element is.

#include "export/IfcStoryExporter.h"

#include "geometry/LayoutGeometry.h"
#include "model/Building.h"

#include <clipper2/clipper.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <iomanip>
#include <sstream>

namespace bgexport {

namespace {

using Segment2 = std::vector<Vec2>;

// Whether the point lies in the outline or within `reach` of it.
bool holds(const std::vector<Vec2>& outline, const Vec2& point, double reach)
{
    // The inside test comes first because a point deep within a room can be far from each of its
    // edges. The edge loop below then catches points that lie just outside, up to `reach` away.
    Clipper2Lib::PathD path;
    for (const Vec2& p : outline)
        path.emplace_back(p.x, p.y);
    if (Clipper2Lib::PointInPolygon(Clipper2Lib::PointD(point.x, point.y), path) !=
        Clipper2Lib::PointInPolygonResult::IsOutside)
        return true;
    for (std::size_t k = 0; k < outline.size(); ++k) {
        // The index wraps round, so the closing edge from the last point to the first is tested as
        // well.
        const Vec2& a = outline[k];
        const Vec2& b = outline[(k + 1) % outline.size()];
        const double dx = b.x - a.x, dy = b.y - a.y, squared = dx * dx + dy * dy;
        // The parameter of the nearest point on the edge, clamped to 0..1 so that the distance is
        // taken to an end once the foot of the perpendicular falls beyond it. For the edge
        // (0,0)-(4,0) and the point (5,1), 20/16 is clamped to 1 and the distance is measured to
        // (4,0). An edge of zero length takes t = 0, which avoids a division by zero and measures
        // to its single point.
        const double t =
            squared > 0.0 ? std::clamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / squared, 0.0, 1.0) : 0.0;
        if (std::hypot(point.x - a.x - t * dx, point.y - a.y - t * dy) <= reach)
            return true;
    }
    return false;
}

std::vector<Vec2> shifted(const std::vector<Vec2>& points, const Vec2& by)
{
    std::vector<Vec2> result;
    for (const Vec2& p : points)
        result.emplace_back(p.x + by.x, p.y + by.y);
    return result;
}

Vec2 plus(const Vec2& a, const Vec2& b, double scale = 1.0)
{
    return {a.x + b.x * scale, a.y + b.y * scale};
}

// The ring is closed implicitly: the modulo adds the length from the last point back to the first.
double ringPerimeterOf(const std::vector<Vec2>& ring)
{
    double length = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i)
        length += std::hypot(ring[(i + 1) % ring.size()].x - ring[i].x, ring[(i + 1) % ring.size()].y - ring[i].y);
    return length;
}

// The short side of the rectangle with the piece's area and perimeter: the
// width of a thin piece, whatever its shape.
double pieceWidth(const std::vector<std::vector<Vec2>>& piece, double& area)
{
    // The absolute value makes the result independent of the ring's orientation. The area is also
    // handed back through the parameter, for the sum of what is left out.
    area = std::fabs(twiceSignedArea(piece[0])) / 2.0;
    double perimeter = ringPerimeterOf(piece[0]);
    for (std::size_t k = 1; k < piece.size(); ++k) {
        // A hole takes area away but adds to the boundary, so a narrow frame around a large hole
        // comes out as thin as it is.
        area -= std::fabs(twiceSignedArea(piece[k])) / 2.0;
        perimeter += ringPerimeterOf(piece[k]);
    }
    const double half = perimeter / 2.0;
    // The smaller root of w² - half·w + area = 0. A strip of 5 by 0.001 has area 0.005 and half
    // perimeter 5.001; the root of 25.010001 - 0.02 is 4.999, and (5.001 - 4.999) / 2 gives 0.001.
    // Compact shapes such as a disc make the term under the root negative, as no rectangle has
    // their area and perimeter; it is then taken as 0 and the width is a quarter of the perimeter.
    return (half - std::sqrt(std::max(0.0, half * half - 4.0 * area))) / 2.0;
}

// Outline pieces of a clipping (precision 1e-8, even-odd fill), each an
// outline followed by its holes in plan coordinates; the subject is an
// outline with its holes. Pieces narrower than sliverWidth are rounding
// left-overs, no surface: they are counted into `slivers` and left out.
std::vector<std::vector<std::vector<Vec2>>> clip(const std::vector<std::vector<Vec2>>& subject,
                                                 const std::vector<Vec2>& by, Clipper2Lib::ClipType type,
                                                 Slivers& slivers)
{
    auto toPath = [](const std::vector<Vec2>& points) {
        Clipper2Lib::PathD path;
        for (const Vec2& p : points)
            path.emplace_back(p.x, p.y);
        return path;
    };
    std::vector<std::vector<std::vector<Vec2>>> pieces;
    // An outline of fewer than three points bounds no area, and the result is empty whatever the
    // clip type. That holds for a difference too: without a usable `by` there are no pieces, not
    // the whole subject.
    if (subject.empty() || subject[0].size() < 3 || by.size() < 3)
        return pieces;
    Clipper2Lib::ClipperD clipper(8);
    Clipper2Lib::PathsD subjectPaths;
    for (const std::vector<Vec2>& ring : subject)
        subjectPaths.push_back(toPath(ring));
    clipper.AddSubject(subjectPaths);
    clipper.AddClip({toPath(by)});
    Clipper2Lib::PolyTreeD tree;
    if (!clipper.Execute(type, Clipper2Lib::FillRule::EvenOdd, tree))
        return pieces;
    // The tree alternates between levels: children of the root are outlines, their children are
    // holes, and children of a hole are outlines again. A std::function is used because the lambda
    // has to call itself.
    std::function<void(const Clipper2Lib::PolyPathD&)> collect = [&](const Clipper2Lib::PolyPathD& node) {
        for (const auto& child : node) {
            std::vector<std::vector<Vec2>> piece(1);
            for (const auto& p : child->Polygon())
                piece[0].emplace_back(p.x, p.y);
            for (const auto& hole : *child) {
                piece.emplace_back();
                for (const auto& p : hole->Polygon())
                    piece.back().emplace_back(p.x, p.y);
                // An island inside the hole is a piece of its own. It is collected before the
                // surrounding piece is judged, so it is kept even if that piece turns out to be a
                // sliver.
                collect(*hole);
            }
            double area = 0.0;
            // A piece of practically no area is dropped without being counted, which also keeps it
            // out of the warning.
            if (std::fabs(twiceSignedArea(piece[0])) <= 1e-12)
                continue;
            if (pieceWidth(piece, area) < sliverWidth) {
                ++slivers.count;
                // Subtracting the holes can leave a tiny negative area through rounding; it must
                // not lower the sum.
                slivers.area += std::max(0.0, area);
                // The mean of the outline's points stands for the place of the piece, which is
                // enough to find the room it belongs to.
                Vec2 middle;
                for (const Vec2& p : piece[0])
                    middle = {middle.x + p.x / piece[0].size(), middle.y + p.y / piece[0].size()};
                // The storey range and the reach are not known here. They are taken from
                // `slivers`, where the caller has to set them for the current slab or wall before
                // it clips.
                slivers.places.push_back({middle, slivers.lowest, slivers.highest, slivers.reach});
                continue;
            }
            pieces.push_back(piece);
        }
    };
    collect(tree);
    return pieces;
}

// The same for a subject without holes, such as a room contour or a slab outline.
std::vector<std::vector<std::vector<Vec2>>> clip(const std::vector<Vec2>& subject, const std::vector<Vec2>& by,
                                                 Clipper2Lib::ClipType type, Slivers& slivers)
{
    return clip(std::vector<std::vector<Vec2>>{subject}, by, type, slivers);
}

// A horizontal face: the piece moved by `by`, mirrored for a face looking
// down, an outline with clockwise holes.
std::list<Polygon> horizontal(const std::vector<std::vector<Vec2>>& piece, const Vec2& by, bool down)
{
    std::list<Polygon> polygons;
    for (const auto& ring : piece) {
        // The shift has to come before the mirroring, because `by` is given in plan coordinates. A
        // face looking down has the axis (0,0,-1) and x along (1,0,0), so its own y axis runs
        // along plan -y, and the plan point (2,3) becomes (2,-3).
        std::vector<Vec2> points = shifted(ring, by);
        Polygon polygon(down ? negatedY(points) : points);
        // The list is still empty for the first ring, the outline, so just the holes after it are
        // turned.
        if (!polygons.empty())
            polygon.makeClockwise();
        polygons.push_back(polygon);
    }
    return polygons;
}

// The faces as segments that follow the corner order 0-1-2-3-0, so the start and end faces of a
// rectangular wall run in opposite directions. Callers pick them by index: 0 left, 1 right, 2
// start, 3 end.
std::array<Segment2, 4> faces(const WallRecord& w)
{
    // left, right, start, end
    return {Segment2{w.corners[1], w.corners[2]}, Segment2{w.corners[3], w.corners[0]},
            Segment2{w.corners[0], w.corners[1]}, Segment2{w.corners[2], w.corners[3]}};
}

std::vector<Vec2> footprint(const WallRecord& w)
{
    return {w.corners[0], w.corners[1], w.corners[2], w.corners[3]};
}

} // namespace

EntityPtr IfcStoryExporter::writeSecondLevelSingle(const std::string& description, const Side& side,
                                                   const EntityPtr& element, int flag)
{
    // Without a relating space or external element there is nothing to write. This is how the
    // boundaries towards air and earth disappear when external spatial elements are switched off.
    // The geometry callback is run after this test, so no unused geometry reaches the file.
    if (!side.relating)
        return nullptr;
    const EntityPtr geometry = side.geometry();
    if (!settings->enableNewIfc4SpaceBoundary)
        return writer->writeRelSpaceBoundary("2ndLevel", description, side.relating, element, geometry, "PHYSICAL",
                                             flag);
    return writer->writeSpaceBoundary2ndLevel(description, side.relating, element, geometry, "PHYSICAL", flag,
                                              side.parent, nullptr);
}

std::pair<EntityPtr, EntityPtr> IfcStoryExporter::writeSecondLevelPair(const std::string& description,
                                                                       const Side& first, const Side& second,
                                                                       const EntityPtr& element, int flag)
{
    // With nothing on the far side the pair shrinks to a single boundary of the same description,
    // and the second result is null. The first side must have a relating entity if the second has
    // one, as it is not tested again below; callers pass a space there.
    if (!second.relating)
        return {writeSecondLevelSingle(description, first, element, flag), nullptr};
    const EntityPtr firstGeometry = first.geometry();
    const EntityPtr secondGeometry = second.geometry();
    if (!settings->enableNewIfc4SpaceBoundary)
        return {writer->writeRelSpaceBoundary("2ndLevel", description, first.relating, element, firstGeometry,
                                              "PHYSICAL", flag),
                writer->writeRelSpaceBoundary("2ndLevel", description, second.relating, element, secondGeometry,
                                              "PHYSICAL", flag)};
    // The two boundaries of a pair refer to each other, so neither can be finished before the
    // other exists. The first is created incomplete, then the second, and both are completed
    // afterwards.
    const EntityPtr a = writer->createSpaceBoundary2ndLevel(description, first.relating, element, firstGeometry,
                                                            "PHYSICAL", flag, first.parent);
    // If no incomplete boundary can be created, both sides are still written, but without the
    // reference to each other.
    if (!a)
        return {writer->writeSpaceBoundary2ndLevel(description, first.relating, element, firstGeometry, "PHYSICAL",
                                                   flag, first.parent, nullptr),
                writer->writeSpaceBoundary2ndLevel(description, second.relating, element, secondGeometry,
                                                   "PHYSICAL", flag, second.parent, nullptr)};
    const EntityPtr b = writer->createSpaceBoundary2ndLevel(description, second.relating, element, secondGeometry,
                                                            "PHYSICAL", flag, second.parent);
    // Each boundary receives the other as its counterpart. The order of the returned pair is that
    // of the arguments, which the wall code relies on when it files them as parents for doors and
    // windows.
    writer->completeSpaceBoundary(a, b);
    writer->completeSpaceBoundary(b, a);
    return {a, b};
}

// Turns what has been gathered in `slivers` into one warning, so it has to run after the
// boundaries have been written.
void IfcStoryExporter::reportSlivers()
{
    if (slivers.count == 0)
        return;
    // The rooms whose outline holds a piece, each named once; the storeys
    // of pieces no room holds (at a wall's end, say).
    std::vector<std::string> where;
    // A linear search instead of a set keeps the places in the order in which they were met.
    auto add = [&where](const std::string& place) {
        if (std::find(where.begin(), where.end(), place) == where.end())
            where.push_back(place);
    };
    for (const Slivers::Place& place : slivers.places) {
        bool held = false;
        for (const auto& [spaceEntity, space] : spaces) {
            // A piece between two rooms can be held by both, and then both are named. The storey
            // range keeps rooms with the same plan position on other storeys out of it.
            if (space.level < place.lowest || space.level > place.highest ||
                !holds(space.contour, place.point, place.reach))
                continue;
            held = true;
            add("\"" + space.name + "\" on storey " + storeyLabel(space.level));
        }
        // A slab's range covers two storeys; the upper one, the slab's own level, is named. For a
        // wall both limits are the same.
        if (!held)
            add("the walls on storey " + storeyLabel(place.highest));
    }
    std::ostringstream text;
    text << "Space boundaries of ";
    // Joins the names as in a sentence: three places give "A, B and C", two give "A and B".
    for (std::size_t k = 0; k < where.size(); ++k)
        text << (k == 0 ? "" : k + 1 == where.size() ? " and " : ", ") << where[k];
    text << ": " << slivers.count << (slivers.count == 1 ? " piece" : " pieces") << " narrower than "
         << sliverWidth * 1000.0 << " mm (" << std::setprecision(3) << slivers.area << " m\u00b2 in all) "
         << (slivers.count == 1 ? "is" : "are")
         << " left out: left-overs of rounding where outlines meet, with no surface to bound.";
    warnings.push_back(text.str());
}

// Writes the faces of each slab according to its kind. Kind 1 lies on top of the rooms of its
// level, with air over it; kind 3 lies beneath them, with earth under it; other slabs separate the
// rooms of their level from those one level below. The two faces of a pair look towards each
// other, into the slab. Room faces are given relative to the room's origin, faces towards air and
// earth in plan coordinates with absolute height.
void IfcStoryExporter::writeSecondLevelSlabBoundaries()
{
    const bool external = settings->enableExternalSpatialElement;
    // When null, a pair with this side becomes a single boundary and a single boundary with it is
    // not written.
    const EntityPtr air = external ? airElement : nullptr;
    const EntityPtr earth = external ? earthElement : nullptr;
    // Returns a callback so that the geometry is written when a boundary really needs it. The
    // outline is captured by value because the temporary passed in is gone by then.
    auto flat = [this](double z, bool down, const std::list<Polygon>& outline) {
        return [this, z, down, outline] {
            return writer->writeConnectionGeometry({0, 0, z}, {0, 0, down ? -1.0 : 1.0}, {1, 0, 0}, outline);
        };
    };
    // A vertical face over the line from a to b, with its normal to the right of that direction.
    // With this axis the face's own y points up, so a positive v rises from z and a negative one
    // hangs below it. The points must differ, as the length is divided by.
    auto upright = [this](const Vec2& a, const Vec2& b, double z, double v) {
        return [this, a, b, z, v] {
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            const Vec2 d((b.x - a.x) / length, (b.y - a.y) / length);
            return writer->writeConnectionGeometry({a.x, a.y, z}, {d.y, -d.x, 0}, {d.x, d.y, 0},
                                                   {Polygon({{0, 0}, {length, 0}, {length, v}, {0, v}})});
        };
    };
    // Moves plan coordinates into the room's own frame.
    auto spaceOrigin = [](const SpaceRecord& s) { return Vec2(-s.origin.x, -s.origin.y); };

    for (const auto& [slabEntity, slab] : slabs) {
        const double h = slab.floor->height, e = slab.floor->elevation, t = slab.thickness;
        const int n = slab.level;
        // A slab bounds the rooms above it and those below.
        slivers.lowest = n == INT_MIN ? n : n - 1;
        slivers.highest = n;
        slivers.reach = sliverWidth;
        auto edges = [&](double z, double v, const EntityPtr& outside, int flag) {
            if (!outside)
                return;
            for (std::size_t i = 0; i < slab.outline.size(); ++i) {
                const Vec2 a = slab.outline[i], b = slab.outline[(i + 1) % slab.outline.size()];
                // Repeated points in the outline give an edge without a direction, which `upright`
                // cannot handle.
                if (std::hypot(b.x - a.x, b.y - a.y) > 1e-9)
                    writeSecondLevelSingle("2b", {outside, upright(a, b, z, v), nullptr}, slabEntity, flag);
            }
        };
        if (slab.kind == 1) {
            // The room sees the slab's underside at its own height h, the air sees the top at e +
            // h + t. With e = 3, h = 2.5 and t = 0.3 these are 2.5 in the room's frame and 5.8 in
            // absolute height.
            for (const auto& [spaceEntity, space] : spaces)
                if (space.level == n)
                    writeSecondLevelPair(
                        "2a", {spaceEntity, flat(h, false, horizontal({space.contour}, spaceOrigin(space), false)), nullptr},
                        {air, flat(e + h + t, true, horizontal({space.contour}, {0, 0}, true)), nullptr}, slabEntity, 1);
            // Where a wall stands under the slab there is no room, so its footprint gives the air
            // side a single boundary.
            for (const auto& [wallEntity, wall] : walls)
                if (wall.level == n)
                    writeSecondLevelSingle("2b", {air, flat(e + h + t, true, horizontal({footprint(wall)}, {0, 0}, true)), nullptr},
                                           slabEntity, 1);
            // The rim starts at the underside of the slab and rises by its thickness, in the
            // example above from 5.5 to 5.8.
            edges(e + h, t, air, 1);
        } else if (slab.kind == 3) {
            // The mirror image of the case above: the room's face lies at its floor and looks
            // down, the earth's face lies at e - t and looks up.
            for (const auto& [spaceEntity, space] : spaces)
                if (space.level == n)
                    writeSecondLevelPair(
                        "2a", {spaceEntity, flat(0, true, horizontal({space.contour}, spaceOrigin(space), true)), nullptr},
                        {earth, flat(e - t, false, horizontal({space.contour}, {0, 0}, false)), nullptr}, slabEntity, 1);
            for (const auto& [wallEntity, wall] : walls)
                if (wall.level == n)
                    writeSecondLevelSingle("2b", {earth, flat(e - t, false, horizontal({footprint(wall)}, {0, 0}, false)), nullptr},
                                           slabEntity, 1);
            // The slab hangs below the storey's elevation, hence the negative height.
            edges(e, -t, earth, 1);
        } else {
            for (const auto& [upperEntity, upper] : spaces) {
                if (upper.level != n)
                    continue;
                for (const auto& [lowerEntity, lower] : spaces) {
                    if (lower.level != n - 1)
                        continue;
                    // A room can lie over several others, and each common part becomes a pair of
                    // its own. An upper room from 0 to 5 over rooms 0 to 3 and 3 to 6 gives the
                    // pieces 0 to 3 and 3 to 5. The piece is in plan coordinates and is moved into
                    // the frame of each room separately.
                    for (const auto& piece : clip(upper.contour, lower.contour, Clipper2Lib::ClipType::Intersection, slivers))
                        writeSecondLevelPair(
                            "2a", {upperEntity, flat(0, true, horizontal(piece, spaceOrigin(upper), true)), nullptr},
                            {lowerEntity, flat(lower.floor->height, false, horizontal(piece, spaceOrigin(lower), false)),
                             nullptr},
                            slabEntity, 0);
                }
            }
            // Rooms that have a wall on the other side of the slab: a room above looks down on the
            // walls one level below, a room below looks up at the walls of level n. Since an
            // element lies there and not a space, the boundary is single.
            for (const auto& [spaceEntity, space] : spaces) {
                // This flag selects the walls to compare with, the height of the face (0 for the
                // floor, the storey height for the ceiling) and the direction in which it looks.
                const bool above = space.level == n;
                if (!above && space.level != n - 1)
                    continue;
                for (const auto& [wallEntity, wall] : walls) {
                    if (wall.level != (above ? n - 1 : n))
                        continue;
                    for (const auto& piece : clip(space.contour, footprint(wall), Clipper2Lib::ClipType::Intersection, slivers))
                        writeSecondLevelSingle(
                            "2b",
                            {spaceEntity,
                             flat(above ? 0.0 : space.floor->height, above, horizontal(piece, spaceOrigin(space), above)),
                             nullptr},
                            slabEntity, 0);
                }
            }
            for (const auto& [belowEntity, below] : slabs) {
                if (below.level != n - 1)
                    continue;
                // What the slab covers beyond the outline of a slab one level below has air under
                // it. If this one reaches from 0 to 10 and the lower one from 0 to 8, the overhang
                // is 8 to 10. It can contain holes, which is why `clip` accepts a subject with
                // several rings.
                for (const auto& overhang : clip(slab.outline, below.outline, Clipper2Lib::ClipType::Difference, slivers)) {
                    for (const auto& [spaceEntity, space] : spaces) {
                        if (space.level != n)
                            continue;
                        // The overhang is divided further by what stands on it: under a room it
                        // becomes a pair of room and air, under a wall a single boundary towards
                        // air.
                        for (const auto& piece : clip(overhang, space.contour, Clipper2Lib::ClipType::Intersection, slivers))
                            writeSecondLevelPair(
                                "2a", {spaceEntity, flat(0, true, horizontal(piece, spaceOrigin(space), true)), nullptr},
                                {air, flat(e - t, false, horizontal(piece, {0, 0}, false)), nullptr}, slabEntity, 0);
                    }
                    for (const auto& [wallEntity, wall] : walls)
                        if (wall.level == n)
                            for (const auto& piece : clip(overhang, footprint(wall), Clipper2Lib::ClipType::Intersection, slivers))
                                writeSecondLevelSingle("2b", {air, flat(e - t, false, horizontal(piece, {0, 0}, false)), nullptr},
                                                       slabEntity, 0);
                }
            }
            edges(e, -t, air, 1);
        }
    }
}

// Writes the wall faces and, with the new IFC4 boundaries enabled, stores them in the wall
// records. Doors and windows look up their parents there, so this has to run before they are
// written.
void IfcStoryExporter::writeSecondLevelWallBoundaries()
{
    const EntityPtr air = settings->enableExternalSpatialElement ? airElement : nullptr;
    // A vertical face from a along d for the segment's length at height z,
    // in the frame given by `origin` (subtracted); right normal up, left
    // normal down.
    auto upright = [this](Vec2 a, Vec2 b, Vec2 origin, double z, bool rightNormal, double height) {
        return [this, a, b, origin, z, rightNormal, height] {
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            // Coinciding points get a zero direction instead of a division by zero.
            const Vec2 d = length == 0.0 ? Vec2(0, 0) : Vec2((b.x - a.x) / length, (b.y - a.y) / length);
            // With the left normal the face's own y axis points down, since it is the product of
            // the axis and the x direction. The height is negated to make up for that, so both
            // variants rise from z.
            const Vec3D axis = rightNormal ? Vec3D(d.y, -d.x, 0) : Vec3D(-d.y, d.x, 0);
            const double v = rightNormal ? height : -height;
            return writer->writeConnectionGeometry({a.x - origin.x, a.y - origin.y, z}, axis, {d.x, d.y, 0},
                                                   {Polygon({{0, 0}, {length, 0}, {length, v}, {0, v}})});
        };
    };
    // A face narrower than sliverWidth is a left-over of rounding where
    // outlines meet: counted with the slab pieces left out, not written.
    auto sliver = [this](const Segment2& segment, double height) {
        // Answers whether the face is to be skipped, and counts it as a side effect. It should
        // therefore be asked once per face, and after any other condition that already rules the
        // face out.
        const double length = std::hypot(segment[1].x - segment[0].x, segment[1].y - segment[0].y);
        if (length >= sliverWidth)
            return false;
        // Shorter than the slab pieces' clipping precision: a point, as a
        // slab piece that short would have no area.
        if (length <= 1e-8)
            return true;
        ++slivers.count;
        slivers.area += length * height;
        slivers.places.push_back({{(segment[0].x + segment[1].x) / 2, (segment[0].y + segment[1].y) / 2},
                                  slivers.lowest, slivers.highest, slivers.reach});
        return true;
    };
    const Vec2 world(0, 0);
    std::vector<Vec2> common;
    for (auto& [wallEntity, wall] : walls) {
        const double t = wall.thickness, H = wall.floor->height, e = wall.floor->elevation;
        slivers.lowest = slivers.highest = wall.level;
        // The recorded point can lie off the room's outline, as the middle of a wall's end face
        // does, so the search for its room extends across the thickness of the wall.
        slivers.reach = t + sliverWidth;
        const Vec2 n = wall.normal;
        const auto face = faces(wall);
        // The step from the left face, where the rooms of an exterior wall are looked for, to the
        // face on the air side.
        const Vec2 outward(-n.x * t, -n.y * t);
        if (wall.isExterior) {
            // Whether neither coordinate falls from corner 0 to corner 3. A wall from (5,0) to
            // (0,0) gives false, and `ordered` then swaps the ends of its segments. This matters
            // beyond the order of points: the normal of a face is derived from its direction, so a
            // swap turns it to the other side.
            const bool f = !(wall.corners[0].x > wall.corners[3].x || wall.corners[0].y > wall.corners[3].y);
            auto ordered = [f](const Segment2& x) { return f ? x : Segment2{x[1], x[0]}; };
            // The connection is tested first because `sliver` counts what it rejects. Both end
            // faces use the right normal, as their corners run in opposite directions.
            if (wall.startConnection == 4 && !sliver({wall.corners[0], wall.corners[1]}, H))
                writeSecondLevelSingle("2b", {air, upright(wall.corners[0], wall.corners[1], world, e, true, H), nullptr},
                                       wallEntity, 1);
            if (wall.endConnection == 4 && !sliver({wall.corners[2], wall.corners[3]}, H))
                writeSecondLevelSingle("2b", {air, upright(wall.corners[2], wall.corners[3], world, e, true, H), nullptr},
                                       wallEntity, 1);
            for (const auto& [spaceEntity, space] : spaces) {
                if (space.level != wall.level)
                    continue;
                const auto& c = space.contour;
                for (std::size_t k = 0; k < c.size(); ++k) {
                    const Segment2 edge{c[k], c[(k + 1) % c.size()]};
                    Segment2 o;
                    // The stretch where this edge of the room lies on the wall's left face. It is
                    // projected to the outside to give the face seen from the air.
                    if (overlapSegments(face[0], edge, o)) {
                        const Segment2 pq = ordered(o);
                        const Segment2 outer = shifted(pq, outward);
                        // The room's face takes the right normal and the air's the left one, so
                        // that they look at each other. For a sliver the result is two null
                        // entities, which keeps it out of the wall's lists below.
                        auto pair = [&](const Segment2& ab) -> std::pair<EntityPtr, EntityPtr> {
                            if (sliver(ab, H))
                                return {};
                            return writeSecondLevelPair(
                                "2a", {spaceEntity, upright(ab[0], ab[1], space.origin, 0, true, H), nullptr},
                                {air, upright(plus(ab[0], outward), plus(ab[1], outward), world, e, false, H), nullptr},
                                wallEntity, 1);
                        };
                        std::pair<EntityPtr, EntityPtr> written;
                        bool split = false;
                        // At such an end the start face of another exterior wall may cover part of
                        // the outside. If the outside runs from 0 to 5 and the other wall covers
                        // 4.7 to 5, the room gets a single boundary for that stretch and a pair
                        // with the air for 0 to 4.7. The first wall that touches ends the search.
                        if (wall.endConnection == 2) {
                            for (const auto& [otherEntity, other] : walls) {
                                Segment2 x;
                                if (otherEntity == wallEntity || other.level != wall.level || !other.isExterior ||
                                    !overlapSegments(outer, faces(other)[2], x))
                                    continue;
                                split = true;
                                // The contact was found on the outer side and is moved back by the
                                // thickness, because the boundary belongs to the room's face.
                                const Segment2 contact = shifted(ordered(x), {n.x * t, n.y * t});
                                if (!sliver(contact, H))
                                    writeSecondLevelSingle(
                                        "2b", {spaceEntity, upright(contact[0], contact[1], space.origin, 0, true, H), nullptr},
                                        wallEntity, 1);
                                for (const Segment& rest : subtractSegments(outer, {x}))
                                    written = pair(shifted(ordered(rest), {n.x * t, n.y * t}));
                                break;
                            }
                        }
                        if (!split)
                            written = pair(pq);
                        // The segments are kept in plan coordinates, the room's side and the air's
                        // side in separate lists, so that an opening can be matched with the face
                        // it lies in.
                        if (settings->enableNewIfc4SpaceBoundary) {
                            if (written.first)
                                wall.spaceBoundaries.emplace_back(written.first, pq);
                            if (written.second)
                                wall.externalBoundaries.emplace_back(written.second, outer);
                        }
                    }
                    Segment2 x;
                    // Rooms can also touch the ends of the wall. These are single boundaries; the
                    // start face takes the right normal and the end face the left one.
                    if (overlapSegments(face[2], edge, x) && !sliver(x, H)) {
                        const Segment2 ab = ordered(x);
                        writeSecondLevelSingle("2b", {spaceEntity, upright(ab[0], ab[1], space.origin, 0, true, H), nullptr},
                                               wallEntity, 1);
                    }
                    if (overlapSegments(face[3], edge, x) && !sliver(x, H)) {
                        const Segment2 ab = ordered(x);
                        writeSecondLevelSingle("2b", {spaceEntity, upright(ab[0], ab[1], space.origin, 0, false, H), nullptr},
                                               wallEntity, 1);
                    }
                }
            }
            // Where another wall of the storey adjoins the room side there is no room behind the
            // outer face, so the air gets a single boundary there. All four faces are compared
            // because the other wall may touch with an end or with a side.
            for (const auto& [otherEntity, other] : walls) {
                if (otherEntity == wallEntity || other.level != wall.level)
                    continue;
                for (const Segment2& otherFace : faces(other)) {
                    Segment2 x;
                    if (overlapSegments(face[0], otherFace, x) && !sliver(x, H)) {
                        const Segment2 ab = ordered(x);
                        writeSecondLevelSingle(
                            "2b", {air, upright(plus(ab[0], outward), plus(ab[1], outward), world, e, false, H), nullptr},
                            wallEntity, 1);
                    }
                }
            }
            continue;
        }

        // An interior wall: pairs where rooms face each other through it.
        const Vec2 m(-n.x, -n.y);
        // The stretches of room edges on either side of the wall, gathered first since pairing
        // needs both sides complete. A room appears once for each of its edges that touches.
        std::vector<std::pair<EntityPtr, Segment2>> left, right;
        for (const auto& [spaceEntity, space] : spaces) {
            if (space.level != wall.level)
                continue;
            const auto& c = space.contour;
            for (std::size_t k = 0; k < c.size(); ++k) {
                const Segment2 edge{c[k], c[(k + 1) % c.size()]};
                Segment2 x;
                if (overlapSegments(face[0], edge, x))
                    left.emplace_back(spaceEntity, x);
                if (overlapSegments(face[1], edge, x))
                    right.emplace_back(spaceEntity, x);
                if (overlapSegments(face[2], edge, x) && !sliver(x, H))
                    writeSecondLevelSingle("2b", {spaceEntity, upright(x[0], x[1], space.origin, 0, true, H), nullptr},
                                           wallEntity, 0);
                if (overlapSegments(face[3], edge, x) && !sliver(x, H))
                    writeSecondLevelSingle("2b", {spaceEntity, upright(x[0], x[1], space.origin, 0, false, H), nullptr},
                                           wallEntity, 0);
            }
        }
        // `across` leads from the left face to the right one, `back` the other way. Overlaps can
        // be found only after both stretches have been brought onto the same line.
        const Vec2 across(m.x * t, m.y * t);
        const Vec2 back(-across.x, -across.y);
        for (const auto& [s1, o1] : left) {
            const SpaceRecord& first = *spaces.find(s1);
            std::vector<Segment> covered;
            for (const auto& [s2, o2] : right) {
                const SpaceRecord& second = *spaces.find(s2);
                Segment2 x;
                if (!overlapSegments(o1, shifted(o2, back), x))
                    continue;
                // Recorded before the sliver test, so that a stretch too narrow for a pair is not
                // taken for uncovered wall and counted a second time.
                covered.push_back(x);
                if (sliver(x, H))
                    continue;
                const auto written = writeSecondLevelPair(
                    "2a", {s1, upright(x[0], x[1], first.origin, 0, true, H), nullptr},
                    {s2, upright(plus(x[0], across), plus(x[1], across), second.origin, 0, false, H), nullptr},
                    wallEntity, 0);
                // Both sides of an interior wall go into the same list, the second moved to its
                // own face, so that a door finds its parent from either room.
                if (settings->enableNewIfc4SpaceBoundary) {
                    if (written.first)
                        wall.spaceBoundaries.emplace_back(written.first, x);
                    if (written.second)
                        wall.spaceBoundaries.emplace_back(written.second, shifted(x, across));
                }
            }
            // What has no room opposite, for instance where a partition meets the far side: with a
            // left room from 0 to 5 and right rooms 0 to 2 and 2.1 to 5, the stretch 2 to 2.1
            // remains as a single boundary.
            for (const Segment& rest : subtractSegments(o1, covered))
                if (!sliver(rest, H))
                    writeSecondLevelSingle("2b", {s1, upright(rest[0], rest[1], first.origin, 0, true, H), nullptr},
                                           wallEntity, 0);
        }
        // The same remainder seen from the right side. The pairs are already written, so the
        // overlaps are computed here just to subtract them.
        for (const auto& [s2, o2] : right) {
            const SpaceRecord& second = *spaces.find(s2);
            std::vector<Segment> covered;
            for (const auto& [s1, o1] : left) {
                Segment2 x;
                if (overlapSegments(o2, shifted(o1, across), x))
                    covered.push_back(x);
            }
            for (const Segment& rest : subtractSegments(o2, covered))
                if (!sliver(rest, H))
                    writeSecondLevelSingle("2b", {s2, upright(rest[0], rest[1], second.origin, 0, false, H), nullptr},
                                           wallEntity, 0);
        }
    }
}

namespace {

// The wall boundary whose segment overlaps the face: the last one or the first.
EntityPtr parentOf(const std::vector<FaceOfSpace>& boundaries, const Segment2& face, bool last)
{
    // Stays null if no stored boundary overlaps the face; the opening is then written without a
    // parent. Doors ask for the last match, windows for the first.
    EntityPtr found;
    Segment2 common;
    for (const auto& [boundary, segment] : boundaries) {
        if (!overlapSegments(segment, face, common))
            continue;
        found = boundary;
        if (!last)
            break;
    }
    return found;
}

} // namespace

// Writes a door as a pair between its two rooms, or between its room and the air in an exterior
// wall. The parents come from the lists that the wall boundaries have filled.
void IfcStoryExporter::writeSecondLevelDoorBoundaries()
{
    const EntityPtr air = settings->enableExternalSpatialElement ? airElement : nullptr;
    const bool parents = settings->enableNewIfc4SpaceBoundary;
    auto upright = [this](Vec2 a, Vec2 b, Vec2 origin, double z, bool rightNormal, double height) {
        return [this, a, b, origin, z, rightNormal, height] {
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            const Vec2 d = length == 0.0 ? Vec2(0, 0) : Vec2((b.x - a.x) / length, (b.y - a.y) / length);
            const Vec3D axis = rightNormal ? Vec3D(d.y, -d.x, 0) : Vec3D(-d.y, d.x, 0);
            const double v = rightNormal ? height : -height;
            return writer->writeConnectionGeometry({a.x - origin.x, a.y - origin.y, z}, axis, {d.x, d.y, 0},
                                                   {Polygon({{0, 0}, {length, 0}, {length, v}, {0, v}})});
        };
    };
    for (const auto& [doorEntity, door] : doors) {
        const WallRecord* wall = walls.find(door.wall);
        if (!wall)
            continue;
        // Two room faces decide for a pair of rooms, whatever the kind of wall. Both sides use the
        // right normal, so the direction in which they look follows from the order of the points
        // stored in each face.
        if (door.spaceFaces.size() == 2) {
            const auto& [s0, f0] = door.spaceFaces[0];
            const auto& [s1, f1] = door.spaceFaces[1];
            const SpaceRecord* first = spaces.find(s0);
            const SpaceRecord* second = spaces.find(s1);
            if (!first || !second)
                continue;
            writeSecondLevelPair(
                "2a",
                {s0, upright(f0[0], f0[1], first->origin, 0, true, door.height),
                 parents ? parentOf(wall->spaceBoundaries, f0, true) : nullptr},
                {s1, upright(f1[0], f1[1], second->origin, 0, true, door.height),
                 parents ? parentOf(wall->spaceBoundaries, f1, true) : nullptr},
                doorEntity, 0);
        } else if (wall->isExterior == 1) {
            if (door.spaceFaces.empty())
                continue; // no room reaches the door; the first level says so
            const auto& [spaceEntity, face] = door.spaceFaces.front();
            const SpaceRecord* space = spaces.find(spaceEntity);
            if (!space)
                continue;
            Vec2 a = face[0], b = face[1];
            // For walls running against an axis the face is reversed, which turns its normal. With
            // the wall direction (-1,0), a face from (1,0) to (2,0) has the right normal (0,-1);
            // swapped it has (0,1). Slanted walls keep the stored order.
            if ((wall->direction.x == 0.0 && wall->direction.y < 0.0) ||
                (wall->direction.y == 0.0 && wall->direction.x < 0.0))
                std::swap(a, b);
            // The full wall thickness, so that the outer face falls on the line under which the
            // wall stored its external boundary.
            const Vec2 out(-wall->normal.x * wall->thickness, -wall->normal.y * wall->thickness);
            writeSecondLevelPair(
                "2a",
                {spaceEntity, upright(a, b, space->origin, 0, true, door.height),
                 parents ? parentOf(wall->spaceBoundaries, {a, b}, true) : nullptr},
                {air, upright(plus(a, out), plus(b, out), {0, 0}, wall->floor->elevation, false, door.height),
                 parents ? parentOf(wall->externalBoundaries, {plus(a, out), plus(b, out)}, true) : nullptr},
                doorEntity, 1);
        }
    }
}

void IfcStoryExporter::writeSecondLevelWindowBoundaries()
{
    const EntityPtr air = settings->enableExternalSpatialElement ? airElement : nullptr;
    const bool parents = settings->enableNewIfc4SpaceBoundary;
    for (const auto& [windowEntity, window] : windows) {
        const WallRecord* wall = walls.find(window.wall);
        // The lookup is skipped for a window without a room face, and the null result leads to the
        // same exit as a missing room.
        const SpaceRecord* space = window.spaceFace.first ? spaces.find(window.spaceFace.first) : nullptr;
        if (!wall || !space)
            continue; // no room sees the window; the first level says so
        const double t = window.thickness;
        // The location lies in the middle of the window's thickness. Half of it along the normal
        // gives the room side, and `out` then goes the full thickness back. With t = 0.3 the two
        // faces lie 0.15 on either side of the location.
        const Vec2 a = plus(window.location, window.normal, t / 2);
        const Vec2 b = plus(a, window.direction, window.width);
        const Vec2 out(-window.normal.x * t, -window.normal.y * t);
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const Vec2 d = length == 0.0 ? Vec2(0, 0) : Vec2((b.x - a.x) / length, (b.y - a.y) / length);
        // The face starts at the cill. In the room's frame that is c itself, for the air the
        // storey's elevation is added: c = 0.9 on a storey at 3 gives 3.9.
        const double c = window.cillHeight, h = window.height, e = wall->floor->elevation;
        const Vec2 origin = space->origin;
        auto inner = [this, a, d, length, origin, c, h] {
            return writer->writeConnectionGeometry({a.x - origin.x, a.y - origin.y, c}, {d.y, -d.x, 0}, {d.x, d.y, 0},
                                                   {Polygon({{0, 0}, {length, 0}, {length, h}, {0, h}})});
        };
        const Vec2 ao = plus(a, out);
        // The left normal makes the face's own y axis point down, so the negative height extends
        // upwards from the cill, covering the same range as the inner face.
        auto outer = [this, ao, d, length, e, c, h] {
            return writer->writeConnectionGeometry({ao.x, ao.y, e + c}, {-d.y, d.x, 0}, {d.x, d.y, 0},
                                                   {Polygon({{0, 0}, {length, 0}, {length, -h}, {0, -h}})});
        };
        // Each side looks for its parent with its own segment, since the wall keeps room faces and
        // air faces at different positions and in different lists.
        writeSecondLevelPair("2a",
                             {window.spaceFace.first, inner,
                              parents ? parentOf(wall->spaceBoundaries, {a, b}, false) : nullptr},
                             {air, outer, parents ? parentOf(wall->externalBoundaries, {ao, plus(b, out)}, false) : nullptr},
                             windowEntity, 1);
    }
}

} // namespace bgexport
