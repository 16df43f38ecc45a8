#pragma once

#include "model/Requirement.h"

#include <algorithm>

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

} // namespace startlayout
