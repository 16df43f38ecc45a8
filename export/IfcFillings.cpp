// Doors and windows of one storey: an entrance door in the exterior wall of
// every "Entrance" room, one door per pair of adjacent rooms, and at most one
// window per room. Each sits in an opening of its host wall, which the void
// and fill relations tie together.

#include "export/IfcStoryExporter.h"

#include "export/Wording.h"
#include "model/Building.h"
#include "model/Constants.h"
#include "model/Proposal.h"
#include "model/Requirement.h"
#include "model/RoomGeometry.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace bgexport {

namespace {

// The profile of the opening box in its placement: x up the wall's height,
// y against the wall's direction.
Polygon openingProfile(double width, double height)
{
    return Polygon({{0.0, 0.0}, {0.0, -width}, {height, -width}, {height, 0.0}});
}

// The opening box extruded through the wall: in the element's frame x from
// 0 to width, y across the wall from -thickness/2 to thickness/2, z from 0 to
// height.
void writeOpeningBox(ifc::Writer& writer, double width, double height, double thickness)
{
    const EntityPtr position = writer.writeAxisPlacement({0.0, thickness / 2.0, 0.0}, {0.0, -1.0, 0.0}, {0.0, 0.0, 1.0});
    writer.writeExtrudedAreaSolid({openingProfile(width, height)}, position, {0.0, 0.0, 1.0}, thickness);
}

double distance(const Vec2& a, const Vec2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// How far beyond each face of a door a step through it must find the floor
// of a room and no wall: the probe of the walk-through check.
constexpr double doorStep = 0.05;

std::string roomName(const bg::Room& room)
{
    return room.getRequirement() ? room.getRequirement()->name : "room " + std::to_string(room.index);
}

struct Box {
    double x0, y0, x1, y1;
};

Box boxOf(const std::vector<Vec2>& points)
{
    Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const Vec2& p : points) {
        box.x0 = std::min(box.x0, p.x);
        box.y0 = std::min(box.y0, p.y);
        box.x1 = std::max(box.x1, p.x);
        box.y1 = std::max(box.y1, p.y);
    }
    return box;
}

// The side two rooms of one storey share: a line along x (at y = line) or
// along y (at x = line) from `from` to `to`.
struct SharedSide {
    bool alongX = false;
    double line = 0.0;
    double from = 0.0;
    double to = 0.0;
};

// Why the two rooms have no wall between them a door wide, or empty when
// they have; then `side` is their common side. Rooms share a wall when their
// rectangles touch along a side: a gap leaves each a wall of its own, and a
// door in one would open onto the other.
std::string findSharedSide(const bg::Room& a, const bg::Room& b, double doorWidth, SharedSide& side)
{
    const double tolerance = kWallTolerance;
    const Box ra{a.position.x, a.position.y, a.position.x + a.size.x, a.position.y + a.size.y};
    const Box rb{b.position.x, b.position.y, b.position.x + b.size.x, b.position.y + b.size.y};
    // Positive: the distance between them along the axis; negative: how far
    // their extents overlap.
    const double gapX = std::max(rb.x0 - ra.x1, ra.x0 - rb.x1);
    const double gapY = std::max(rb.y0 - ra.y1, ra.y0 - rb.y1);
    if (std::fabs(gapX) <= tolerance && gapY < -tolerance) {
        side.alongX = false;
        side.line = std::fabs(rb.x0 - ra.x1) <= tolerance ? ra.x1 : rb.x1;
        side.from = std::max(ra.y0, rb.y0);
        side.to = std::min(ra.y1, rb.y1);
    } else if (std::fabs(gapY) <= tolerance && gapX < -tolerance) {
        side.alongX = true;
        side.line = std::fabs(rb.y0 - ra.y1) <= tolerance ? ra.y1 : rb.y1;
        side.from = std::max(ra.x0, rb.x0);
        side.to = std::min(ra.x1, rb.x1);
    } else if ((gapX > tolerance && gapY < -tolerance) || (gapY > tolerance && gapX < -tolerance)) {
        return "they stand " + lengthText(std::max(gapX, gapY)) +
               " apart, so each has a wall of its own and a door would open onto the other's wall.";
    } else if (gapX < -tolerance && gapY < -tolerance) {
        return "they overlap, so no wall stands between them.";
    } else {
        return "they share no wall.";
    }
    if (side.to - side.from < doorWidth - tolerance)
        return "they share no wall of at least " + lengthText(doorWidth) + " (the door's width), only " +
               lengthText(side.to - side.from) + ".";
    return "";
}

// The longest stretch of the door line (p to q on the host's axis) that no
// other wall of the storey reaches into within a step of the host's faces:
// walls that meet or cross the host there leave less than the door clear.
double clearWidth(const OrderedMap<EntityPtr, WallRecord>& walls, const WallRecord& host, const Vec2& p,
                  const Vec2& q, int level)
{
    const bool alongX = std::fabs(q.x - p.x) >= std::fabs(q.y - p.y);
    const double lo = alongX ? std::min(p.x, q.x) : std::min(p.y, q.y);
    const double hi = alongX ? std::max(p.x, q.x) : std::max(p.y, q.y);
    const double axis = alongX ? p.y : p.x;
    const double reach = host.thickness / 2.0 + doorStep;
    std::vector<std::pair<double, double>> blocked;
    for (const auto& [entity, wall] : walls) {
        if (&wall == &host || wall.level != level)
            continue;
        const Box box = boxOf({wall.corners.begin(), wall.corners.end()});
        const double acrossLo = alongX ? box.y0 : box.x0, acrossHi = alongX ? box.y1 : box.x1;
        if (std::min(acrossHi, axis + reach) - std::max(acrossLo, axis - reach) <= 1e-6)
            continue;
        const double from = std::max(alongX ? box.x0 : box.y0, lo);
        const double to = std::min(alongX ? box.x1 : box.y1, hi);
        if (to - from > 1e-6)
            blocked.emplace_back(from, to);
    }
    std::sort(blocked.begin(), blocked.end());
    double widest = 0.0, free = lo;
    for (const auto& [from, to] : blocked) {
        widest = std::max(widest, from - free);
        free = std::max(free, to);
    }
    return std::max(widest, hi - free);
}

// Whether a step through the door (p to q on the axis of a wall of the
// thickness) on the room's side lands on the room's floor along the door's
// whole width. A room's rectangle reaches half an inner wall into the walls
// around it; its floor is what lies within.
bool opensInto(const bg::Room& room, const Vec2& p, const Vec2& q, double thickness, double innerWall)
{
    const double half = innerWall / 2.0;
    const Box space{room.position.x + half, room.position.y + half, room.position.x + room.size.x - half,
                    room.position.y + room.size.y - half};
    const bool alongX = std::fabs(q.x - p.x) >= std::fabs(q.y - p.y);
    const double axis = alongX ? p.y : p.x;
    const double centre = alongX ? room.position.y + room.size.y / 2.0 : room.position.x + room.size.x / 2.0;
    const double across = axis + std::copysign(thickness / 2.0 + doorStep, centre - axis);
    for (const Vec2& end : {p, q}) {
        const Vec2 step = alongX ? Vec2(end.x, across) : Vec2(across, end.y);
        if (step.x < space.x0 - 1e-6 || step.x > space.x1 + 1e-6 || step.y < space.y0 - 1e-6 ||
            step.y > space.y1 + 1e-6)
            return false;
    }
    return true;
}

} // namespace

// One door or window to write: its line on the host wall's axis starts at
// `start`.
struct IfcStoryExporter::Filling {
    bool isDoor = true;
    Vec2 start;
    const WallRecord* host = nullptr;
    double width = 0.0;
    double height = 0.0;
    double thickness = 0.0;
    double z = 0.0;
    EntityPtr bodySource;
    bool isExternal = false;
    std::string doorKey; // interior doors only
    int level = 0;
    std::shared_ptr<bg::Floor> floor;
};

EntityPtr IfcStoryExporter::writeRepresentationMap(double width, double height, double thickness)
{
    writeOpeningBox(*writer, width, height, thickness);
    writer->useBodyContext();
    const EntityPtr representation = writer->writeShapeRepresentation("Body", "SweptSolid");
    return writer->writeRepresentationMap(representation);
}

EntityPtr IfcStoryExporter::cachedRepresentationMap(OrderedMap<int, EntityPtr>& cache, double& width, double height,
                                                    double thickness)
{
    // Widths are rounded up to a tenth so that elements of nearly one width
    // share one map; the small allowance keeps 0.3 from becoming 0.4 through
    // the rounding of 0.3 x 10.
    const int key = static_cast<int>(std::ceil(width * 10.0 - 1e-9));
    width = key / 10.0;
    if (EntityPtr* map = cache.find(key))
        return *map;
    return cache.insert(key, writeRepresentationMap(width, height, thickness));
}

EntityPtr IfcStoryExporter::bodySource(OrderedMap<int, EntityPtr>& cache, EntityPtr& shared, double& width,
                                       double height, double thickness)
{
    if (settings->enableCeiledMappedItems)
        return cachedRepresentationMap(cache, width, height, thickness);
    if (settings->enableMappedItems) {
        // One unit box for every element of the kind, scaled per element.
        if (!shared)
            shared = writeRepresentationMap(1.0, 1.0, 1.0);
        return shared;
    }
    return nullptr;
}

void IfcStoryExporter::writeFilling(const Filling& f)
{
    const WallRecord& host = *f.host;
    const double s = distance(f.start, host.start);
    const EntityPtr openingPlacement = writer->writeLocalPlacement(host.placement, writer->writePointPlacement({s, 0.0, f.z}));
    const EntityPtr elementPlacement = writer->writeLocalPlacement(openingPlacement, writer->writeOriginPlacement());

    const bool mapped = f.bodySource != nullptr;
    if (settings->enableCeiledMappedItems && mapped) {
        writer->writeMappedItem(f.bodySource, writer->writeIdentityTransformation());
    } else if (mapped) {
        writer->writeMappedItem(f.bodySource, writer->writeNonUniformTransformation(f.width, f.height, f.thickness));
    } else {
        writeOpeningBox(*writer, f.width, f.height, f.thickness);
    }
    writer->useBodyContext();
    writer->writeShapeRepresentation("Body", mapped ? "MappedRepresentation" : "SweptSolid");

    const EntityPtr element = f.isDoor ? writer->writeDoor("Door", elementPlacement, f.height, f.width)
                                       : writer->writeWindow("Window", elementPlacement, f.width, f.height);
    if (f.isDoor && !f.doorKey.empty())
        doorNames.insert(f.doorKey, element);
    if (f.isDoor) {
        DoorRecord record(element, elementPlacement, f.width, f.thickness, f.height, host.entity, writer);
        record.level = f.level;
        record.floor = f.floor;
        doors.insert(element, std::move(record));
    } else {
        WindowRecord record(element, elementPlacement, f.width, f.thickness, f.height, f.z, host.entity, writer);
        record.level = f.level;
        record.floor = f.floor;
        windows.insert(element, std::move(record));
    }

    step::Factory values;
    auto properties = std::make_shared<step::Set>();
    properties->add(referenceTo(writer->writePropertySingleValue(
        "IsExternal", values.createSelect("IFCBOOLEAN", values.createBoolean(f.isExternal)), nullptr)));
    properties->add(referenceTo(writer->writePropertySingleValue(
        "ThermalTransmittance",
        values.createSelect("IFCTHERMALTRANSMITTANCEMEASURE",
                            values.createReal(f.isDoor ? settings->doorUValue : settings->windowUValue)),
        nullptr)));
    writer->writeRelDefinesByProperties(
        {element}, writer->writePropertySet(f.isDoor ? "Pset_DoorCommon" : "Pset_WindowCommon", properties));

    writeOpeningBox(*writer, f.width, f.height, f.thickness);
    writer->useBodyContext();
    writer->writeShapeRepresentation("Body", "SweptSolid");
    const EntityPtr opening = writer->writeOpening(host.entity, openingPlacement);
    writer->writeRelVoidsElement(host.entity, opening);
    writer->writeRelFillsElement(opening, element);
}

void IfcStoryExporter::writeDoorsAndWindows(const std::shared_ptr<bg::Floor>& floor)
{
    const int level = floor->level;
    const std::vector<std::shared_ptr<bg::Room>> rooms = proposal->getRooms();
    std::map<std::string, std::string> unhosted;
    for (const auto& room : rooms) {
        if (room->level != level || !room->getRequirement())
            continue;
        // A misplaced entrance door costs only that door.
        if (room->getRequirement()->getRoomType() == "Entrance" && !writeEntranceDoor(room, level))
            warnings.push_back("The entrance \"" + room->getRequirement()->name + "\" on storey " +
                               storeyLabel(level) + " gets no door: no single facade of its floor runs along it.");
        writeInteriorDoors(room, level, unhosted);
    }
    // A required door missing from the file leaves a room unreachable: say
    // so, once for a pair of rooms on two storeys.
    for (const auto& [key, sentence] : unhosted)
        if (!doorNames.contains(key) && doorsLeftOut.insert(key).second)
            warnings.push_back(sentence);
    // Windows follow the room's own level, like doors, so that a room the
    // optimiser put on some floor gets its window there.
    for (const auto& room : rooms)
        if (room->level == level && room->getRequirement() && room->getRequirement()->getRoomType() != "Entrance")
            writeWindow(room, level);
}

bool IfcStoryExporter::writeEntranceDoor(const std::shared_ptr<bg::Room>& room, int level)
{
    const BuildingParameters& p = building->parameters;
    const double i = p.innerWallStrength, o = p.outerWallStrength, d = p.doorWidth;
    const double x = room->position.x, y = room->position.y, L = room->size.x, W = room->size.y;
    std::vector<std::vector<Vec2>> lines;
    for (const auto& layout : proposal->getLayouts()) {
        if (!layout || layout->level != level || layout->contour.size() < 3)
            continue;
        for (const PolygonEdge& edge : Polygon(layout->contour).getEdges()) {
            const Vec2 e = edge.start;
            std::vector<Vec2> line;
            if (edge.side == "east" && std::fabs(x + L - i / 2 - e.x) < 1e-4)
                line = {{x + L - i / 2 + o / 2, y + W / 2 - d / 2}, {x + L - i / 2 + o / 2, y + W / 2 + d / 2}};
            else if (edge.side == "south" && std::fabs(y + i / 2 - e.y) < 1e-4)
                line = {{x + L / 2 - d / 2, y + i / 2 - o / 2}, {x + L / 2 + d / 2, y + i / 2 - o / 2}};
            else if (edge.side == "west" && std::fabs(x + i / 2 - e.x) < 1e-4)
                line = {{x + i / 2 - o / 2, y + W / 2 + d / 2}, {x + i / 2 - o / 2, y + W / 2 - d / 2}};
            else if (edge.side == "north" && std::fabs(y + W - i / 2 - e.y) < 1e-4)
                line = {{x + L / 2 + d / 2, y + W - i / 2 + o / 2}, {x + L / 2 - d / 2, y + W - i / 2 + o / 2}};
            // The facade's line alone is not enough: on an L-shaped floor
            // the notch's edge may lie on the line of a room's side far from
            // it. The door must lie on the edge itself.
            const bool alongX = edge.side == "south" || edge.side == "north";
            const double from = alongX ? std::min(edge.start.x, edge.end.x) : std::min(edge.start.y, edge.end.y);
            const double to = alongX ? std::max(edge.start.x, edge.end.x) : std::max(edge.start.y, edge.end.y);
            if (!line.empty()) {
                const double a = alongX ? line[0].x : line[0].y, b = alongX ? line[1].x : line[1].y;
                if (std::min(a, b) < from - 1e-4 || std::max(a, b) > to + 1e-4)
                    continue;
                lines.push_back(line);
                break;
            }
        }
    }
    if (lines.size() != 1)
        return false;

    Filling door;
    door.width = d;
    door.height = p.doorHeight;
    door.thickness = o;
    door.bodySource = bodySource(entranceDoorMaps, sharedDoorMap, door.width, door.height, door.thickness);
    std::vector<Vec2> common;
    for (const auto& [entity, wall] : walls) {
        if (wall.level != level)
            continue;
        const std::vector<Vec2> axis{wall.start, {wall.start.x + wall.direction.x * wall.length,
                                                  wall.start.y + wall.direction.y * wall.length}};
        if (overlapSegments(lines.front(), axis, common)) {
            door.host = &wall;
            break;
        }
    }
    if (!door.host) {
        warnings.push_back("The entrance \"" + room->getRequirement()->name + "\" on storey " + storeyLabel(level) +
                           " gets no door: no wall runs along its facade.");
        return true;
    }
    const Vec2& from = lines.front().front();
    const Vec2& to = lines.front().back();
    const double clear = clearWidth(walls, *door.host, from, to, level);
    if (clear < d - 1e-6) {
        warnings.push_back("The entrance \"" + room->getRequirement()->name + "\" on storey " + storeyLabel(level) +
                           " gets no door: a wall that meets the facade leaves only " + lengthText(clear) +
                           " of the " + lengthText(d) + " door clear.");
        return true;
    }
    if (!opensInto(*room, from, to, door.host->thickness, i)) {
        warnings.push_back("The entrance \"" + room->getRequirement()->name + "\" on storey " + storeyLabel(level) +
                           " gets no door: its door would not open onto the room's floor.");
        return true;
    }
    door.start = lines.front().front();
    door.isExternal = true;
    door.level = level;
    door.floor = currentFloor;
    writeFilling(door);
    return true;
}

void IfcStoryExporter::writeInteriorDoors(const std::shared_ptr<bg::Room>& room, int level,
                                          std::map<std::string, std::string>& unhosted)
{
    const BuildingParameters& p = building->parameters;
    const double d = p.doorWidth;
    for (int adjacent : room->getRequirement()->getAdjacency()) {
        if (adjacent == -1)
            continue;
        for (const auto& other : proposal->getRooms()) {
            if (other->index != adjacent)
                continue;
            const std::string key = std::to_string(std::min(room->index, other->index)) + " -- " +
                                    std::to_string(std::max(room->index, other->index));
            if (doorNames.contains(key))
                continue;
            // Tried again from the other room's side; named if that fails too.
            auto leaveOut = [&](const std::string& reason) {
                unhosted.emplace(key, "The door between \"" + roomName(*room) + "\" and \"" + roomName(*other) +
                                          "\" on storey " + storeyLabel(level) + " is left out: " + reason);
            };
            const bool laidOut = other->level != bg::notPlaced && other->size.x > 0.0 && other->size.y > 0.0;
            if (!laidOut || !(room->size.x > 0.0 && room->size.y > 0.0)) {
                leaveOut("\"" + roomName(laidOut ? *room : *other) + "\" is not laid out.");
                continue;
            }
            if (other->level != level) {
                leaveOut("they stand on different storeys (" + storeyLabel(level) + " and " +
                         storeyLabel(other->level) + ").");
                continue;
            }
            SharedSide side;
            const std::string noWall = findSharedSide(*room, *other, d, side);
            if (!noWall.empty()) {
                leaveOut(noWall);
                continue;
            }
            // The door stands in the middle of the rooms' common side.
            const double middle = (side.from + side.to) / 2.0;
            const bool alongX = side.alongX;
            const Vec2 s = alongX ? Vec2(middle - d / 2.0, side.line) : Vec2(side.line, middle - d / 2.0);
            const Vec2 e = alongX ? Vec2(s.x + d, s.y) : Vec2(s.x, s.y + d);
            Filling door;
            door.width = d;
            door.height = p.doorHeight;
            door.thickness = p.innerWallStrength;
            door.bodySource = bodySource(interiorDoorMaps, sharedDoorMap, door.width, door.height, door.thickness);
            for (const auto& [entity, wall] : walls) {
                if (wall.level != level)
                    continue;
                const double along = alongX ? wall.direction.x : wall.direction.y;
                const double across = alongX ? std::fabs(s.y - wall.start.y) : std::fabs(s.x - wall.start.x);
                if (along == 0.0 || across > 1e-4)
                    continue;
                const double a = alongX ? wall.start.x : wall.start.y;
                const double b = a + along * wall.length;
                const double lo = std::min(a, b), hi = std::max(a, b);
                const double first = alongX ? s.x : s.y;
                if ((first >= lo && hi >= first + d) ||
                    (std::fabs(lo - first) < 1e-4 && std::fabs(hi - (first + d)) < 1e-4)) {
                    door.host = &wall;
                    break;
                }
            }
            if (!door.host) {
                leaveOut("no single wall runs along a door width of their shared side.");
                continue;
            }
            const double clear = clearWidth(walls, *door.host, s, e, level);
            if (clear < d - 1e-6) {
                leaveOut("a wall that meets their common wall leaves only " + lengthText(clear) + " of the " +
                         lengthText(d) + " door clear.");
                continue;
            }
            const double thickness = door.host->thickness, inner = p.innerWallStrength;
            if (!opensInto(*room, s, e, thickness, inner) || !opensInto(*other, s, e, thickness, inner)) {
                const std::string cramped =
                    opensInto(*room, s, e, thickness, inner) ? roomName(*other) : roomName(*room);
                leaveOut("\"" + cramped + "\" has no floor in front of the door.");
                continue;
            }
            door.start = s;
            door.isExternal = false;
            door.doorKey = key;
            door.level = level;
            door.floor = currentFloor;
            writeFilling(door);
        }
    }
}

void IfcStoryExporter::writeWindow(const std::shared_ptr<bg::Room>& room, int level)
{
    const BuildingParameters& p = building->parameters;
    const double o = p.outerWallStrength;
    const std::vector<Vec2> contour = room->getInnerContour();
    const double width = std::fabs(twiceSignedArea(contour)) / 2.0 * p.windowGlazingFactor / p.windowHeight;
    // No glazing, no window: a window without width is no solid.
    if (!(width > 1e-6) || contour.size() < 3)
        return;
    for (std::size_t k = 0; k < contour.size(); ++k) {
        const Vec2 p0 = contour[k];
        const Vec2 p1 = contour[(k + 1) % contour.size()];
        if (!(width < distance(p0, p1) - 2.0 * o))
            continue;
        const bool horizontal = p1.x - p0.x != 0.0;
        for (const auto& [entity, wall] : walls) {
            if (!wall.isExterior || wall.level != level)
                continue;
            if ((horizontal && wall.direction.x == 0.0) || (!horizontal && wall.direction.y == 0.0))
                continue;
            const double delta = horizontal ? p0.y - wall.start.y : p0.x - wall.start.x;
            if (std::fabs(std::fabs(delta) - o / 2.0) > 1e-4)
                continue;
            Vec2 m((p0.x + p1.x) / 2.0, (p0.y + p1.y) / 2.0);
            const Vec2 farEnd = wall.corners[3];
            Vec2 first;
            bool hosts = false;
            if (horizontal) {
                m.y = wall.start.y;
                if (p0.x >= wall.start.x && farEnd.x >= p1.x) {
                    first = {m.x - width / 2.0, m.y};
                    hosts = true;
                } else if (wall.start.x >= p0.x && p1.x >= farEnd.x) {
                    first = {m.x + width / 2.0, m.y};
                    hosts = true;
                }
            } else {
                m.x = wall.start.x;
                if (p0.y >= wall.start.y && farEnd.y >= p1.y) {
                    first = {m.x, m.y - width / 2.0};
                    hosts = true;
                } else if (wall.start.y >= p0.y && p1.y >= farEnd.y) {
                    first = {m.x, m.y + width / 2.0};
                    hosts = true;
                }
            }
            if (!hosts)
                continue;
            Filling window;
            window.isDoor = false;
            window.width = width;
            window.height = p.windowHeight;
            window.thickness = o;
            window.z = p.cillHeight;
            window.bodySource = bodySource(windowMaps, sharedWindowMap, window.width, window.height, o);
            window.host = &wall;
            window.start = first;
            window.isExternal = true;
            window.level = level;
            window.floor = currentFloor;
            writeFilling(window);
            return;
        }
    }
}

} // namespace bgexport
