/*
 * Checks what a proposal reports once the requirement set or building it was laid out from has
 * been edited. A test lays out a small house, edits the set or the floors through the pointers the
 * proposal holds, then reads the differences back as sentences, or as the rooms the tables and the
 * export show. The edit has to come after the house is made, because the differences are measured
 * against what the rooms and layouts kept from that moment. The same comparison is repeated after
 * a save and reload, and the notices and questions are tested on hand-written sentences.
 */
#include "building/BuildingRules.h"
#include "proposal/ProposalInStep.h"
#include "proposal/ProposalRules.h"
#include "requirements/RequirementTable.h"

#include "support/ExampleProjects.h"
#include "support/ModelFixtures.h"

#include "model/Building.h"
#include "model/Project.h"
#include "model/Proposal.h"
#include "model/Requirement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kovra_test;

// Living, Bath and Bed on a 14 x 10 floor, laid out side by side; Living
// and Bed share a door.
std::shared_ptr<bg::Proposal> laidOutHouse(int levels = 1)
{
    // The link is entered on both sides, by index: Living (0) names 2 and Bed (2) names 0.
    // Removing Bath therefore shifts an index that a link refers to.
    auto set = makeRequirementSet({makeRequirement(0, "Living", 30, 0, {2}), makeRequirement(1, "Bath", 8),
                                   makeRequirement(2, "Bed", 14, 0, {0})});
    auto proposal = makeProposal(makeRectBuilding(14, 10, levels), set);
    // The rooms touch without overlapping: 0.5 + 6 = 6.5, 6.5 + 3 = 9.5 and 9.5 + 4 = 13.5, which
    // leaves 0.5 of the 14 wide floor.
    placeRoom(proposal, proposal->rooms[0], {0.5, 0.5}, {6, 5}, 0);
    placeRoom(proposal, proposal->rooms[1], {6.5, 0.5}, {3, 3}, 0);
    placeRoom(proposal, proposal->rooms[2], {9.5, 0.5}, {4, 4}, 0);
    return proposal;
}

// Joins name and index, as in "Bed 1", so that one comparison catches a wrong room, a wrong order
// and a stale index.
std::vector<std::string> names(const std::vector<std::shared_ptr<bg::Room>>& rooms)
{
    std::vector<std::string> shown;
    for (const auto& room : rooms)
        shown.push_back(room->name + " " + std::to_string(room->index));
    return shown;
}

TEST(ProposalInStep, RoomsOfTheSetFollowTheRequirementNotItsIndex)
{
    struct Case {
        const char* name;
        std::function<void(bg::RequirementSet&)> change;
        std::vector<std::string> shown;   // name and index of each room the views show
        std::vector<std::string> changes; // setChanges
    };
    // Removing a requirement renumbers those after it, while the swap moves the pointers and
    // leaves each index alone, so the rooms shown stay the same and the order alone is reported.
    // Study has no room yet, so it appears among the changes but not among the rooms. A new name
    // shows at once, because the views take it from the requirement.
    const Case cases[] = {
        {"unchanged", [](bg::RequirementSet&) {}, {"Living 0", "Bath 1", "Bed 2"}, {}},
        // Bed's index moves from 2 to 1; it is the same requirement.
        {"Bath removed", [](bg::RequirementSet& set) { removeRequirementByIndex(set, 1); }, {"Living 0", "Bed 1"},
         {"Room \"Bath\" is no longer in the requirement set."}},
        {"Living removed", [](bg::RequirementSet& set) { removeRequirementByIndex(set, 0); }, {"Bath 0", "Bed 1"},
         {"Room \"Living\" is no longer in the requirement set."}},
        {"Study added",
         [](bg::RequirementSet& set) { set.requirements.push_back(makeRequirement(3, "Study", 10)); },
         {"Living 0", "Bath 1", "Bed 2"},
         {"Room \"Study\" is new in the requirement set and has no place yet."}},
        {"Bed renamed", [](bg::RequirementSet& set) { set.requirements[2]->name = "Bedroom"; },
         {"Living 0", "Bath 1", "Bedroom 2"}, {"Room \"Bed\" is now called \"Bedroom\"."}},
        {"Bath and Bed swapped",
         [](bg::RequirementSet& set) { std::swap(set.requirements[1], set.requirements[2]); },
         {"Living 0", "Bath 1", "Bed 2"}, {"The rooms of the requirement set are in another order."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new house for each case, since the change edits the set in place and would otherwise
        // carry over into the next case.
        auto proposal = laidOutHouse();
        c.change(*proposal->requirementSet);
        EXPECT_EQ(names(roomsOfSet(*proposal)), c.shown);
        EXPECT_EQ(setChanges(*proposal), c.changes);
        // The yes-or-no answer has to agree with the list: the rooms match exactly when there is
        // no sentence to show.
        EXPECT_EQ(roomsMatchSet(*proposal), c.changes.empty());

        // The rooms table and the export show the same rooms as the plan.
        std::vector<std::string> rows;
        // Column 0 holds the index and column 1 the name, so they are joined in reverse to match
        // the form that names() gives.
        for (const RoomRow& row : roomRows(*proposal))
            rows.push_back(row[1] + " " + row[0]);
        EXPECT_EQ(rows, c.shown);
        EXPECT_EQ(names(proposalOfSet(*proposal)->rooms), c.shown);
        // Checked after the views and proposalOfSet have run: leaving Bath out for display must
        // not remove its room from the proposal.
        EXPECT_EQ(proposal->rooms.size(), 3u) << "the proposal itself is not changed";
    }
}

TEST(ProposalInStep, TheLevelsTableCountsTheRoomsOfTheSet)
{
    auto proposal = laidOutHouse();
    removeRequirementByIndex(*proposal->requirementSet, 1);
    const std::vector<LevelRow> rows = levelRows(*proposal, 0.2);
    ASSERT_EQ(rows.size(), 1u);
    // Two of the three placed rooms count. Bath, at 2.8 x 2.8 = 7.84 inside its walls, would have
    // raised the area below from 42.28 to 50.12.
    EXPECT_EQ(rows[0][1], "2");
    // Living 5.8 x 4.8, Bed 3.8 x 3.8 without the inner wall: Bath's area is no longer used.
    EXPECT_EQ(rows[0][3], "42.2800");
}

TEST(ProposalInStep, FloorChangesNameTheFloor)
{
    struct Case {
        const char* name;
        std::function<void(bg::Building&)> change;
        std::vector<std::string> changes;
    };
    // Outlines are compared as shapes, so another starting corner or an extra point on a straight
    // side is no change, and neither is a height. A floor that moved is named by the level it was
    // laid out on, here 1, and not by its new one.
    const Case cases[] = {
        {"unchanged", [](bg::Building&) {}, {}},
        {"a height only", [](bg::Building& b) { b.floors.back()->height = 3.4; }, {}},
        {"the same outline from another corner",
         [](bg::Building& b) { b.floors.front()->contour = {{14, 0}, {14, 10}, {0, 10}, {0, 0}}; }, {}},
        {"the same outline with a corner mid-side",
         [](bg::Building& b) { b.floors.front()->contour = {{0, 0}, {7, 0}, {14, 0}, {14, 10}, {0, 10}}; }, {}},
        {"Update Value to another size",
         [](bg::Building& b) { b.floors.front()->contour = rectContour(12, 10); }, {"Floor 0 has another outline."}},
        {"an L on the upper floor",
         [](bg::Building& b) { b.floors.back()->contour = lShapedContour(14, 10, 4, 4); },
         {"Floor 1 has another outline."}},
        {"New floor", [](bg::Building& b) { addFloorOnTop(b, 2.8, rectContour(14, 10)); }, {"Floor 2 is new."}},
        {"Remove floor", [](bg::Building& b) { removeFloor(b, b.floors.back()); }, {"Floor 1 was removed."}},
        {"a level moved",
         [](bg::Building& b) {
             b.floors.back()->level = 3;
             b.updateLevels();
         },
         {"Floor 1 is level 3 now."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two floors, levels 0 and 1, so that front() and back() are different floors in the cases
        // above.
        auto proposal = laidOutHouse(2);
        c.change(*proposal->building);
        EXPECT_EQ(floorChanges(*proposal), c.changes);
        // The levels table's buildable areas are those of the outlines as
        // they are, not as they were laid out.
        auto fresh = makeProposal(proposal->building, proposal->requirementSet);
        const std::vector<LevelRow> current = levelRows(*fresh, 0.2);
        for (const LevelRow& row : levelRows(*proposal, 0.2)) {
            // Rows are paired by the level in column 0. A level without a partner in the new
            // proposal, as can happen when a floor was removed or moved, is passed over.
            const auto same = std::find_if(current.begin(), current.end(),
                                           [&](const LevelRow& other) { return other[0] == row[0]; });
            if (same != current.end()) {
                EXPECT_EQ(row[2], (*same)[2]) << "level " << row[0];
            }
        }
        // "Reset" makes the layouts anew, in step again.
        proposal->rebuildLayoutsAndRooms();
        EXPECT_TRUE(floorChanges(*proposal).empty());
    }
}

TEST(ProposalInStep, ProposalsOfSavedAndExampleFilesLoadInStep)
{
    // Nothing stored but what the file always held: the layouts' outlines.
    for (const ExampleInfo& example : examples()) {
        SCOPED_TRACE(example.file);
        auto project = bg::Project::load(std::string(KOVRA_SOURCE_DIR) + "/examples/" + example.file);
        // Without this, an example that holds no proposal would pass with nothing checked.
        ASSERT_FALSE(project->proposals.empty());
        for (const auto& proposal : project->proposals) {
            EXPECT_TRUE(floorChanges(*proposal).empty());
            EXPECT_TRUE(setChanges(*proposal).empty());
        }
    }

    auto project = std::make_shared<bg::Project>("Home");
    auto proposal = laidOutHouse(2);
    // The project holds the same building and set objects that the proposal points to, so the
    // later edits made through the proposal are also in what gets saved.
    project->buildings.push_back(proposal->building);
    project->requirementSets.push_back(proposal->requirementSet);
    project->proposals.push_back(proposal);
    // Saves to text and loads from it in memory, giving a separate project that shares no objects
    // with the first.
    auto reload = [](const bg::Project& from) {
        std::stringstream text;
        from.saveToStream(text);
        return bg::Project::loadFromText(text.str());
    };
    auto again = reload(*project);
    EXPECT_TRUE(floorChanges(*again->proposals.front()).empty());
    EXPECT_TRUE(setChanges(*again->proposals.front()).empty());

    // A change saved with the project is still seen after loading.
    proposal->building->floors.front()->contour = rectContour(12, 10);
    removeRequirementByIndex(*proposal->requirementSet, 1);
    again = reload(*project);
    // This holds only if the layout's old 14 x 10 outline is saved beside the building's new 12 x
    // 10 one; an outline taken from the building on loading would hide the change.
    EXPECT_EQ(floorChanges(*again->proposals.front()), std::vector<std::string>{"Floor 0 has another outline."});
    EXPECT_EQ(names(roomsOfSet(*again->proposals.front())), (std::vector<std::string>{"Living 0", "Bed 1"}));
}

TEST(ProposalInStep, NoticeAndQuestionsSayWhatChangedAndTheWayOn)
{
    const std::vector<std::string> floors{"Floor 0 has another outline."};
    const std::vector<std::string> set{"Room \"Bath\" is no longer in the requirement set."};
    EXPECT_EQ(outOfStepNotice({}, {}, "Start"), "");
    // Compared whole, unlike the later texts, which are searched for their parts. "Continue" does
    // both steps by itself, whereas "Reset" below needs "Start" after it.
    EXPECT_EQ(outOfStepNotice(floors, {}, "Continue"),
              "The building's floors have changed since this layout was made: the plan shows rooms laid out for "
              "the old outlines.\nFloor 0 has another outline.\n\"Continue\" brings the rooms in line and lays "
              "them out.");
    const std::string both = outOfStepNotice(floors, set, "Reset");
    EXPECT_NE(both.find("Floor 0 has another outline."), std::string::npos) << both;
    EXPECT_NE(both.find("\"Bath\""), std::string::npos) << both;
    EXPECT_NE(both.find("\"Reset\" brings the rooms in line, \"Start\" then lays them out."), std::string::npos);

    // Start's question for a changed set keeps its first sentence.
    const std::string setOnly = bringInLineQuestion({}, set, false);
    // Searching backwards from position 0 can match only at the very beginning, so a result of 0
    // means the question opens with this sentence.
    EXPECT_EQ(setOnly.rfind("The requirement set has changed since the rooms of this proposal were made", 0), 0u);
    EXPECT_NE(setOnly.find("\"Bath\""), std::string::npos);
    EXPECT_EQ(setOnly.find("discarded"), std::string::npos);
    // The last argument decides whether the question warns of something being discarded: false
    // above leaves the word out, true here brings it in.
    const std::string floorsOnly = bringInLineQuestion(floors, {}, true);
    EXPECT_EQ(floorsOnly.rfind("The building's floors have changed", 0), 0u) << floorsOnly;
    EXPECT_NE(floorsOnly.find("Floor 0 has another outline."), std::string::npos);
    EXPECT_NE(floorsOnly.find("in line with the building"), std::string::npos);
    EXPECT_NE(floorsOnly.find("discarded"), std::string::npos);

    const std::string exporting = exportOutOfStepQuestion(floors, set);
    EXPECT_NE(exporting.find("Floor 0 has another outline."), std::string::npos);
    EXPECT_NE(exporting.find("\"Bath\""), std::string::npos);
    EXPECT_NE(exporting.find("Export this layout anyway?"), std::string::npos);
}

} // namespace
