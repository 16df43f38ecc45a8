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

// Arrangements for a floor every room must fill, drawn as a slicing plan: the
// floor's box cut in two again and again, across or along, until each part
// is one room (or one of the box's parts outside the floor). Every such plan
// covers the box without a gap, so where the rooms' sizes let it, its
// arrangement fills the floor; the slot plan's rows keep space free at
// their ends and between their fronts, which a filled floor does not allow.
// With wheels a part may also be split in five: four parts turning around
// a fifth in the middle, as rooms often stand around a corridor, which no
// two cuts give.
//
// The cuts are searched by annealing: each plan is sized by cutting every
// part in proportion to the rooms' areas (a cut that bounds a part outside
// the floor goes along that part's side), and scored by how far its rooms
// stand from their limits, its doors from a shared wall of the door's
// length, and its rooms wishing a facade from a wall of it. A plan scored
// near nought is offered as it stands; the offer's taker sizes it anew.
//
// On several storeys each is planned on its own, every stair pinned to the
// place it has on the storey that leads (each storey leads in turn), and
// the storeys' plans are offered together.
namespace startlayout {

struct FillPlanOptions {
    // Processor seconds of the calling thread the search may take (the
    // time the taker of an offer takes counts too).
    double seconds = 0.2;
    // Of those, the most the plans themselves may take, the taker's time
    // not counted: where the taker takes none of its share, the plans do
    // not run on in its place.
    double searchSeconds = std::numeric_limits<double>::infinity();
    // At most this many plans scored.
    long plans = 1L << 62;
    unsigned seed = 1;
    // Plans scored up to this are offered (metres of the limits missed,
    // summed over the rooms, doors and facades).
    double offerScore = 0.02;
    // Every plan of five parts or more starts as a wheel (FillPlan.cpp):
    // four parts turning around a fifth, which no two cuts give.
    bool wheels = false;
    // Each plan, different from those offered before, goes to it until it
    // takes one.
    std::function<bool(const std::vector<PackedRoom>&)> accept;
    // Where given, asked before every plan scored: true ends the search.
    std::function<bool()> stopped;
};

struct FillPlanResult {
    // The plan taken (one rectangle per requirement, in index order), empty
    // when none was, or the programme is one this cannot take: rooms on any
    // floor, two stairs on one storey, or a door between storeys.
    std::vector<PackedRoom> rooms;
    // Plans scored and offered, and the lowest score reached.
    long scored = 0;
    int offered = 0;
    double bestScore = 0.0;
};

FillPlanResult planFill(const std::vector<std::shared_ptr<bg::Requirement>>& requirements,
                        const modelsupport::FloorData& floors, const std::vector<ObstacleBox>& obstacles, double t,
                        double doorWidth, const FillPlanOptions& options);

} // namespace startlayout
