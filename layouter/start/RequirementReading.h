#pragma once

#include "layouter/ModelStages.h"
#include "model/Requirement.h"

#include <algorithm>
#include <string>

// How the starts read a room's requirement: as the model reads it.
namespace startlayout {

// A room's least and greatest extents as the model bounds them: one inner
// wall thickness t added, an upper limit below its lower one read as the
// lower (the checks before a build refuse such a room; a start never relies
// on them).
struct GrossExtents {
    double lmin = 0.0, lmax = 0.0, wmin = 0.0, wmax = 0.0;
};

inline GrossExtents grossExtents(const bg::Requirement& requirement, double t)
{
    const auto [lmin, lmax] = requirement.getLengthRange();
    const auto [wmin, wmax] = requirement.getWidthRange();
    return {lmin + t, std::max(lmin, lmax) + t, wmin + t, std::max(wmin, wmax) + t};
}

// The facades a room may wish, one bit each.
enum Side : unsigned { sideEast = 1, sideSouth = 2, sideWest = 4, sideNorth = 8 };

// The facades a room wishes, read as the model's facade rows read them: a
// wish the model does not know is none.
inline unsigned wishedSides(const bg::Requirement& requirement)
{
    unsigned sides = 0;
    for (const std::string& word : modelstages::directionWords(requirement.getBoundaries())) {
        if (word == "east")
            sides |= sideEast;
        else if (word == "south")
            sides |= sideSouth;
        else if (word == "west")
            sides |= sideWest;
        else if (word == "north")
            sides |= sideNorth;
    }
    return sides;
}

} // namespace startlayout
