#pragma once

// Whether a proposal's layout still fits what it was made from, on plain
// model objects. Its layouts keep each floor's buildable outline and level
// as they were when the layouts were made; its rooms keep the requirement
// each was made for. When the building's floors or the requirement set
// change afterwards, the page says what changed, "Start", "Continue" and the
// export ask first, and the plan, the tables and the export show the same
// rooms: those of the set as it is now.

#include "geometry/Polygon.h"

#include <memory>
#include <string>
#include <vector>

namespace bg {
class Building;
class Layout;
class Proposal;
class Room;
} // namespace bg

// The rooms that stand for a requirement of the proposal's set, in room
// order, matched by the requirement itself: a requirement's index and place
// change when one before it is removed, the requirement does not. Each is a
// copy carrying its requirement's present index and name, so that labels and
// doors (which follow the set's adjacency indices) fit the set as it is.
// Without a set, the rooms themselves. The caller holds the room lock.
std::vector<std::shared_ptr<bg::Room>> roomsOfSet(const bg::Proposal& proposal);

// The proposal as the export writes it: its name, building, set and layouts,
// with roomsOfSet as its rooms. The caller holds the room lock.
std::shared_ptr<bg::Proposal> proposalOfSet(const bg::Proposal& proposal);

// What changed in the set since the rooms were made, one sentence each that
// names the room: a room whose requirement is gone, a requirement without a
// room, a requirement renamed; a set only reordered gets one sentence of its
// own. Empty when the rooms match the set (roomsMatchSet). The caller holds
// the room lock.
std::vector<std::string> setChanges(const bg::Proposal& proposal);

// Whether the layout still holds the buildable outline of its floor: the
// floor's outline inset by the default outer wall, as the layout was made,
// to a tenth of a millimetre, wherever the outline starts.
bool layoutOutlineCurrent(const bg::Layout& layout);

// The buildable outline of the layout's floor as the floor is now: the
// layout's own contour while it is current (or has no floor to follow).
std::vector<Vec2> currentBuildableOutline(const bg::Layout& layout);

// What changed in the building's floors since the layouts were made, one
// sentence each that names the floor: another outline, another level, a
// floor added or removed. Empty when every floor has its layout with its
// level and buildable outline. Heights are not compared: a layout is a plan.
std::vector<std::string> floorChanges(const bg::Proposal& proposal);

// The page's notice of a layout out of step, empty when there are no
// changes; `command` ("Start", "Continue" or "Reset") is the way on the page
// offers now.
std::string outOfStepNotice(const std::vector<std::string>& floorChanges, const std::vector<std::string>& setChanges,
                            const std::string& command);

// The question of "Start" and "Continue" before they bring the rooms in line
// (as "Reset" does); says that the solutions so far are discarded when there
// are any.
std::string bringInLineQuestion(const std::vector<std::string>& floorChanges,
                                const std::vector<std::string>& setChanges, bool discardsSolutions);

// The question of the export before it writes a layout out of step.
std::string exportOutOfStepQuestion(const std::vector<std::string>& floorChanges,
                                    const std::vector<std::string>& setChanges);
