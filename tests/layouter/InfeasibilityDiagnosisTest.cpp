// The search for the cause of an infeasible model: solved again without each
// family of rows, and without each entry of a family that matters, it names
// what makes a layout possible, in the user's words.

#include "layouter/InfeasibilityDiagnosis.h"
#include "support/LayouterSupport.h"
#include "support/ModelFixtures.h"

#include "bench/Programmes.h"
#include "model/Project.h"
#include "model/Proposal.h"
#include "model/Requirement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace kovra_test;
using infeasibility::Cause;
using infeasibility::Diagnosis;
using infeasibility::RowFamily;

namespace {

// A room of `area` m² at most `maxDepth` m deep (along y), wishing for the
// facade `wish`.
std::shared_ptr<bg::Requirement> shallowRoom(int index, const std::string& name, double area, double maxDepth,
                                             const std::string& wish, std::vector<int> adjacency)
{
    return std::make_shared<bg::Requirement>(index, name, std::move(adjacency), area, "Live and eat",
                                             bg::Requirement::Range{6.0, 4.0}, bg::Requirement::Range{3.0, 9.0},
                                             bg::Requirement::Range{2.0, maxDepth}, bg::Requirement::Range{0.2, 5.0},
                                             Vec2(-999, -999), 0, std::vector<std::string>{wish},
                                             bg::Requirement::Range{0.8 * area, 1.5 * area}, 0);
}

// Living wishes for the north, Bed for the south, each at most 6 m deep,
// and they share a door: on a floor 20 m deep they cannot touch.
std::shared_ptr<bg::RequirementSet> livingAndBed()
{
    return makeRequirementSet({shallowRoom(0, "Living", 30, 6.0, "north", {1}),
                               shallowRoom(1, "Bed", 16, 6.0, "south", {0})});
}

infeasibility::Settings generous(int allowFreeSpace)
{
    infeasibility::Settings settings;
    settings.allowFreeSpace = allowFreeSpace;
    settings.mode = fixedFloorMode;
    // Bounds for a loaded machine; the solves here take a fraction of a second.
    settings.secondsPerSolve = 30.0 * budgetFactor();
    settings.totalSeconds = 600.0 * budgetFactor();
    return settings;
}

const Cause* causeOf(const Diagnosis& diagnosis, RowFamily family)
{
    for (const Cause& cause : diagnosis.causes)
        if (cause.family == family)
            return &cause;
    return nullptr;
}

TEST(InfeasibilityDiagnosis, NamesTheFacadeWishesAndTheDoorOfTwoRoomsThatCannotMeet)
{
    auto building = makeRectBuilding(12, 20);
    auto set = livingAndBed();

    // The model itself has no layout, and proves it.
    Layouter layouter(makeProposal(building, set), 1);
    ASSERT_EQ(layouter.buildFixedFloorModel(), SCIP_OKAY);
    ASSERT_EQ(solveFor(layouter, 30.0), SCIP_STATUS_INFEASIBLE);

    const Diagnosis diagnosis = infeasibility::diagnose(building, *set, generous(1));
    EXPECT_FALSE(diagnosis.cutShort);

    const Cause* doors = causeOf(diagnosis, RowFamily::doors);
    ASSERT_NE(doors, nullptr);
    EXPECT_EQ(doors->entries, std::vector<std::string>{"the door between \"Living\" and \"Bed\""});
    const Cause* wishes = causeOf(diagnosis, RowFamily::facadeWishes);
    ASSERT_NE(wishes, nullptr);
    EXPECT_EQ(wishes->entries, (std::vector<std::string>{"the facade wish of \"Living\" (north)",
                                                         "the facade wish of \"Bed\" (south)"}));
    // Living may grow deep enough to reach Bed; Bed, at most 24 m² and five
    // times as deep as long, may not reach Living.
    const Cause* sizes = causeOf(diagnosis, RowFamily::sizeLimits);
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->entries, std::vector<std::string>{"the length and width limits of \"Living\""});
    // Neither the shapes' ratios nor the areas keep the rooms apart.
    EXPECT_EQ(causeOf(diagnosis, RowFamily::aspectRatios), nullptr);
    EXPECT_EQ(causeOf(diagnosis, RowFamily::areaLimits), nullptr);
    EXPECT_EQ(causeOf(diagnosis, RowFamily::fillAll), nullptr) << "free space is allowed already";

    // The user's set is as it was.
    EXPECT_EQ(set->requirements[0]->adjacency, std::vector<int>{1});
    EXPECT_EQ(set->requirements[1]->boundaries, std::vector<std::string>{"south"});
    EXPECT_DOUBLE_EQ(set->requirements[0]->maxWidth, 6.0);
}

// The same two rooms among six others whose east and west wishes hold,
// Bed in the second half of the rooms: each of the two wishes, and only
// those, is enough to leave out, wherever the halves part them.
TEST(InfeasibilityDiagnosis, FindsEveryEntryThatIsEnoughAmongManyByHalves)
{
    auto building = makeRectBuilding(12, 20);
    std::vector<std::shared_ptr<bg::Requirement>> rooms;
    for (int index = 0; index < 8; ++index) {
        if (index == 0)
            rooms.push_back(shallowRoom(0, "Living", 30, 6.0, "north", {5}));
        else if (index == 5)
            rooms.push_back(shallowRoom(5, "Bed", 16, 6.0, "south", {0}));
        else
            rooms.push_back(shallowRoom(index, "Room " + std::to_string(index), 6, 4.0, index % 2 ? "east" : "west",
                                        {-1}));
    }
    auto set = makeRequirementSet(rooms);
    const Diagnosis diagnosis = infeasibility::diagnose(building, *set, generous(1));
    EXPECT_FALSE(diagnosis.cutShort);
    const Cause* wishes = causeOf(diagnosis, RowFamily::facadeWishes);
    ASSERT_NE(wishes, nullptr);
    EXPECT_EQ(wishes->entries, (std::vector<std::string>{"the facade wish of \"Living\" (north)",
                                                         "the facade wish of \"Bed\" (south)"}));
    const Cause* doors = causeOf(diagnosis, RowFamily::doors);
    ASSERT_NE(doors, nullptr);
    EXPECT_EQ(doors->entries, std::vector<std::string>{"the door between \"Living\" and \"Bed\""});
}

TEST(InfeasibilityDiagnosis, NamesFillAllWhenNoSingleRoomsLimitsAreTheCause)
{
    // With "Fill All" one small room would have to fill the whole floor:
    // neither its area nor its sizes alone let it.
    auto building = makeRectBuilding(10, 8);
    auto set = makeRequirementSet({makeRequirement(0, "Box", 10)});
    const Diagnosis diagnosis = infeasibility::diagnose(building, *set, generous(0));
    EXPECT_FALSE(diagnosis.cutShort);
    ASSERT_EQ(diagnosis.causes.size(), 1u);
    EXPECT_EQ(diagnosis.causes[0].family, RowFamily::fillAll);
    EXPECT_EQ(infeasibility::causeLines(diagnosis),
              std::vector<std::string>{"With \"Fill All\" off a layout is possible."});
}

TEST(InfeasibilityDiagnosis, ATrialWhoseStartHoldsALayoutHasOne)
{
    // A planted programme of 16 rooms: its starts lay it out in the build,
    // while the search alone finds no layout of its own within the bound of
    // a trial. One room is made longer than the floor.
    bench::Programme programme =
        bench::makeProgramme(bench::ProgrammeRecipe{16001, 16, 1, false, bench::ProgrammeKind::Planted});
    const std::shared_ptr<bg::Proposal>& proposal = programme.project->proposals.front();
    bg::Requirement& longest = *proposal->requirementSet->requirements.front();
    longest.minLength = 80.0;
    longest.maxLength = 90.0;

    infeasibility::Settings settings = generous(1);
    settings.secondsPerSolve = 1.0;
    // Without the limits of every room the slot plan lays it out in its
    // first attempt; a sanitized build still gets as much work done in the
    // starts as the normal build, should they need more.
    settings.startSecondsFactor = budgetFactor();
    const Diagnosis diagnosis = infeasibility::diagnose(proposal->building, *proposal->requirementSet, settings);
    const Cause* sizes = causeOf(diagnosis, RowFamily::sizeLimits);
    ASSERT_NE(sizes, nullptr) << "the trial without the length and width limits has a layout";
    EXPECT_EQ(sizes->entries,
              std::vector<std::string>{"the length and width limits of \"" + longest.name + "\""});
    EXPECT_EQ(causeOf(diagnosis, RowFamily::doors), nullptr);
    EXPECT_EQ(causeOf(diagnosis, RowFamily::areaLimits), nullptr);
    // The other rooms' limits are cleared a half at a time, each half a
    // quick proof; one by one they took sixteen solves for that family alone.
    EXPECT_LT(diagnosis.solves, 16);
}

TEST(InfeasibilityDiagnosis, AStopEndsTheStartsOfTheTrialUnderWay)
{
    // A school wing of 24 rooms that no start lays out: each trial's build
    // runs the slower starts, about ten seconds of them.
    bench::Programme programme =
        bench::makeProgramme(bench::ProgrammeRecipe{24306, 24, 1, false, bench::ProgrammeKind::Brief});
    const std::shared_ptr<bg::Proposal>& proposal = programme.project->proposals.front();
    std::atomic<bool> stop{false};
    std::thread user([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        stop = true;
    });
    const auto began = std::chrono::steady_clock::now();
    const Diagnosis diagnosis =
        infeasibility::diagnose(proposal->building, *proposal->requirementSet, generous(1), &stop);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    user.join();
    EXPECT_TRUE(diagnosis.cutShort);
    // The trial's starts end at their next attempt, not after their seconds
    // (11 s in the normal build when they did not hear the stop).
    EXPECT_LT(seconds, 5.0 * budgetFactor()) << "the stop waited for the trial's starts";
}

TEST(InfeasibilityDiagnosis, AStopOrNoTimeLeftCutsItShort)
{
    auto building = makeRectBuilding(12, 20);
    auto set = livingAndBed();
    std::atomic<bool> stop{true};
    const Diagnosis stopped = infeasibility::diagnose(building, *set, generous(1), &stop);
    EXPECT_TRUE(stopped.cutShort);
    EXPECT_TRUE(stopped.causes.empty());

    infeasibility::Settings none = generous(1);
    none.totalSeconds = 0.0;
    const Diagnosis late = infeasibility::diagnose(building, *set, none);
    EXPECT_TRUE(late.cutShort);
    EXPECT_EQ(infeasibility::causeLines(late),
              std::vector<std::string>{"The search for the cause ended early (its time was up, or it was "
                                       "stopped); there may be more causes."});
}

TEST(InfeasibilityDiagnosis, CauseLinesNameTheFamilyAndItsEntries)
{
    struct Case {
        const char* name;
        Diagnosis diagnosis;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"one entry",
         {{{RowFamily::doors, {"the door between \"Living\" and \"Bed\""}}}, false},
         {"Without the doors a layout is possible; leaving out only the door between \"Living\" and \"Bed\" is "
          "enough."}},
        {"several entries",
         {{{RowFamily::facadeWishes, {"the facade wish of \"Living\" (north)", "the facade wish of \"Bed\" (south)"}}},
          false},
         {"Without the facade wishes a layout is possible; leaving out only one of these is enough: the facade "
          "wish of \"Living\" (north); the facade wish of \"Bed\" (south)."}},
        {"the family only",
         {{{RowFamily::areaLimits, {}}}, false},
         {"Without the area limits a layout is possible; leaving out a single one of them is not enough."}},
        {"nothing found",
         {{}, false},
         {"Leaving out any one kind of requirement (doors, facade wishes, sizes, aspect ratios, areas) still "
          "leaves no layout: the rooms do not fit these floors together."}},
        {"cut short after a cause",
         {{{RowFamily::sizeLimits, {"the length and width limits of \"Bed\""}}}, true},
         {"Without the length and width limits a layout is possible; leaving out only the length and width "
          "limits of \"Bed\" is enough.",
          "The search for the cause ended early (its time was up, or it was stopped); there may be more "
          "causes."}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(infeasibility::causeLines(row.diagnosis), row.expected) << row.name;
}

} // namespace
