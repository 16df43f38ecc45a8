/*
 * Goes through a project's proposals and refreshes the inner outlines of rooms whose level falls
 * within the building's floor range, skipping proposals without a building or floors.
 */
#include "model/InnerContours.h"

#include "model/Building.h"
#include "model/Project.h"
#include "model/Proposal.h"

#include <algorithm>

void recomputeInnerContours(bg::Project* project)
{
    if (!project)
        return;
    for (const auto& proposal : project->proposals) {
        const auto& building = proposal->building;
        if (!building || building->floors.empty())
            continue;
        int lowest = building->floors.front()->level;
        int highest = lowest;
        for (const auto& floor : building->floors) {
            lowest = std::min(lowest, floor->level);
            highest = std::max(highest, floor->level);
        }
        // Held for the whole batch, since updateInnerContour takes no lock itself.
        auto lock = proposal->lockRooms();
        for (const auto& room : proposal->rooms) {
            // An unplaced room's level of -999 normally falls below lowest.
            if (room->level >= lowest && room->level <= highest && !room->contour.empty())
                room->updateInnerContour();
        }
    }
}
