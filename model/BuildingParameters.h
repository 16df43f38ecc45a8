#pragma once

#include "geometry/Polygon.h"

#include <string>
#include <vector>

// The thirteen construction dimensions of a building, in metres (the glazing
// factors are plain ratios). The process-wide defaults never change; every
// building carries its own copy.
struct BuildingParameters {
    double outerWallStrength = 0.36;
    double innerWallStrength = 0.2;
    double doorWidth = 1.0;
    double doorHeight = 2.0;
    double roomHeight = 2.75;
    double cillHeight = 0.8;
    double windowHeight = 1.2;
    double pathWidth = 1.4;
    double baseSlabStrength = 0.5;
    double floorSlabStrength = 0.2;
    double roofSlab = 0.35;
    double doorGlazingFactor = 0.0;
    double windowGlazingFactor = 0.05;

    double getOuterWallStrength() const { return outerWallStrength; }
    double getInnerWallStrength() const { return innerWallStrength; }
    double getDoorWidth() const { return doorWidth; }
};

// The built-in defaults, created on first use and alive until the process ends.
const BuildingParameters& getBuildingParameters();

// How far a parameter may go.
enum class ParameterRange {
    Positive,    // a thickness or size: above 0, at most largestConstructionDimension
    NotNegative, // a height above the floor: from 0 to largestConstructionDimension
    Share,       // a glazing factor: from 0 to 1
};

struct ParameterInfo {
    const char* element; // its element in the project file
    const char* label;   // its name on the building page and in messages
    double BuildingParameters::*field;
    ParameterRange range;
};

// The thirteen, in the order the project file writes them.
const std::vector<ParameterInfo>& parameterInfos();

// The entry of parameterInfos for a field.
const ParameterInfo& parameterInfo(double BuildingParameters::*field);

// Why `value` cannot be the parameter's, as the end of a sentence naming it
// ("lies outside 0 to 1000 metres.", "must be above 0 metres."); empty when
// it can.
std::string parameterRangeProblem(const ParameterInfo& info, double value);

// Whether walls of the given thickness along the outline leave a floor
// inside it. An outline of fewer than three points has none to leave.
bool leavesNetFloor(const std::vector<Vec2>& outline, double outerWall);
