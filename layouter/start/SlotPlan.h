#pragma once

#include "layouter/ModelSupport.h"
#include "layouter/start/StartLayout.h"

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace bg {
class Requirement;
}

// A first layout drawn the way a double-loaded corridor plan is drawn, for
// programmes whose floors the search alone lays out late or never. On each
// level the corridors lie in one band across the floor (west to east, or
// south to north: the plan is tried both ways), chained in the order
// of their doors (or the room with the most doors, where a level has no
// corridor); south and north of the band stand slots, each one room or more
// at the band (the front, where the doors to the corridors are) and rooms
// behind them, at the facade or standing on a front short of it; columns
// of rooms of the whole depth may stand beyond the band's ends. On an L
// whose missing corner leaves a strip as deep as the stair, a level's band
// may fill that strip, the stair beside its end. Rooms are added one at a time, most bound first,
// each where it leaves the plan the most room to spare.
//
// Once each room's depth and its place in that order are chosen, everything
// left along x is a system of difference constraints (DifferenceSystem.h):
// each room's length within what its limits allow at its depth, the slots in
// order, the doors' shared walls, the facades reached, the stairs one above
// the other. It is decided exactly in microseconds, so thousands of
// placements are weighed in the time one solve of the model takes, and what
// comes out satisfies every row of the fixed-floor model by construction.
// Attempts differ in the band's height, the chain's direction and the order
// of the rooms; a room that found no place goes earlier next time. Up to 24
// rooms, after the first round, every second attempt mends the attempt that
// placed the most: a few rooms near the one it found no place for are taken
// out, and that room is placed first.
namespace startlayout {

struct SlotPlanOptions {
    // Processor seconds of the calling thread the attempts may take
    // together (the time an accepting callback takes counts too).
    double seconds = 0.1;
    // Of those, the most the attempts themselves may take, the accepting
    // callback's time not counted.
    double searchSeconds = std::numeric_limits<double>::infinity();
    // At most this many attempts.
    int attempts = 1 << 30;
    unsigned seed = 1;
    // Where given, each layout found is offered to it, and one it declines
    // does not end the attempts: the next ones go on to other layouts.
    std::function<bool(const std::vector<PackedRoom>&)> accept;
    // Where given, asked before every attempt after the first: true ends
    // the attempts.
    std::function<bool()> stopped;
    // Where given: once `seconds` are spent with no attempt placing every
    // room, the fullest attempt's rooms (turned back where the way was
    // across the diagonal) go to it. Where it declines them, the attempts go
    // on for `moreSeconds` more (its own time not counted), and their
    // fullest attempt goes to it again if it placed more rooms.
    std::function<bool(const std::vector<PackedRoom>&)> acceptPartial;
    double moreSeconds = 0.0;
    // Where given: asked once, when the attempts have taken `quickSeconds`
    // (the callbacks' time not counted) and none has been accepted; its own
    // time is not counted either. True ends the attempts, and nothing more
    // goes to `acceptPartial`.
    std::function<bool()> afterQuick;
    double quickSeconds = 0.0;
};

struct SlotPlanResult {
    // One rectangle per requirement, in index order; empty when no attempt
    // placed every room, or the programme is one the plan cannot take (a room
    // on any floor, a level without a floor, a floor whose missing parts
    // reach none of its sides).
    std::vector<PackedRoom> rooms;
    int attempts = 0;
    // Where no attempt placed every room: the rooms of the attempt that
    // placed the most, each where it stood there (the rest missing).
    std::vector<PackedRoom> partial;
    // `acceptPartial` took the fullest attempt's rooms.
    bool partialTaken = false;
    // Per requirement, the attempts it found no place in.
    std::vector<int> failures;
};

SlotPlanResult planSlots(const std::vector<std::shared_ptr<bg::Requirement>>& requirements,
                         const modelsupport::FloorData& floors, const std::vector<ObstacleBox>& obstacles, double t,
                         double doorWidth, const SlotPlanOptions& options);

} // namespace startlayout
