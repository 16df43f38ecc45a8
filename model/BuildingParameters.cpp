/*
 * Supplies the default construction parameters and one table that ties each parameter's file
 * element, label and field to the range it must keep. Building saves and loads its parameters by
 * walking that table. The range check and the wall check report a bad value through their result
 * and leave it to the caller to refuse it.
 */
#include "model/BuildingParameters.h"

#include "geometry/LayoutGeometry.h"
#include "model/Bounds.h"

#include <stdexcept>

const BuildingParameters& getBuildingParameters()
{
    // A function-local static is created once, thread-safely, and never freed.
    static const BuildingParameters* defaults = new BuildingParameters();
    return *defaults;
}

// The element strings are the names used in project files: after a rename, the value stored under
// the old name would not be found on loading and the default would silently take its place.
const std::vector<ParameterInfo>& parameterInfos()
{
    // A thickness or a door of 0 would be exported as a solid of no extent,
    // which the schema's rules refuse; a sill may sit on the floor.
    static const std::vector<ParameterInfo> infos = {
        {"outer_wall_strength", "Outer wall thickness", &BuildingParameters::outerWallStrength,
         ParameterRange::Positive},
        {"inner_wall_strength", "Inner wall thickness", &BuildingParameters::innerWallStrength,
         ParameterRange::Positive},
        {"door_width", "Door width", &BuildingParameters::doorWidth, ParameterRange::Positive},
        {"door_height", "Door height", &BuildingParameters::doorHeight, ParameterRange::Positive},
        {"window_height", "Window height", &BuildingParameters::windowHeight, ParameterRange::Positive},
        {"cill_height", "Sill height", &BuildingParameters::cillHeight, ParameterRange::NotNegative},
        {"path_width", "Path width", &BuildingParameters::pathWidth, ParameterRange::Positive},
        {"room_height", "Room height", &BuildingParameters::roomHeight, ParameterRange::Positive},
        {"floor_slab_strength", "Floor slab thickness", &BuildingParameters::floorSlabStrength,
         ParameterRange::Positive},
        {"roof_slab", "Roof slab thickness", &BuildingParameters::roofSlab, ParameterRange::Positive},
        {"base_slab_strength", "Base slab thickness", &BuildingParameters::baseSlabStrength,
         ParameterRange::Positive},
        {"door_glazing_factor", "Door glazing factor", &BuildingParameters::doorGlazingFactor,
         ParameterRange::Share},
        {"window_glazing_factor", "Window glazing factor", &BuildingParameters::windowGlazingFactor,
         ParameterRange::Share},
    };
    return infos;
}

const ParameterInfo& parameterInfo(double BuildingParameters::*field)
{
    for (const ParameterInfo& info : parameterInfos())
        if (info.field == field)
            return info;
    throw std::logic_error("a building parameter without its entry");
}

// The comparisons are written so that NaN is refused too. For a Positive entry, 0 gives "must be
// above 0 metres." and -1 gives "lies outside 0 to 1000 metres."; the sill accepts 0. The 1000 in
// the text is a literal and must follow largestConstructionDimension when that changes.
std::string parameterRangeProblem(const ParameterInfo& info, double value)
{
    if (info.range == ParameterRange::Share)
        return bg::glazingFactorInRange(value) ? "" : "lies outside 0 to 1.";
    if (!bg::constructionDimensionInRange(value))
        return "lies outside 0 to 1000 metres.";
    if (info.range == ParameterRange::Positive && !(value > 0.0))
        return "must be above 0 metres.";
    return {};
}

// An outline of fewer than 3 points counts as leaving no floor, so a caller that tolerates missing
// outlines must filter them out first, as netFloorProblem does.
bool leavesNetFloor(const std::vector<Vec2>& outline, double outerWall)
{
    if (outline.size() < 3)
        return false;
    const std::vector<Vec2> inside = insetPolygon(outline, outerWall);
    return inside.size() >= 3 && Polygon(inside).getArea() > 0.0;
}
