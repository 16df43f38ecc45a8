#include "layouter/FixedFloorStages.h"
#include "layouter/Layouter.h"
#include "layouter/ModelNames.h"
#include "model/Requirement.h"

#include <algorithm>
#include <cmath>

using namespace modelsupport;
using namespace modelnames;

namespace fixedfloor {

using modelstages::addFacadeBlock;
using modelstages::ContactOrder;
using modelstages::isSide;

SCIP_RETCODE addFacadeRows(const StageInput& in)
{
    const WallLists walls = makeWallLists(in.floors.polygons);
    const ContactOrder order = ContactOrder::LowerLimitFirst;
    for (const std::shared_ptr<bg::Requirement>& requirement : in.requirements) {
        const bool entrance = requirement->getRoomType() == "Entrance";
        const int id = requirement->getIndex();
        const int level = requirement->getLevel();
        for (const std::string& word : modelstages::directionWords(requirement->getBoundaries())) {
            if (word == "whatever" && !entrance)
                break;
            const RoomVars room = lookupRoom(in.variables, id);
            if (isSide(word)) {
                SCIP_CALL(addFacadeBlock(in, room, boundaryConsName(word, id),
                                         {{word.c_str(), &walls.walls(word, level)}}, order));
            }
            if (entrance) {
                SCIP_CALL(addFacadeBlock(in, room, boundaryConsName("any", id),
                                         {{"east", &walls.walls("east", level)},
                                          {"south", &walls.walls("south", level)},
                                          {"west", &walls.walls("west", level)},
                                          {"north", &walls.walls("north", level)}},
                                         order));
            }
        }
    }
    return SCIP_OKAY;
}

namespace {

// Whether the polygon turns left from `a` into `b` (a convex corner of a
// counter-clockwise outline).
bool turnsLeft(const PolygonEdge& a, const PolygonEdge& b)
{
    const Vec2 d1 = Vec2::minus(a.end, a.start);
    const Vec2 d2 = Vec2::minus(b.end, b.start);
    return d1.x * d2.y - d1.y * d2.x > 0.0;
}

// Whether an obstacle of `level` lies along a stretch of `wall`.
bool obstacleAlong(const PolygonEdge& wall, const std::vector<Obstacle>& obstacles, int level)
{
    constexpr double eps = 1e-6;
    const bool alongY = wall.side == "east" || wall.side == "west";
    for (const Obstacle& o : obstacles) {
        if (o.getLevel() != level)
            continue;
        const double lineLow = alongY ? o.getX() : o.getY();
        const double lineHigh = lineLow + (alongY ? o.getWidth() : o.getHeight());
        const double line = alongY ? wall.start.x : wall.start.y;
        if (line < lineLow - eps || line > lineHigh + eps)
            continue;
        const double low = alongY ? o.getY() : o.getX();
        const double high = low + (alongY ? o.getHeight() : o.getWidth());
        const double a = alongY ? wall.start.y : wall.start.x;
        const double b = alongY ? wall.end.y : wall.end.x;
        if (std::min(high, std::max(a, b)) - std::max(low, std::min(a, b)) > eps)
            return true;
    }
    return false;
}

} // namespace

// Rooms that fill a floor tile it: each wall is covered by the sides of the
// rooms standing on it. Between two outer corners those rooms stand within
// the wall's ends, so "the rooms standing on it are as long as the wall" is a
// row of binaries (one per room: it stands there, within the ends) times the
// rooms' extents. A wall that ends at an inner corner may have a room reaching
// past that end, and an obstacle may take part of a wall; those walls get no
// row. The solver sees what a tiling of the walls allows at once, and a floor
// the rooms cannot fill is proven so in a fraction of the nodes
// (bench/README.md).
SCIP_RETCODE addWallCoverRows(const StageInput& in, const std::vector<Obstacle>& obstacles)
{
    for (const auto& [level, polygon] : in.floors.polygons) {
        // A level without rooms: its fill row alone says it stays empty.
        const bool rooms = std::any_of(in.requirements.begin(), in.requirements.end(),
                                       [level = level](const auto& r) { return r->getLevel() == level; });
        if (!rooms)
            continue;
        const std::vector<PolygonEdge> edges = polygon.getEdges();
        const std::size_t n = edges.size();
        for (std::size_t k = 0; k < n && n >= 4; ++k) {
            const PolygonEdge& wall = edges[k];
            if (!turnsLeft(edges[(k + n - 1) % n], wall) || !turnsLeft(wall, edges[(k + 1) % n]))
                continue;
            if (obstacleAlong(wall, obstacles, level))
                continue;
            const bool alongY = wall.side == "east" || wall.side == "west";
            const double length = alongY ? std::abs(wall.end.y - wall.start.y) : std::abs(wall.end.x - wall.start.x);
            std::vector<BilinearTerm> standing;
            for (const std::shared_ptr<bg::Requirement>& requirement : in.requirements) {
                if (requirement->getLevel() != level)
                    continue;
                const RoomVars room = lookupRoom(in.variables, requirement->getIndex());
                SCIP_VAR* extent = alongY ? room.w : room.l;
                if (SCIPvarGetLbGlobal(extent) > length)
                    continue;
                // b = 1: the room stands on the wall, within its ends.
                SCIP_VAR* b;
                SCIP_CALL(addVariable(in.scip, &b, "", 0.0, 1.0, 0.0, SCIP_VARTYPE_BINARY));
                SCIP_CALL(modelstages::addSwitchedContactRows(in, room, wall.side, wall, b,
                                                              ContactOrder::LowerLimitFirst));
                standing.push_back({b, extent, 1.0});
            }
            // A millimetre short: the rooms' sides meet within the solver's
            // tolerances, wall after wall.
            SCIP_CALL(addQuadraticRow(in.scip, wallCoverConsName(wall.side, level, static_cast<int>(k)),
                                      length - 1e-3, in.inf, {}, standing));
        }
    }
    return SCIP_OKAY;
}

} // namespace fixedfloor
