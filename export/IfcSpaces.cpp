// Rooms as IFC spaces: an extruded body from the room's inner contour, base
// quantities, the requirement as a property set, a zone per room type,
// lighting and ventilation terminals, and the faces of the doors and windows
// that the room sees, for the space boundaries.

#include "export/IfcStoryExporter.h"

#include "model/Building.h"
#include "model/Proposal.h"
#include "model/Requirement.h"

#include <cmath>
#include <cstdio>

namespace bgexport {

namespace {

// "%f" gives six decimals, so 2.5 becomes "2.500000". The buffer bounds the text: snprintf cuts
// off a longer number instead of writing past the end.
std::string fixed(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// The face of a door or window on one side of its wall.
std::vector<Vec2> face(const Vec2& location, const Vec2& direction, const Vec2& normal, double offset, double width)
{
    // Offset and width are true distances only if normal and direction have unit length. With
    // location (2, 0), direction (1, 0), normal (0, 1), offset 0.1 and width 0.9 the face runs
    // from (2, 0.1) to (2.9, 0.1).
    const Vec2 p(location.x + normal.x * offset, location.y + normal.y * offset);
    return {p, {p.x + direction.x * width, p.y + direction.y * width}};
}

} // namespace

bool IfcStoryExporter::getsSpace(const bg::Room& room)
{
    // A room without an outline (never laid out, or squeezed to nothing)
    // would become a space without volume.
    const std::vector<Vec2> contour = room.getInnerContour();
    // The contour may run either way round, hence the absolute value. The limit applies to twice
    // the area. Testing the requirement here lets writeSpace dereference it afterwards.
    return contour.size() >= 3 && std::fabs(twiceSignedArea(contour)) >= 1e-9 && room.getRequirement();
}

// Needs currentFloor, currentStorey and the writer's storey set for this room. The storey's doors
// and windows must already be recorded, because the matching at the end sees only those present
// during this call.
void IfcStoryExporter::writeSpace(const std::shared_ptr<bg::RequirementSet>& requirementSet,
                                  const std::shared_ptr<bg::Room>& room)
{
    const std::vector<Vec2> contour = room->getInnerContour();
    const std::shared_ptr<bg::Requirement> requirement = room->getRequirement();
    if (!getsSpace(*room)) {
        warnings.push_back("Room \"" + room->name + "\" on storey " + storeyLabel(room->level) +
                           " gets no space in the file: it has no area inside its walls (not laid out, or too small).");
        return;
    }
    const double h = currentFloor->height;

    // The corner nearest the plan's zero point becomes the space's own origin; on a tie the
    // earlier corner stays. A contour (4, 3), (8, 3), (8, 6), (4, 6) gets origin (4, 3) and the
    // local outline (0, 0), (4, 0), (4, 3), (0, 3).
    Vec2 origin = contour.front();
    for (const Vec2& point : contour)
        if (std::hypot(point.x, point.y) < std::hypot(origin.x, origin.y))
            origin = point;
    std::vector<Vec2> local;
    for (const Vec2& point : contour)
        local.emplace_back(point.x - origin.x, point.y - origin.y);

    // The following calls are not handed the solid they refer to, so the sequence from extrusion
    // through style and context to representation has to stay as it is.
    writer->writeExtrusionAt({Polygon(local)}, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, h);
    if (settings->enableGeometryColor) {
        writer->writePresentationStyleAssignment();
        writer->writeStyledItem();
    }
    writer->useBodyContext();
    writer->writeShapeRepresentation("Body", "SweptSolid");
    if (settings->enableLayerColor)
        writer->writePresentationLayerWithStyle("Kovra-Space");
    const std::string name = requirement->name;

    double perimeter = 0.0;
    // Each corner is measured from its predecessor, so i = 0 covers the closing edge. Adding the
    // size before subtracting 1 keeps the unsigned index from wrapping below zero. The 4 by 3
    // outline gives 3 + 4 + 3 + 4 = 14.
    for (std::size_t i = 0; i < local.size(); ++i) {
        const Vec2& a = local[(i + local.size() - 1) % local.size()];
        perimeter += std::hypot(local[i].x - a.x, local[i].y - a.y);
    }
    const double area = std::fabs(twiceSignedArea(local)) / 2.0;
    writer->writeQuantityLength("NominalHeight", h);
    writer->writeQuantityLength("GrossPerimeter", perimeter);
    writer->writeQuantityArea("GrossCeilingArea", area);
    writer->writeQuantityArea("GrossFloorArea", area);
    // Openings are not deducted: a perimeter of 14 and a height of 2.5 give 35, whatever doors and
    // windows the room has.
    writer->writeQuantityArea("GrossWallArea", h * perimeter);
    writer->writeQuantityVolume("GrossVolume", area * h);
    const EntityPtr quantities = writer->writeElementQuantity("BaseQuantities");

    // Placing the space at the chosen corner cancels the shift of the local outline, so the body
    // lands back where the room is.
    const EntityPtr space = writer->writeSpace(name, {origin.x, origin.y, 0.0});
    // The record gets the unshifted contour, in the same coordinates as the door and window faces
    // below. Its fields must be filled before it is moved into the map.
    SpaceRecord record(space, writer->storey, writer, contour);
    record.level = room->level;
    record.floor = currentFloor;
    record.name = name;
    spaces.insert(space, std::move(record));
    storeySpaces[currentStorey].push_back(space);
    writer->writeRelDefinesByProperties({space}, quantities);

    if (settings->enableSpaceTypes)
        writer->writeRelDefinesByProperties({space}, writeRequirementProperties(requirementSet, requirement));
    if (settings->enableZone) {
        // The first room of a type creates the zone and later ones reuse it. Here the spaces are
        // only collected under their zone.
        const std::string roomType = requirement->roomType;
        if (!zonesByRoomType.contains(roomType))
            zonesByRoomType.insert(roomType, writer->writeZone(roomType, "", "Room Type"));
        zoneSpaces[*zonesByRoomType.find(roomType)].push_back(space);
    }
    if (settings->enableSystem && lightingSystem && ventilationSystem) {
        lightingTerminals.push_back(
            writer->writeFlowTerminal("Light in " + name, lightingType, lightingSystem, {0.0, 0.0, 0.0}));
        ventilationTerminals.push_back(
            writer->writeFlowTerminal("Ventilation in " + name, ventilationType, ventilationSystem, {0.0, 0.0, 0.0}));
    }

    // Which door and window faces lie on the room's outline.
    const double outer = building->parameters.outerWallStrength;
    // Needed only as the output argument of overlapSegments. What gets stored is the whole face,
    // not the overlapping part.
    std::vector<Vec2> common;
    for (std::size_t k = 0; k < contour.size(); ++k) {
        const Vec2 start = contour[k];
        const Vec2 end = contour[(k + 1) % contour.size()];
        const std::vector<Vec2> edge{start, end};
        // True for an edge running towards smaller y, or towards smaller x when level. An edge
        // from (8, 3) to (4, 3) thus turns a door face (5, 3), (5.9, 3) into (5.9, 3), (5, 3). The
        // swapped face follows the edge only if the door's direction points the opposite way.
        const bool backwards = start.y > end.y || (start.y == end.y && start.x > end.x);
        for (auto& [entity, door] : doors) {
            if (door.level != room->level)
                continue;
            // Both sides of the wall are tried, as the room may lie on either. A door 0.2 thick
            // has faces 0.1 to each side of its location, and faces found for other rooms stay in
            // its list.
            for (double side : {-0.5, 0.5}) {
                std::vector<Vec2> f = face(door.location, door.direction, door.normal, side * door.thickness, door.width);
                if (overlapSegments(f, edge, common)) {
                    if (backwards)
                        std::swap(f[0], f[1]);
                    door.spaceFaces.emplace_back(space, f);
                }
            }
        }
        for (auto& [entity, window] : windows) {
            if (window.level != room->level)
                continue;
            // Windows use the outer wall strength as their wall's thickness, while doors bring
            // their own. A window keeps a single face, so a later match replaces an earlier one.
            for (double side : {-0.5, 0.5}) {
                const std::vector<Vec2> f =
                    face(window.location, window.direction, window.normal, side * outer, window.width);
                if (overlapSegments(f, edge, common))
                    window.spaceFace = {space, f};
            }
        }
    }
}

// Turns the requirement into one property set, written anew on each call. Numbers are stored as
// text too, with the unit passed separately.
EntityPtr IfcStoryExporter::writeRequirementProperties(const std::shared_ptr<bg::RequirementSet>& requirementSet,
                                                       const std::shared_ptr<bg::Requirement>& r)
{
    std::string adjacency;
    for (int index : r->adjacency) {
        // An index of -1 discards names gathered so far and ends the search. Otherwise each match
        // adds its name and "; ", giving for example "Kitchen; Hall; ". Indices without a match
        // add nothing, and without a requirement set the text stays empty.
        if (index == -1) {
            adjacency = "None";
            break;
        }
        if (requirementSet)
            for (const auto& other : requirementSet->getRequirements())
                if (other && other->index == index)
                    adjacency += other->name + "; ";
    }
    std::string boundaries;
    for (const std::string& boundary : r->boundaries)
        boundaries += boundary;
    const std::string position = "(" + fixed(r->expectedPosition.x) + ", " + fixed(r->expectedPosition.y) + ");";

    step::Factory values;
    auto text = [&](const std::string& value) { return values.createSelect(std::make_shared<step::String>(value)); };
    const EntityPtr length = writer->lengthUnit;
    const EntityPtr area = writer->getAreaUnit();
    auto properties = std::make_shared<step::Set>();
    // Wraps the text in a select value first, whereas plain passes the bare string to
    // writeTextProperty. Both add a reference to the same set, which must be complete before
    // writePropertySet receives it. A null unit means the property has none.
    auto single = [&](const std::string& property, const std::string& value, const EntityPtr& unit) {
        properties->add(referenceTo(writer->writePropertySingleValue(property, text(value), unit)));
    };
    auto plain = [&](const std::string& property, const std::string& value, const EntityPtr& unit) {
        properties->add(referenceTo(writer->writeTextProperty(property, value, unit)));
    };
    single("RoomName", r->name, nullptr);
    single("RoomType", r->roomType, nullptr);
    single("AreaTarget", fixed(r->area), area);
    single("LengthTarget", fixed(r->targetLength), length);
    single("WidthTarget", fixed(r->targetWidth), length);
    single("MinLength", fixed(r->minLength), length);
    single("MaxLength", fixed(r->maxLength), length);
    single("MinWidth", fixed(r->minWidth), length);
    single("MaxWidth", fixed(r->maxWidth), length);
    plain("MinAspectRatio", fixed(r->minAspectRatio), nullptr);
    plain("MaxAspectRatio", fixed(r->maxAspectRatio), nullptr);
    plain("Level", std::to_string(r->level), nullptr);
    plain("MinArea", fixed(r->minAreaError), area);
    plain("MaxArea", fixed(r->maxAreaError), area);
    plain("RequiredAdjacentRooms", adjacency, nullptr);
    plain("RequiredBoundaries", boundaries, nullptr);
    plain("RequiredPositions", position, nullptr);
    return writer->writePropertySet("Kovra_Requirement", properties);
}

} // namespace bgexport
