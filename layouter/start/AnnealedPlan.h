#pragma once

#include "layouter/ModelSupport.h"
#include "layouter/start/StartLayout.h"

#include <functional>
#include <memory>
#include <vector>

namespace bg {
class Requirement;
}

// A first layout searched by annealing, for programmes whose rooms the slot
// plan's rows and columns do not hold: corridors that turn or branch, rooms
// three deep from a corridor. Each level's rooms are ordered twice (a
// sequence pair): a before b in both orders puts a west of b, a after b in
// the first and before it in the second puts a south of b. With each room's
// depth chosen too, every row of the fixed-floor model is a difference
// constraint along one axis (DifferenceSystem.h): the rooms' lengths within
// what their limits allow at that depth, the pairs apart, the floor's box,
// the missing corners kept clear, the doors' shared walls, the facades, the
// stairs one above the other. The relations and depths are given; the
// constraints that do not hold together are measured by how far short they
// fall, and the annealing moves rooms in the orders, changes depths and
// sides until none falls short.
namespace startlayout {

struct AnnealOptions {
    // Processor seconds of the calling thread.
    double seconds = 1.0;
    // Where above 0, the moves the search makes at most, in place of its
    // time: the same search on every machine.
    long moves = 0;
    unsigned seed = 1;
    // Where given, asked now and then: true ends the search.
    std::function<bool()> stopped;
    // Where given and no layout is found yet, handed the best state's
    // rectangles without the rooms of the constraints it leaves out (set
    // aside until the rest hold together; each rectangle carries its room's
    // index), at the end of every round of cooling that bettered the state
    // and at the end of the search: true says that they were taken (a
    // completion placed the rooms set aside) and ends the search.
    std::function<bool(const std::vector<PackedRoom>&)> acceptPartial;
};

struct AnnealResult {
    // One rectangle per requirement, in index order; empty when the search
    // found no layout in its time, or the programme is one it cannot take
    // (a room on any floor, a level without a floor, a room whose limits
    // leave it no size).
    std::vector<PackedRoom> rooms;
    long moves = 0;
    // How far short the best state's constraints fell together (metres).
    double shortfall = 0.0;
};

AnnealResult planAnnealed(const std::vector<std::shared_ptr<bg::Requirement>>& requirements,
                          const modelsupport::FloorData& floors, const std::vector<ObstacleBox>& obstacles, double t,
                          double doorWidth, const AnnealOptions& options);

} // namespace startlayout
