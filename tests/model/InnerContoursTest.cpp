/*
 * Checks that recomputing a project's inner contours insets rooms standing on one of the
 * building's levels and leaves other rooms without one.
 */
#include "model/InnerContours.h"

#include "model/Building.h"
#include "model/Project.h"
#include "model/Proposal.h"
#include "support/ModelFixtures.h"
#include "support/SamePolygon.h"

#include <gtest/gtest.h>

namespace {

using namespace kovra_test;

TEST(InnerContours, PlacedRoomsOnTheBuildingsLevelsGetTheirInset)
{
    bg::Project project("P");
    auto building = makeRectBuilding(10, 8, 3); // levels 0 to 2
    auto proposal = makeProposal(building, makeRequirementSet({makeRequirement(0, "A", 12), makeRequirement(1, "B", 9),
                                                               makeRequirement(2, "C", 9)}));
    project.proposals.push_back(proposal);
    auto& placed = proposal->rooms[0];
    placed->level = 1;
    placed->contour = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    auto& unplaced = proposal->rooms[1];
    unplaced->level = -999;
    unplaced->contour.clear();
    // Emptied beforehand, so that the later check speaks about the recomputation.
    unplaced->innerContour.clear();
    auto& outside = proposal->rooms[2];
    // The topmost level is 2, so this room has an outline but no storey.
    outside->level = 5;
    outside->contour = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    outside->innerContour.clear();

    recomputeInnerContours(&project);
    // Each side moves inwards by 0.1, making 3.8 x 2.8 out of 4 x 3.
    EXPECT_TRUE(samePolygon(placed->innerContour, {{0.1, 0.1}, {3.9, 0.1}, {3.9, 2.9}, {0.1, 2.9}}));
    EXPECT_TRUE(unplaced->innerContour.empty());
    EXPECT_TRUE(outside->innerContour.empty());
    recomputeInnerContours(nullptr); // no project: nothing to do
}

} // namespace
