/*
 * Compares a proposal's recorded layouts and rooms with its building and requirement set as they
 * stand now, and words the differences for the user. floorChanges and setChanges gather the
 * differences as sentences, and the three text functions at the end wrap those lists into a notice
 * or a question without reading the model themselves. roomsOfSet and proposalOfSet build the
 * reduced view that is shown and exported. Requirements and floors are matched by object, not by
 * name, index or level. Nothing here takes the room lock, so a caller keeps it across related
 * calls to get answers about one state.
 */
#include "ProposalInStep.h"

#include "ProposalRules.h"

#include "geometry/LayoutGeometry.h"
#include "model/Building.h"
#include "model/BuildingParameters.h"
#include "model/Proposal.h"
#include "model/Requirement.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Outlines within this distance of each other are the same: a saved file
// reads back exactly, and an older writer's rounding stays far below it.
constexpr double outlineTolerance = 1e-4;

// Projects p onto the line through a and b and holds the foot within the segment. For a = (0,0), b
// = (10,0), p = (13,4), t is 130 / 100 = 1.3, held to 1, and the distance is hypot(3, 4) = 5.
double distanceToSegment(const Vec2& p, const Vec2& a, const Vec2& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    // A repeated corner gives an edge of length zero; t = 0 then measures to that corner instead
    // of dividing by zero.
    double t = lengthSquared > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The modulo closes the outline: with four corners the last edge runs from corner 3 back to corner
// 0. An empty outline holds no point.
bool onOutline(const Vec2& point, const std::vector<Vec2>& outline)
{
    for (std::size_t k = 0; k < outline.size(); ++k)
        if (distanceToSegment(point, outline[k], outline[(k + 1) % outline.size()]) <= outlineTolerance)
            return true;
    return false;
}

// Every corner of each lies on the other's edges: the same outline, whatever
// its first corner, its direction or a corner in the middle of a side.
bool sameOutline(const std::vector<Vec2>& a, const std::vector<Vec2>& b)
{
    if (a.empty() || b.empty())
        return a.empty() == b.empty();
    // One direction is not enough: the corners of a plain square all lie on the same square with a
    // notch in one side, and only the notch's inner corners, tested the other way round, tell the
    // two apart.
    return std::all_of(a.begin(), a.end(), [&](const Vec2& p) { return onOutline(p, b); }) &&
           std::all_of(b.begin(), b.end(), [&](const Vec2& p) { return onOutline(p, a); });
}

// Compares pointers, so a requirement replaced by another of the same name counts as gone. A room
// without a requirement is in no set.
bool inSet(const bg::RequirementSet& set, const std::shared_ptr<bg::Requirement>& requirement)
{
    return requirement && std::find(set.requirements.begin(), set.requirements.end(), requirement) !=
                              set.requirements.end();
}

std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

std::string lines(const std::vector<std::string>& sentences)
{
    std::string text;
    for (const std::string& sentence : sentences)
        text += "\n" + sentence;
    return text;
}

} // namespace

std::vector<std::shared_ptr<bg::Room>> roomsOfSet(const bg::Proposal& proposal)
{
    if (!proposal.requirementSet)
        return proposal.rooms;
    std::vector<std::shared_ptr<bg::Room>> shown;
    for (const std::shared_ptr<bg::Room>& room : proposal.rooms) {
        // Skipped rooms leave no gap, so a position in the result is not a position in
        // proposal.rooms.
        if (!room || !inSet(*proposal.requirementSet, room->requirement))
            continue;
        // The new index and name go into a copy because setChanges needs the old name in the
        // model's room to notice a renaming.
        auto copy = std::make_shared<bg::Room>(*room);
        copy->index = room->requirement->index;
        copy->name = room->requirement->name;
        shown.push_back(std::move(copy));
    }
    return shown;
}

std::shared_ptr<bg::Proposal> proposalOfSet(const bg::Proposal& proposal)
{
    auto shown = bg::Proposal::create(proposal.name);
    shown->building = proposal.building;
    shown->requirementSet = proposal.requirementSet;
    // The layout objects are shared with the original proposal, not copied; a change to one shows
    // in both.
    shown->layouts = proposal.layouts;
    shown->rooms = roomsOfSet(proposal);
    return shown;
}

std::vector<std::string> setChanges(const bg::Proposal& proposal)
{
    std::vector<std::string> changes;
    if (!proposal.requirementSet || roomsMatchSet(proposal))
        return changes;
    const bg::RequirementSet& set = *proposal.requirementSet;
    for (const std::shared_ptr<bg::Room>& room : proposal.rooms) {
        if (!room)
            continue;
        // A room gets one sentence at most. This test comes first because it also catches a room
        // without a requirement, whose name the next branch would read.
        if (!inSet(set, room->requirement))
            changes.push_back("Room " + quoted(room->name) + " is no longer in the requirement set.");
        else if (room->requirement->name != room->name)
            changes.push_back("Room " + quoted(room->name) + " is now called " + quoted(room->requirement->name) +
                              ".");
    }
    for (const std::shared_ptr<bg::Requirement>& requirement : set.requirements)
        if (std::none_of(proposal.rooms.begin(), proposal.rooms.end(),
                         [&](const auto& room) { return room && room->requirement == requirement; }))
            changes.push_back("Room " + quoted(requirement->name) +
                              " is new in the requirement set and has no place yet.");
    // The rooms are known to differ from the set here, so with nothing found above the order is
    // taken as the cause. A mismatch thus never gives an empty list, which readers take as "in
    // step".
    if (changes.empty())
        changes.push_back("The rooms of the requirement set are in another order.");
    return changes;
}

bool layoutOutlineCurrent(const bg::Layout& layout)
{
    if (!layout.floor)
        return false;
    try {
        // The inset uses the outer wall strength set now, so a change of that parameter makes a
        // layout out of date just as an edited floor does.
        return sameOutline(layout.contour,
                           insetPolygon(layout.floor->contour, getBuildingParameters().outerWallStrength));
    } catch (const std::exception&) {
        // An outline the inset cannot take was not the one laid out.
        return false;
    }
}

std::vector<Vec2> currentBuildableOutline(const bg::Layout& layout)
{
    // A current layout gives back its own contour rather than a fresh inset, which may start at
    // another corner.
    if (!layout.floor || layoutOutlineCurrent(layout))
        return layout.contour;
    try {
        return insetPolygon(layout.floor->contour, getBuildingParameters().outerWallStrength);
    } catch (const std::exception&) {
        // An empty outline is the answer for a floor the inset cannot take, so callers must cope
        // with one.
        return {};
    }
}

std::vector<std::string> floorChanges(const bg::Proposal& proposal)
{
    std::vector<std::string> changes;
    if (!proposal.building)
        return changes;
    const std::list<std::shared_ptr<bg::Floor>>& floors = proposal.building->floors;
    for (const std::shared_ptr<bg::Layout>& layout : proposal.layouts) {
        if (!layout)
            continue;
        // The recorded level names the floor as it was when the layout was made, even if the floor
        // has moved since.
        const std::string floor = "Floor " + std::to_string(layout->level);
        // The first difference found is the one told: a floor moved from level 1 to level 2 and
        // redrawn as well gives "Floor 1 is level 2 now." alone.
        if (!layout->floor || std::find(floors.begin(), floors.end(), layout->floor) == floors.end())
            changes.push_back(floor + " was removed.");
        else if (layout->floor->level != layout->level)
            changes.push_back(floor + " is level " + std::to_string(layout->floor->level) + " now.");
        else if (!layoutOutlineCurrent(*layout))
            changes.push_back(floor + " has another outline.");
    }
    // A floor deleted and created again at level 1 is another object, so it yields both "Floor 1
    // was removed." and "Floor 1 is new."
    for (const std::shared_ptr<bg::Floor>& floor : floors)
        if (std::none_of(proposal.layouts.begin(), proposal.layouts.end(),
                         [&](const auto& layout) { return layout && layout->floor == floor; }))
            changes.push_back("Floor " + std::to_string(floor->level) + " is new.");
    return changes;
}

// The parameters hide the functions of the same names, so those cannot be called by plain name in
// here.
std::string outOfStepNotice(const std::vector<std::string>& floorChanges, const std::vector<std::string>& setChanges,
                            const std::string& command)
{
    if (floorChanges.empty() && setChanges.empty())
        return {};
    std::string text;
    if (!floorChanges.empty())
        text += "The building's floors have changed since this layout was made: the plan shows rooms laid out for "
                "the old outlines." +
                lines(floorChanges) + "\n";
    if (!setChanges.empty())
        text += "The requirement set has changed since this layout was made: the plan, the tables and the export "
                "show the rooms the set still has." +
                lines(setChanges) + "\n";
    if (command == "Reset")
        text += "\"Reset\" brings the rooms in line, \"Start\" then lays them out.";
    else
        text += "\"" + command + "\" brings the rooms in line and lays them out.";
    return text;
}

std::string bringInLineQuestion(const std::vector<std::string>& floorChanges,
                                const std::vector<std::string>& setChanges, bool discardsSolutions)
{
    std::string text;
    if (!setChanges.empty())
        text += "The requirement set has changed since the rooms of this proposal were made, so a run would lay "
                "out rooms the set no longer has." +
                lines(setChanges) + "\n";
    if (!floorChanges.empty())
        text += "The building's floors have changed since the layout of this proposal was made, so a run would lay "
                "the rooms out within outlines the building no longer has." +
                lines(floorChanges) + "\n";
    // Expects at least one list with entries: with no floor changes the question speaks of the set
    // without looking whether it changed.
    if (floorChanges.empty())
        text += "Bring the rooms in line with the set, as Reset does, and start?";
    else if (setChanges.empty())
        text += "Bring the rooms in line with the building, as Reset does, and start?";
    else
        text += "Bring the rooms in line with the set and the building, as Reset does, and start?";
    if (discardsSolutions)
        text += " The solutions found so far are discarded.";
    return text;
}

std::string exportOutOfStepQuestion(const std::vector<std::string>& floorChanges,
                                    const std::vector<std::string>& setChanges)
{
    std::string text;
    if (!floorChanges.empty())
        text += "The building's floors have changed since this layout was made, so the file would hold rooms laid "
                "out for the old outlines within the walls of the new ones." +
                lines(floorChanges) + "\n";
    if (!setChanges.empty())
        text += "The requirement set has changed since this layout was made: the file holds only the rooms the set "
                "still has." +
                lines(setChanges) + "\n";
    return text + "Export this layout anyway? (\"Start\" or \"Reset\" brings the rooms in line first.)";
}
