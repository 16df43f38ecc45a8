/*
 * Turns a proposal, its requirement set and the optimiser's progress into what the page shows:
 * space verdicts, table rows, the topology graph and message texts. Each function works from its
 * arguments and returns a new value, so none depends on an earlier call. The space checks compare
 * areas and side lengths without solving a layout; the progress texts share one reading of the
 * gap, and the two level functions share one ordering of layouts. Several functions test their
 * cases in a fixed order, where the first match decides the wording.
 */
#include "ProposalRules.h"

#include "ProposalInStep.h"
#include "requirements/RoomForm.h"

#include "export/IfcExporter.h"
#include "geometry/LayoutGeometry.h"
#include "geometry/Polygon.h"
#include "layouter/Layouter.h"
#include "model/Building.h"
#include "model/Constants.h"
#include "model/Proposal.h"
#include "model/Requirement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The pattern must take exactly one double. The buffer holds 63 characters and snprintf cuts off
// the rest, so the pattern's own words count too: "Best objective: " leaves 47 for the number.
std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string formatInt(long value)
{
    return std::to_string(value);
}

// The absolute value makes the result independent of the direction the outline runs in: a 4 x 3
// rectangle has a doubled signed area of 24 or -24 and gives 12 both ways.
double contourArea(const std::vector<Vec2>& points)
{
    return 0.5 * std::fabs(twiceSignedArea(points));
}

} // namespace

// Stops at the first shortfall, floors before the whole building, so the message names one problem
// even when there are several. A shortfall of up to spaceTolerance passes, which absorbs rounding
// in the sums. The building must not be null.
SpaceCheck checkSpace(const std::shared_ptr<bg::Building>& building, const bg::RequirementSet& set)
{
    for (const std::shared_ptr<bg::Floor>& floor : building->getFloors())
        if (remainingFloorArea(*building, set, floor->getLevel()) < -spaceTolerance)
            return {false, "Not enough space on floor " + formatInt(floor->getLevel()) +
                               " to meet the area requirements."};
    if (remainingBuildingArea(*building, set) < -spaceTolerance)
        return {false, "Not enough space for the whole building to meet the area requirements."};
    return {};
}

// Unlike checkSpace, this collects each reason it finds. The tests are necessary conditions only:
// an empty list does not prove that a layout exists, since shapes and adjacency are not looked at.
std::vector<std::string> infeasibilityReasons(const bg::Building& building, const bg::RequirementSet& set,
                                              bool fillAll)
{
    std::vector<std::string> reasons;
    // One room free to choose its floor changes what can be concluded: a floor's fixed rooms being
    // too small no longer proves that the floor stays unfilled, so that question moves to the
    // building-wide check at the end.
    const bool anyFloorRooms = std::any_of(set.requirements.begin(), set.requirements.end(),
                                           [](const auto& r) { return r->level == bg::anyFloor; });
    double netTotal = 0.0, smallestTotal = 0.0, largestTotal = 0.0;
    for (const auto& requirement : set.requirements) {
        // Despite their names, minAreaError and maxAreaError are added up here as areas in m², the
        // smallest and largest a room may have, not as deviations from a target.
        smallestTotal += requirement->minAreaError;
        largestTotal += requirement->maxAreaError;
    }
    for (const std::shared_ptr<bg::Floor>& floor : building.floors) {
        const int level = floor->level;
        const std::string name = "Floor " + formatInt(level);
        const double net = usableFloorArea(building, level);
        // Added before the outline test further down can skip the rest of the loop body, so a
        // floor without a usable inside still counts towards the building's total.
        netTotal += net;
        double smallest = 0.0, largest = 0.0;
        for (const auto& requirement : set.requirements) {
            if (requirement->level != level)
                continue;
            smallest += requirement->minAreaError;
            largest += requirement->maxAreaError;
        }
        // Rooms for any floor are left out of this sum. They could only add to it, so the reason
        // holds wherever they go: fixed rooms of at least 30 and 25 m² need 55 and cannot fit on
        // 50.
        if (smallest > net + spaceTolerance)
            reasons.push_back(name + ": the rooms' smallest areas add up to " + format("%.2f", smallest) +
                              " m\u00b2, more than its net area of " + format("%.2f", net) + " m\u00b2.");
        // Rooms that may go on any floor could still fill it.
        if (fillAll && !anyFloorRooms && largest < net - spaceTolerance)
            reasons.push_back(name + ": with \"Fill All\" on, the rooms' largest areas add up to only " +
                              format("%.2f", largest) + " m\u00b2, less than its net area of " +
                              format("%.2f", net) + " m\u00b2.");

        // An inset outline with fewer than three points encloses nothing to measure. The continue
        // skips whatever follows in the loop body, so a new check that does not need this outline
        // belongs above it.
        const std::vector<Vec2> inside = insetPolygon(floor->contour, building.parameters.outerWallStrength);
        if (inside.size() < 3)
            continue;
        // The bounding box is the most generous measure of the floor: a room longer than the box
        // cannot fit, while one that passes may still fail in an L-shaped outline. Length is
        // compared along x and width along y, so in a box of 9.4 x 7.4 m a room at least 9.6 m
        // long is reported.
        const BoundingBox box = boundingBox(inside);
        const double length = box.max.x - box.min.x, width = box.max.y - box.min.y;
        for (const auto& requirement : set.requirements)
            if (requirement->level == level && (requirement->minLength > length || requirement->minWidth > width))
                reasons.push_back(name + ": room \"" + requirement->name + "\" is at least " +
                                  format("%.2f", requirement->minLength) + " x " +
                                  format("%.2f", requirement->minWidth) + " m, more than the floor's " +
                                  format("%.2f", length) + " x " + format("%.2f", width) +
                                  " m inside its outer walls.");
    }
    // With free rooms the floors can each pass while the building does not: two floors of 50 m²
    // with 45 m² of fixed rooms each, plus a free room of at least 15 m², need 105 m² of 100.
    if (anyFloorRooms) {
        if (smallestTotal > netTotal + spaceTolerance)
            reasons.push_back("The whole building: the rooms' smallest areas add up to " +
                              format("%.2f", smallestTotal) + " m\u00b2, more than its net area of " +
                              format("%.2f", netTotal) + " m\u00b2.");
        if (fillAll && largestTotal < netTotal - spaceTolerance)
            reasons.push_back("The whole building: with \"Fill All\" on, the rooms' largest areas add up to only " +
                              format("%.2f", largestTotal) + " m\u00b2, less than its net area of " +
                              format("%.2f", netTotal) + " m\u00b2.");
    }
    return reasons;
}

// The reasons worked out from areas come before the causes the worker found, each on its own line.
// Nothing is merged, and with both lists empty only the headline remains.
std::string infeasibleText(const std::vector<std::string>& reasons, const std::vector<std::string>& causes)
{
    std::string text = "Model infeasible. No solutions possible for current requirement set.";
    for (const std::string& reason : reasons)
        text += "\n" + reason;
    for (const std::string& cause : causes)
        text += "\n" + cause;
    return text;
}

// A single requirement for any floor puts the whole set into floorAssignmentMode. An empty set
// gets fixedFloorMode, because any_of is false on an empty range.
int layouterModeFor(const bg::RequirementSet& set)
{
    const bool anyFloor = std::any_of(set.requirements.begin(), set.requirements.end(),
                                      [](const auto& r) { return r->getLevel() == bg::anyFloor; });
    return anyFloor ? floorAssignmentMode : fixedFloorMode;
}

// The equality test comes first, so 0 expected and 0 built reads "0.0"; the zero test after it
// keeps the division below defined. For 20 m² expected, 19 gives "-5.00%" and 21 gives "5.00%",
// without a plus sign.
std::string formatDifference(double expectedArea, double area)
{
    if (area == expectedArea)
        return "0.0";
    // A requirement without a target size expects nothing: no percentage.
    if (expectedArea == 0.0)
        return "n/a";
    const std::string percent = format("%.2f", std::fabs(expectedArea - area) / expectedArea * 100.0) + "%";
    // The optimiser sizes a room to its target up to rounding: a hair short
    // of it reads as on target, not as "-0.00%".
    if (percent == "0.00%")
        return percent;
    return area < expectedArea ? "-" + percent : percent;
}

// One wall thickness comes off each side, so a 4 x 3 room with 0.1 walls uses 3.9 * 2.9 = 11.31.
// The sides are clamped separately because two negative ones would multiply to a positive area: an
// unplaced room would otherwise add 0.1 * 0.1 = 0.01.
double usedArea(const std::vector<std::shared_ptr<bg::Room>>& rooms, int level, double innerWall)
{
    double used = 0.0;
    for (const std::shared_ptr<bg::Room>& room : rooms)
        // A room not placed yet has no rectangle and uses nothing.
        if (room->level == level)
            used += std::max(0.0, room->size.y - innerWall) * std::max(0.0, room->size.x - innerWall);
    return used;
}

// The first column is the solution's index in the list, counted from 0, so rows must stay in list
// order for that number to identify a solution.
std::vector<SolutionRow> solutionRows(const std::vector<Solution>& solutions)
{
    std::vector<SolutionRow> rows;
    for (std::size_t j = 0; j < solutions.size(); ++j)
        rows.push_back({formatInt(static_cast<long>(j)), format("%.4f", solutions[j].objective)});
    return rows;
}

namespace {

// The gap in percent as the dialog and the page show it: one decimal, and
// never "0.0" for a layout that is not proven optimal.
std::string gapPercent(double gap)
{
    // The gap comes in as a fraction: 0.037 shows as 3.7, while 0.0004 would be 0.04 percent and
    // round to 0.0, so it is raised to 0.1.
    return format("%.1f", std::max(0.1, 100.0 * gap));
}

// Tells whether a "within x %" wording can be used. A negative gap counts as unknown, and a gap of
// 1 or more has its own wording in gapText and keptLayoutText.
bool gapKnown(const SearchProgress& progress)
{
    return progress.hasObjective && progress.gap >= 0.0 && progress.gap < 1.0;
}

} // namespace

// Returns the layout count, the best objective and the search state, in that order. A new wording
// added here also needs a sample in widestSearchProgressLines, or the widths measured from those
// samples will not cover it.
std::array<std::string, 3> searchProgressLines(const SearchProgress& progress, bool stopping)
{
    std::array<std::string, 3> lines;
    lines[0] = "Layouts found: " + std::to_string(progress.layouts);
    lines[1] = progress.hasObjective ? format("Best objective: %.4f", progress.bestObjective)
                                     : std::string("Best objective: none yet");
    // The order decides which state wins: optimality hides a pending stop, and so does the search
    // for a cause. The percentage appears only while none of these applies and the gap is usable.
    if (progress.optimal)
        lines[2] = "Search: optimal, no better layout exists";
    else if (progress.diagnosing)
        lines[2] = "Search: no layout possible; looking for the cause...";
    else if (stopping)
        lines[2] = "Search: stopping after this step...";
    else if (progress.hasObjective && progress.gap >= 0.0 && progress.gap < 1.0)
        lines[2] = "Search: running, within " + gapPercent(progress.gap) + " % of the best possible";
    else
        lines[2] = "Search: running";
    return lines;
}

// Optimality outranks a stop, so a run stopped after its layout was proven best is reported as
// finished. Only a count of 1 takes the singular; 0 reads "0 solutions are found."
std::string runEndText(std::size_t layouts, bool stopped, bool optimal)
{
    const std::string found = std::to_string(layouts) + (layouts == 1 ? " solution is found." : " solutions are found.");
    if (optimal)
        return "Optimization finished: the best layout is optimal. " + found;
    if (stopped)
        return "Optimization stopped. " + found;
    return "Optimization finished. " + found;
}

// The objective is tested before the gap, because a gap means nothing without a layout. Once
// gapKnown has failed, 1 or more means a very wide gap, and what is left, such as a negative
// value, reads as not known.
std::string gapText(const SearchProgress& progress)
{
    if (progress.optimal)
        return "The kept layout is the best possible.";
    if (!progress.hasObjective)
        return "No layout was found yet.";
    if (gapKnown(progress))
        return "The kept layout is within " + gapPercent(progress.gap) + " % of the best possible.";
    if (progress.gap >= 1.0)
        return "The kept layout may be more than 100 % away from the best possible.";
    return "How far the kept layout is from the best possible is not known yet.";
}

std::string runEndNotice(const SearchProgress& progress, bool stopped)
{
    const std::string end = runEndText(progress.layouts, stopped, progress.optimal);
    return stopped && !progress.optimal ? end + " " + gapText(progress) : end;
}

// Unlike gapText, this tests for an objective before optimality and gives an empty text without
// one, so nothing is claimed about a layout that does not exist.
std::string keptLayoutText(const SearchProgress& progress)
{
    if (!progress.hasObjective)
        return "";
    if (progress.optimal)
        return "Kept layout: optimal, no better layout exists";
    if (gapKnown(progress))
        return "Kept layout: within " + gapPercent(progress.gap) + " % of the best possible";
    if (progress.gap >= 1.0)
        return "Kept layout: more than 100 % away from the best possible";
    return "Kept layout: distance from the best possible not known yet";
}

// Collects candidate texts for each of the three lines by running sample states through
// searchProgressLines itself, so a changed wording is picked up here. The caller gets all
// candidates, since the widest depends on the font.
std::array<std::vector<std::string>, 3> widestSearchProgressLines()
{
    SearchProgress widest;
    widest.layouts = 99999;
    widest.hasObjective = true;
    widest.bestObjective = -99999.9999;
    // This stays below 1 and so still takes the percentage wording, yet 99.99 rounds to "100.0",
    // the longest figure that wording can show.
    widest.gap = 0.9999;
    std::array<std::vector<std::string>, 3> lines;
    // Keeps one copy of each text per line. Samples that differ only in their search state repeat
    // the first two lines, and those repeats are dropped.
    auto add = [&lines](const std::array<std::string, 3>& shown) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (std::find(lines[i].begin(), lines[i].end(), shown[i]) == lines[i].end())
                lines[i].push_back(shown[i]);
    };
    add(searchProgressLines(widest, false));
    add(searchProgressLines(widest, true));
    add(searchProgressLines(SearchProgress{}, false));
    SearchProgress optimal = widest;
    optimal.optimal = true;
    add(searchProgressLines(optimal, false));
    SearchProgress diagnosing;
    diagnosing.diagnosing = true;
    add(searchProgressLines(diagnosing, false));
    return lines;
}

// A negative position means that no solution is chosen and leaves the label without a number; 0 is
// a real position, the first solution.
std::string currentSolutionText(long position)
{
    return position < 0 ? "Current solution: " : "Current solution: " + formatInt(position);
}

namespace {

// The layouts within the building's levels, from the highest level down, and
// in list order within a level: sorted, never walked level by level, since
// levels may lie far apart.
std::vector<std::shared_ptr<bg::Layout>> orderedLayouts(bg::Proposal& proposal, const bg::Building& building)
{
    std::vector<std::shared_ptr<bg::Layout>> layouts;
    for (const std::shared_ptr<bg::Layout>& layout : proposal.getLayouts())
        if (layout->getLevel() >= building.minLevel && layout->getLevel() <= building.maxLevel)
            layouts.push_back(layout);
    std::stable_sort(layouts.begin(), layouts.end(),
                     [](const auto& a, const auto& b) { return a->getLevel() > b->getLevel(); });
    return layouts;
}

} // namespace

// Uses the same ordering and the same filter as levelRows, so entry n here is the level of row n
// there. Changing one without the other would tie a selected row to the wrong level.
std::vector<int> levelsTableLevels(bg::Proposal& proposal)
{
    std::vector<int> levels;
    const std::shared_ptr<bg::Building>& building = proposal.getBuilding();
    if (!building)
        return levels;
    for (const std::shared_ptr<bg::Layout>& layout : orderedLayouts(proposal, *building))
        levels.push_back(layout->getLevel());
    return levels;
}

std::vector<LevelRow> levelRows(bg::Proposal& proposal, double innerWall)
{
    std::vector<LevelRow> rows;
    const std::shared_ptr<bg::Building>& building = proposal.getBuilding();
    if (!building)
        return rows;
    const std::vector<std::shared_ptr<bg::Room>> shown = roomsOfSet(proposal);
    for (const std::shared_ptr<bg::Layout>& layout : orderedLayouts(proposal, *building)) {
        {
            const int level = layout->getLevel();
            const long rooms = std::count_if(shown.begin(), shown.end(),
                                             [level](const auto& room) { return room->level == level; });
            // The area of an outline the floor no longer has is no buildable
            // area: the page's notice tells of the layout made for it.
            const double buildable = contourArea(currentBuildableOutline(*layout));
            const double used = usedArea(shown, level, innerWall);
            // The last figure is not clamped and goes negative when the rooms use more than the
            // outline offers. As usedArea leaves out inner walls, the area they cover counts as
            // free here.
            rows.push_back({formatInt(level), formatInt(rooms), format("%.4f", buildable), format("%.4f", used),
                            format("%.4f", buildable - used)});
        }
    }
    return rows;
}

// The pointer alone is not enough: a requirement can be renamed or renumbered in place after the
// room was made, so the room's own index and name are compared as well.
bool roomOfRequirement(const bg::Room& room, const bg::Requirement& requirement)
{
    return room.requirement.get() == &requirement && room.index == requirement.index &&
           room.name == requirement.name;
}

// Compares by position, so the same requirements in another order do not match either. The size
// test must come first, as it keeps the index into rooms within range. Without a requirement set
// there is nothing to disagree with.
bool roomsMatchSet(const bg::Proposal& proposal)
{
    if (!proposal.requirementSet)
        return true;
    const auto& requirements = proposal.requirementSet->requirements;
    if (proposal.rooms.size() != requirements.size())
        return false;
    for (std::size_t i = 0; i < requirements.size(); ++i)
        if (!roomOfRequirement(*proposal.rooms[i], *requirements[i]))
            return false;
    return true;
}

// The area comes from the room's inner contour, not from its size as in usedArea. A target of 4 x
// 3 m expects 12 m², so a contour of 11.4 m² shows "-5.00%". A room without a requirement expects
// 0.
std::vector<RoomRow> roomRows(const bg::Proposal& proposal)
{
    std::vector<RoomRow> rows;
    for (const std::shared_ptr<bg::Room>& room : roomsOfSet(proposal)) {
        const std::shared_ptr<bg::Requirement> requirement = room->getRequirement();
        const double area = contourArea(room->innerContour);
        const double expected = requirement ? requirement->targetLength * requirement->targetWidth : 0.0;
        rows.push_back({formatInt(room->index), room->name, requirement ? requirement->getRoomType() : "",
                        formatInt(room->level), format("%.2f", area), format("%.2f", expected),
                        formatDifference(expected, area)});
    }
    return rows;
}

// Colours are red, green and blue from 0 to 1. The type must match an entry exactly, including
// case; an unlisted type comes out white.
diagram::Colour topologyColour(const std::string& roomType)
{
    struct TypeColour {
        const char* type;
        diagram::Colour colour;
    };
    static const TypeColour colours[] = {
        {"Corridor", {1, 0, 0}},         {"Entrance", {1, 0, 0}}, {"Live and eat", {0, 0.59, 0.51}},
        {"Bedroom", {0.98, 0.57, 0}},    {"Kitchen and cleaning", {0, 1, 0}},
        {"Workroom", {0, 0, 1}},         {"Garden", {1, 1, 0}},   {"Stair", {0.5, 0.5, 0.5}},
    };
    for (const TypeColour& entry : colours)
        if (roomType == entry.type)
            return entry.colour;
    return {1, 1, 1};
}

// Nodes carry requirement indexes, but edges hold positions in graph.nodes. If two requirements
// list each other, the pair gets two edges, one from each side.
TopologyGraph topologyGraph(const bg::RequirementSet& set, const std::vector<std::shared_ptr<bg::Room>>& rooms,
                            int viewMode, int currentLevel)
{
    std::vector<std::shared_ptr<bg::Requirement>> shown;
    for (const std::shared_ptr<bg::Requirement>& requirement : set.requirements) {
        if (viewMode == 0) {
            shown.push_back(requirement);
            continue;
        }
        const auto room = std::find_if(rooms.begin(), rooms.end(), [&](const auto& candidate) {
            return candidate->index == requirement->getIndex();
        });
        // A requirement without a room is left out of the single-level view, as its level is
        // unknown; the view of all levels shows it all the same.
        if (room != rooms.end() && (*room)->level == currentLevel)
            shown.push_back(requirement);
    }

    TopologyGraph graph;
    for (const std::shared_ptr<bg::Requirement>& requirement : shown)
        graph.nodes.push_back({requirement->getIndex(), requirement->getName(),
                               topologyColour(requirement->getRoomType())});

    // An entry that names no shown node (a room on another level, or an index
    // beyond the set) draws nothing rather than a line into empty space.
    const int count = static_cast<int>(shown.size());
    for (int p = 0; p < count; ++p) {
        for (int entry : shown[p]->adjacency) {
            // The value -1 ends the list, so entries after it are not read.
            if (entry == -1)
                break;
            int target = -1;
            if (viewMode == 0) {
                // With the whole set shown, an entry serves directly as a node position. This
                // relies on each requirement's index being its place in the set.
                target = entry >= 0 && entry < count ? entry : -1;
            } else {
                // On one level, positions and indexes differ. With requirements 2 and 5 shown at
                // positions 0 and 1, entry 5 of the first gives the edge (0, 1), while entry 3
                // finds no node and gives none.
                for (int q = 0; q < count && target < 0; ++q)
                    if (shown[q]->getIndex() == entry)
                        target = q;
            }
            if (target >= 0)
                graph.edges.emplace_back(p, target);
        }
    }
    return graph;
}

// One room with both sides above zero is enough, so a partly placed proposal counts as laid out. A
// proposal without rooms does not.
bool hasLayout(const bg::Proposal& proposal)
{
    for (const std::shared_ptr<bg::Room>& room : proposal.rooms)
        if (room->size.x > 0.0 && room->size.y > 0.0)
            return true;
    return false;
}

std::vector<std::string> exportWarnings(bool laidOut, const std::vector<std::string>& warnings)
{
    if (laidOut)
        return warnings;
    std::vector<std::string> kept{
        "This proposal has no layout yet: the file holds the building without rooms. Press \"Start\" to lay "
        "the rooms out, then export again."};
    // Without a layout, warnings about single rooms, entrances and doors only repeat the note
    // above. They are recognised by how their text begins, so these beginnings must stay in step
    // with the exporter's wording; other warnings keep their order.
    for (const std::string& warning : warnings)
        if (warning.rfind("Room \"", 0) != 0 && warning.rfind("The entrance \"", 0) != 0 &&
            warning.rfind("The door between \"", 0) != 0)
            kept.push_back(warning);
    return kept;
}

// Any schema other than schemaIfc2x3 is named IFC4, so noExportSchema must not be passed in.
std::string exportedText(const std::string& fileName, int schema)
{
    return "Exported \"" + fileName + "\" as " + (schema == bgexport::schemaIfc2x3 ? "IFC2X3" : "IFC4") + ".";
}

// An empty list still gives the plural heading, with nothing below it.
std::string exportReportText(const std::vector<std::string>& warnings)
{
    std::string text = warnings.size() == 1 ? "Note on the file:" : "Notes on the file:";
    for (const std::string& warning : warnings)
        text += "\n\u2022 " + warning;
    return text;
}

// The cases follow the order of the file dialog's filters, so reordering those means changing this
// too. Any other index, negative ones included, gives noExportSchema.
int exportSchemaForFilter(int filterIndex)
{
    switch (filterIndex) {
    case 0:
        return bgexport::schemaIfc4;
    case 1:
        return bgexport::schemaIfc2x3;
    default:
        return noExportSchema;
    }
}
