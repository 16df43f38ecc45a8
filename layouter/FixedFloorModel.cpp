#include "layouter/FixedFloorStages.h"
#include "layouter/Layouter.h"
#include "layouter/ModelSupport.h"
#include "model/Building.h"
#include "model/Proposal.h"
#include "model/Requirement.h"

#include <map>

using namespace modelsupport;
using modelstages::VariableParams;

SCIP_RETCODE Layouter::buildFixedFloorModel()
{
    SCIP_CALL(recreateSolver("SCIP_Roomwright"));
    const double inf = SCIPinfinity(scip);
    const double t = parameters->innerWallStrength;
    const double inset = parameters->outerWallStrength - 0.5 * t;

    const FloorData floors = computeFloorData(proposal->getBuilding()->getFloors(), inset);
    double objectiveConstant = floors.totalArea;

    const std::vector<std::shared_ptr<bg::Requirement>>& requirements = requirementSet->getRequirements();
    std::map<int, std::vector<modelstages::RoomShape>> shapesOnLevel;

    // Rooms: a rectangle inside the floor box of its level, its net area
    // (l − t)·(w − t) = z within the area bounds.
    for (const std::shared_ptr<bg::Requirement>& requirement : requirements) {
        const BoundingBox& box = floors.box(requirement->getLevel());
        const int id = requirement->getIndex();
        const auto [targetLength, targetWidth] = requirement->getTargetSize();
        const auto [minLength, maxLength] = requirement->getLengthRange();
        const auto [minWidth, maxWidth] = requirement->getWidthRange();
        const auto [minArea, maxArea] = requirement->getAreaErrorRange();

        modelstages::RoomShape room{};
        SCIP_CALL(modelstages::addRoomVariables(
            scip, variables, id, VariableParams{box.min.x, box.max.x - minLength - t, 0.0},
            VariableParams{box.min.y, box.max.y - minWidth - t, 0.0},
            VariableParams{minLength + t, maxLength + t, -2.0 * (targetLength + t)},
            VariableParams{minWidth + t, maxWidth + t, -2.0 * (targetWidth + t)}, VariableParams{minArea, maxArea, 0.0},
            room));
        const RoomVars& r = room.rect;
        SCIP_CALL(addLinearRow(scip, "", box.min.x, box.max.x, {{r.x, 1.0}, {r.l, 1.0}}));
        SCIP_CALL(addLinearRow(scip, "", box.min.y, box.max.y, {{r.y, 1.0}, {r.w, 1.0}}));
        SCIP_CALL(modelstages::addShapeRow(scip, id, room, t));
        shapesOnLevel[requirement->getLevel()].push_back(room);

        objectiveConstant += (targetLength + t) * (targetLength + t) + (targetWidth + t) * (targetWidth + t);
    }

    // Stairs share one rectangle; then the stages after the base work on the
    // same variables and big-M.
    const modelstages::StageInput input{scip, variables, requirements, floors, inf, floors.bigM};
    SCIP_CALL(modelstages::addStairRows(input));

    // Floor fill: the rooms of a level cover its usable area exactly, or at
    // most that area when free space is allowed.
    for (const auto& [level, area] : floors.areas) {
        std::vector<BilinearTerm> extents;
        for (const std::shared_ptr<bg::Requirement>& requirement : requirements) {
            if (requirement->getLevel() != level)
                continue;
            const RoomVars room = lookupRoom(variables, requirement->getIndex());
            extents.push_back({room.l, room.w, 1.0});
        }
        SCIP_CALL(addQuadraticRow(scip, "", allowFreeSpace == 0 ? area : 0.0, area, {}, extents));
        // Filled, the same row once more in linear terms: by the shape rows
        // l·w = z + t·l + t·w − t². The products' relaxation is loose where
        // the rooms are far from their extents' corners; in this form the
        // LP sees the net areas, and a floor the rooms cannot fill is
        // proven so in a fraction of the time (bench/README.md).
        if (allowFreeSpace == 0) {
            std::vector<Term> terms;
            const auto shapes = shapesOnLevel.find(level);
            if (shapes == shapesOnLevel.end())
                continue;
            for (const modelstages::RoomShape& room : shapes->second) {
                terms.push_back({room.z, 1.0});
                terms.push_back({room.rect.l, t});
                terms.push_back({room.rect.w, t});
            }
            const double constant = static_cast<double>(shapes->second.size()) * t * t;
            SCIP_CALL(addLinearRow(scip, "", area + constant, area + constant, terms));
        }
    }

    // Objective: the constant makes it A_tot + Σ (l − lt − t)² + (w − wt − t)² − l·w.
    SCIP_CALL(modelstages::addObjective(input, objectiveConstant));

    // Separation, facades and doors.
    SCIP_CALL(fixedfloor::addObstacleRows(input, obstacles));
    SCIP_CALL(fixedfloor::addNonOverlapRows(input));
    SCIP_CALL(modelstages::addAspectRatioRows(input));
    SCIP_CALL(fixedfloor::addFacadeRows(input));
    if (allowFreeSpace == 0)
        SCIP_CALL(modelstages::addWallCoverRows(input, obstacles, false));
    SCIP_CALL(fixedfloor::addDoorRows(input, parameters->doorWidth, t));

    // With free space allowed the slot plan and the zones give the first
    // layout; a filled floor they rarely fill.
    SCIP_CALL(includeRecorder(allowFreeSpace != 0, allowFreeSpace == 0));
    return SCIP_OKAY;
}
