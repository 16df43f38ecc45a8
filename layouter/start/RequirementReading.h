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

// What limits a room's rectangle: its gross extents, its net area and its
// aspect ratio rows.
struct RoomLimits {
    double lmin = 0, lmax = 0, wmin = 0, wmax = 0;
    double amin = 0, amax = 0;
    double ratioMin = 0, ratioMax = 0;
    bool horizontal = true;
};

inline RoomLimits roomLimits(const bg::Requirement& requirement, double t)
{
    RoomLimits s;
    const GrossExtents extents = grossExtents(requirement, t);
    s.lmin = extents.lmin;
    s.lmax = extents.lmax;
    s.wmin = extents.wmin;
    s.wmax = extents.wmax;
    const auto [amin, amax] = requirement.getAreaErrorRange();
    s.amin = std::max(amin, 0.0);
    s.amax = amax;
    const auto [ratioMin, ratioMax] = requirement.getAspectRatioRange();
    s.ratioMin = ratioMin;
    s.ratioMax = ratioMax;
    s.horizontal = requirement.getOrientation() == "horizontal";
    return s;
}

// What the room's limits allow for its length at gross width w: its length
// limits, its area limits at that width and its aspect ratio rows, kept a
// hair inside them, so that its area computed back from the rectangle does
// not fall a rounding below its least.
inline bool lengthRange(const RoomLimits& s, double w, double t, double& lo, double& hi)
{
    constexpr double eps = 1e-6, margin = 1e-7;
    const double net = w - t;
    if (net <= 0.0 || w < s.wmin - eps || w > s.wmax + eps)
        return false;
    lo = std::max(s.lmin, s.amin / net + t);
    hi = std::min(s.lmax, s.amax / net + t);
    if (s.horizontal) {
        lo = std::max(lo, s.ratioMin * w);
        hi = std::min(hi, s.ratioMax * w);
    } else {
        if (s.ratioMax > 0.0)
            lo = std::max(lo, w / s.ratioMax);
        if (s.ratioMin > 0.0)
            hi = std::min(hi, w / s.ratioMin);
    }
    // A hair inside where there is room for it; a length its limits fix
    // (least and greatest the same) is that length.
    if (lo > hi + 1e-9)
        return false;
    const double inside = std::clamp(0.5 * (hi - lo), 0.0, margin);
    lo += inside;
    hi -= inside;
    if (lo > hi)
        lo = hi = 0.5 * (lo + hi);
    return true;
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
