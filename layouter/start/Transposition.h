#pragma once

#include "layouter/ModelSupport.h"
#include "layouter/start/RequirementReading.h"
#include "layouter/start/StartLayout.h"

#include <algorithm>
#include <utility>
#include <vector>

// A programme seen across its floors' diagonal, x for y: a floor wider than
// deep becomes deeper than wide, a room's length its width, an east facade a
// north one and a south facade a west one. The model is the same across the
// diagonal, so a start found there is a start here once its rectangles are
// turned back. The slot plan, which lays its bands west to east, lays them
// south to north so.
namespace startlayout {

inline unsigned transposedSides(unsigned sides)
{
    return ((sides & sideEast) ? sideNorth : 0u) | ((sides & sideNorth) ? sideEast : 0u) |
           ((sides & sideSouth) ? sideWest : 0u) | ((sides & sideWest) ? sideSouth : 0u);
}

// Each level's first outline (the one the starts read) across the diagonal.
inline modelsupport::FloorData transposedFloors(const modelsupport::FloorData& data)
{
    modelsupport::FloorData across;
    for (const int level : data.levels) {
        std::vector<Vec2> contour = data.polygons.at(level).points;
        for (Vec2& v : contour)
            std::swap(v.x, v.y);
        std::reverse(contour.begin(), contour.end());
        across.addOutline(level, contour);
    }
    across.setBigM();
    return across;
}

inline std::vector<ObstacleBox> transposedObstacles(std::vector<ObstacleBox> obstacles)
{
    for (ObstacleBox& o : obstacles) {
        std::swap(o.x, o.y);
        std::swap(o.width, o.height);
    }
    return obstacles;
}

inline std::vector<PackedRoom> transposedRooms(std::vector<PackedRoom> rooms)
{
    for (PackedRoom& room : rooms) {
        std::swap(room.x, room.y);
        std::swap(room.l, room.w);
    }
    return rooms;
}

} // namespace startlayout
