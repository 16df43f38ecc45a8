/*
 * Stacks floors into buildings, keeps their levels, links and elevations in step, and stores them
 * in the project file. Elevations come from walking the upper links from the root, so links and
 * root must be settled before updateElevations runs. Loading therefore reads the floors, links
 * them by level, recomputes the levels, settles the root, and only then checks the parameters and
 * computes elevations. Floor data that can be mended becomes a warning in References, while levels
 * or parameters out of range throw.
 */
#include "model/Building.h"

#include "model/Bounds.h"

#include "model/References.h"
#include "model/Xml.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace bg {

Floor::Floor(int floorLevel) : level(floorLevel) {}

Building::Building(const std::string& buildingName) : name(buildingName)
{
    updateLevels();
    resetParameters();
}

// Both comparisons admit equality, so the first floor passes them even at the limits of int, and
// top and bottom are set whenever the list is not empty. With levels 0, 2, 2 the top is the third
// floor and the bottom the first.
void Building::updateLevels()
{
    levelCount = floors.size();
    if (floors.empty()) {
        minLevel = INT_MAX;
        maxLevel = INT_MIN;
        return;
    }
    int highest = INT_MIN;
    int lowest = INT_MAX;
    for (const auto& floor : floors) {
        if (floor->level >= highest)
            top = floor;
        if (floor->level <= lowest)
            bottom = floor;
        highest = std::max(highest, floor->level);
        lowest = std::min(lowest, floor->level);
    }
    maxLevel = highest;
    minLevel = lowest;
}

// With heights of 3, 2.5 and 3 from the root up and a default slab of 0.3, the elevations become
// 0, 3.3 and 6.1. The slab is that of the process-wide defaults, not of this building's
// parameters. Floors that the upper links do not reach keep the elevation they had.
void Building::updateElevations()
{
    if (!root)
        return;
    const BuildingParameters& defaults = getBuildingParameters();
    // The negated comparison also catches NaN, which would otherwise spread into the elevation of
    // every floor above.
    if (!(root->height > 0.0))
        root->height = defaults.roomHeight;

    // The visited set stops the walk on upper links that loop (a damaged file).
    std::unordered_set<const Floor*> visited;
    double sum = 0.0;
    for (std::shared_ptr<Floor> floor = root; floor && visited.insert(floor.get()).second;
         floor = floor->upper.lock()) {
        floor->elevation = sum;
        sum += floor->height;
        sum += defaults.floorSlabStrength;
    }
}

void Building::resetParameters()
{
    parameters = getBuildingParameters();
}

// Each floor is copied into a new object because the links live in the floors: shared objects
// would join the two stacks. addFloor grows the list, so a walk over the live list would not end
// if other were this building.
void Building::copyFrom(const std::shared_ptr<Building>& other)
{
    const auto sourceFloors = other->floors; // a copy: other may be this building
    for (const auto& source : sourceFloors) {
        auto floor = std::make_shared<Floor>(source->level);
        floor->height = source->height;
        floor->elevation = source->elevation;
        floor->contour = source->contour;
        addFloor(floor);
    }
    parameters = other->parameters;
}

void Building::addFloor(const std::shared_ptr<Floor>& floor)
{
    // The list decides whether this is the first floor, not top, since updateLevels leaves an old
    // top in place when the list is empty.
    if (!floors.empty()) {
        floor->parent = top;
        floor->lower = top;
        top->upper = floor;
    } else {
        root = floor;
        bottom = floor;
    }
    top = floor;
    floors.push_back(floor);
    levelCount = floors.size();
    updateLevels();
    updateElevations();
}

// ---------------------------------------------------------------------------
// Project file

namespace {

// A link that is empty or whose floor is gone writes no element, and readFloorReference turns the
// missing element back into an empty link.
void appendFloorLink(References& references, tinyxml2::XMLElement* element, const char* name,
                     const std::weak_ptr<Floor>& link)
{
    if (auto floor = link.lock())
        xml::appendText(element, name, references.getId(floor));
}

// Links every floor to the floors one level above and below it, replacing
// the links read from the file wherever such a neighbour exists; among floors
// of the same level the last in the list is the neighbour. One pass through a
// map by level, since files may hold many thousands of floors.
void relinkByLevel(const std::list<std::shared_ptr<Floor>>& floors)
{
    // The map must be complete before a link is set, as a neighbour may stand later in the list.
    // Its long long keys keep level + 1 and level - 1 defined at the limits of int.
    std::unordered_map<long long, std::shared_ptr<Floor>> lastByLevel;
    for (const auto& floor : floors)
        lastByLevel[floor->level] = floor;
    // Levels 0, 1, 1, 2 give floor 0 the second floor of level 1 as its upper, while both floors
    // of level 1 get floor 0 below and floor 2 above.
    for (const auto& floor : floors) {
        const long long level = floor->level;
        const auto above = lastByLevel.find(level + 1);
        if (above != lastByLevel.end())
            floor->upper = above->second;
        const auto below = lastByLevel.find(level - 1);
        if (below != lastByLevel.end()) {
            floor->lower = below->second;
            floor->parent = below->second;
        }
    }
}

} // namespace

std::shared_ptr<Floor> readFloorReference(References& references, tinyxml2::XMLElement* element, const char* name)
{
    tinyxml2::XMLElement* link = xml::child(element, name);
    if (!link)
        return nullptr;
    return references.resolveFloor(xml::text(link), std::make_shared<Floor>());
}

// The elevation is not written, since Building::read computes it again from the heights.
// shared_from_this requires that a shared_ptr already owns the floor.
void Floor::write(References& references, tinyxml2::XMLElement* element) const
{
    xml::appendText(element, "uuid", references.getId(std::const_pointer_cast<Floor>(shared_from_this())));
    xml::appendInt(element, "level", level);
    xml::appendDouble(element, "height", height);
    xml::appendContour(element, contour);
    appendFloorLink(references, element, "upper", upper);
    appendFloorLink(references, element, "lower", lower);
    appendFloorLink(references, element, "parent", parent);
}

// The entry in floorsRead lets Building::read recognise a later block with the same uuid. The
// links taken here are provisional: relinkByLevel replaces them wherever a floor one level away
// exists.
void Floor::read(References& references, tinyxml2::XMLElement* element)
{
    references.resolveFloor(xml::requiredText(element, "uuid"), shared_from_this());
    references.floorsRead.insert(shared_from_this());
    level = xml::readTruncatedInt(element, "level");
    checkLevel(level, "Floor (line " + std::to_string(element->GetLineNum()) + ")");
    height = xml::child(element, "height") ? xml::readStod(element, "height") : getBuildingParameters().roomHeight;
    contour = xml::readContour(xml::requiredChild(element, "contour"), xml::Numbers::strict);
    parent = readFloorReference(references, element, "parent");
    upper = readFloorReference(references, element, "upper");
    lower = readFloorReference(references, element, "lower");
}

// The order of the floors must survive saving, since the later of two floors on one level wins in
// updateLevels and relinkByLevel. The level fields are written only to be compared on loading.
void Building::write(References& references, tinyxml2::XMLElement* element) const
{
    xml::appendText(element, "uuid", references.getId(std::const_pointer_cast<Building>(shared_from_this())));
    xml::appendText(element, "name", name);
    xml::appendUnsigned(element, "level_count", levelCount);
    xml::appendInt(element, "max_level", maxLevel);
    xml::appendInt(element, "min_level", minLevel);
    if (root)
        xml::appendText(element, "root", references.getId(root));
    for (const auto& floor : floors)
        floor->write(references, xml::appendElement(element, "floor"));
    tinyxml2::XMLElement* parametersElement = xml::appendElement(element, "parameters");
    for (const ParameterInfo& parameter : parameterInfos())
        xml::appendDouble(parametersElement, parameter.element, parameters.*parameter.field);
}

// Floors are appended without clearing the list, so the building should hold none yet. A throw
// midway leaves it partly filled.
void Building::read(References& references, tinyxml2::XMLElement* element)
{
    references.resolveBuilding(xml::requiredText(element, "uuid"), shared_from_this());
    name = xml::requiredText(element, "name");

    // The root is named apart from its floor block. The object resolved here is the one a block
    // with the same uuid is read into below, so root and list share it; whether such a block came
    // is checked after the loop.
    if (tinyxml2::XMLElement* rootElement = xml::child(element, "root"))
        setRoot(references.resolveFloor(xml::text(rootElement), std::make_shared<Floor>()));

    for (tinyxml2::XMLElement* child : xml::children(element, "floor")) {
        const std::string id = xml::requiredText(child, "uuid");
        auto floor = references.resolveFloor(id, std::make_shared<Floor>());
        // A floor block copied by hand repeats its uuid. Read into the same
        // object it would overwrite the first floor and be listed twice; it
        // gets an object of its own instead, not registered under the uuid
        // (links to it keep reaching the first), and the next save gives it a
        // uuid of its own.
        const bool repeated = references.floorsRead.count(floor) != 0;
        if (repeated)
            floor = std::make_shared<Floor>();
        floor->read(references, child);
        floors.push_back(floor);
        auto where = [&] {
            return "Building \"" + name + "\": the floor on level " + std::to_string(floor->level) + " (line " +
                   std::to_string(child->GetLineNum()) + ")";
        };
        if (repeated)
            references.warnings.push_back(where() + " repeats the uuid \"" + id +
                                          "\" of an earlier floor; it became a floor of its own.");
        // The export would build a storey of no or negative depth; the
        // building page takes only heights above 0.
        if (!(floor->height > 0.0)) {
            const double fallback = getBuildingParameters().roomHeight;
            char text[32];
            std::snprintf(text, sizeof text, "%g", fallback);
            references.warnings.push_back(where() + " has the height \"" + xml::text(xml::child(child, "height")) +
                                          "\", which is not above 0; it has the default room height of " + text +
                                          " m now.");
            floor->height = fallback;
        }
        // Kept, so that the outline can be drawn on the building page; the
        // optimiser and the export cannot use the floor until then.
        if (floor->contour.size() < 3)
            references.warnings.push_back("Building \"" + name + "\": the floor on level " +
                                          std::to_string(floor->level) +
                                          " has no outline; draw one on the building page before laying out or "
                                          "exporting.");
    }
    relinkByLevel(floors);

    // The stored level fields only repeat what the floors say; a file in which
    // they disagree would leave a wrong top floor, so they are recomputed.
    updateLevels();
    const std::string stored = xml::text(xml::child(element, "level_count")) + "/" +
                               xml::text(xml::child(element, "max_level")) + "/" +
                               xml::text(xml::child(element, "min_level"));
    // The order is count, highest, lowest: floors on levels 0 and 1 give "2/1/0". Comparing text
    // means a field that is no number leads to a warning, not to a failed load.
    const std::string actual =
        std::to_string(levelCount) + "/" + std::to_string(maxLevel) + "/" + std::to_string(minLevel);
    if (stored != actual)
        references.warnings.push_back("Building \"" + name +
                                      "\": the stored level count and levels disagree with its floors; "
                                      "they were recomputed from the floors.");

    // A building with neither root nor floors passes without a warning. With a root but no floors,
    // bottom is still empty in a new building, so the root is cleared.
    const bool rootIsAFloor = root && std::find(floors.begin(), floors.end(), root) != floors.end();
    if (!rootIsAFloor && (root || !floors.empty())) {
        references.warnings.push_back("Building \"" + name +
                                      "\": its root floor is not among its floors; the lowest floor became the root.");
        root = bottom;
    }

    // Starting from the defaults gives a parameter absent from the file its default value.
    resetParameters();
    if (tinyxml2::XMLElement* parametersElement = xml::child(element, "parameters"))
        for (const ParameterInfo& parameter : parameterInfos())
            if (xml::child(parametersElement, parameter.element)) {
                const double value = xml::readStod(parametersElement, parameter.element);
                const std::string problem = parameterRangeProblem(parameter, value);
                if (!problem.empty())
                    throw std::out_of_range("Building \"" + name + "\", " + parameter.label + ", parameter \"" +
                                            parameter.element + "\": " +
                                            xml::text(xml::child(parametersElement, parameter.element)) + " " +
                                            problem);
                parameters.*parameter.field = value;
            }
    // This check needs both the outlines and the final wall thickness: a thickness can lie within
    // its own range and still be too much for a small outline.
    const std::string walls = netFloorProblem(*this, parameters.outerWallStrength);
    if (!walls.empty())
        throw std::out_of_range("Building \"" + name + "\": " + walls);

    // Comes last because the walk needs the settled root, the links by level and the mended
    // heights.
    updateElevations();
}

// Floors with fewer than 3 points are passed over: leavesNetFloor returns false for them, so a
// building whose outline is still to be drawn would be refused on loading. The first failing floor
// in list order is the one named.
std::string netFloorProblem(const Building& building, double outerWall)
{
    for (const auto& floor : building.floors)
        if (floor->contour.size() >= 3 && !leavesNetFloor(floor->contour, outerWall)) {
            char thickness[64];
            std::snprintf(thickness, sizeof thickness, "%g", outerWall);
            return std::string("Outer wall thickness: walls ") + thickness +
                   " m thick leave no floor inside the outline of level " + std::to_string(floor->level) + ".";
        }
    return {};
}

} // namespace bg

// The set sorts and drops repeats: levels 2, 0, 2, -1 give -1, 0, 2.
std::vector<int> planLevels(const bg::Building& building)
{
    std::set<int> levels;
    for (const auto& floor : building.floors)
        levels.insert(floor->level);
    return {levels.begin(), levels.end()};
}
