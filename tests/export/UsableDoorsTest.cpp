// Doors between rooms placed by hand: the export writes a door only where the
// two rooms share one wall at least a door wide with nothing in the way on
// either side, and names every pair it leaves without one. Each case is
// judged by the written file as IfcOpenShell reads it back.

#include "ExportSupport.h"

#include "model/Requirement.h"
#include "support/ModelFixtures.h"

#include <algorithm>

namespace {

using nlohmann::json;

// A 10 x 8 floor: "Hall" across the south half, and north of it "Store",
// "Kitchen" and "Living" side by side. Hall and Kitchen must connect. The
// rooms reach half an inner wall into the walls around them, as the
// optimiser places them.
struct Row {
    const char* name;
    double kitchenX;     // west side of the kitchen
    double kitchenWidth; // along x
    double gap;          // between the hall's north side and the kitchen
    bool door;
    const char* reason; // part of the warning when there is no door
};

const Row rows[] = {
    {"a door and a wall wide", 3.06, 1.2, 0.0, true, ""},
    {"much wider than the door", 3.06, 3.0, 0.0, true, ""},
    {"a wall apart", 3.06, 1.2, 0.2, false, "stand 0.20 m apart, so each has a wall of its own"},
    {"13 mm apart", 3.06, 1.2, 0.013, false, "stand 13 mm apart"},
    {"sharing less than the door", 3.06, 0.8, 0.0, false,
     "share no wall of at least 1.00 m (the door's width), only 0.80 m"},
    {"between crossing walls", 3.06, 1.1, 0.0, false, "leaves only 0.90 m of the 1.00 m door clear"},
};

class UsableDoor : public ::testing::TestWithParam<Row> {};

TEST_P(UsableDoor, IsWrittenOnlyWhereAPersonWalksThrough)
{
    const auto available = testsupport::ifcOpenShellAvailable();
    ASSERT_EQ(available.exitCode, 0) << available.output;
    const Row& row = GetParam();
    auto building = kovra_test::makeRectBuilding(10, 8);
    auto set = kovra_test::makeRequirementSet({kovra_test::makeRequirement(0, "Hall", 36, 0, {1}),
                                               kovra_test::makeRequirement(1, "Kitchen", 5, 0, {0}),
                                               kovra_test::makeRequirement(2, "Store", 10, 0),
                                               kovra_test::makeRequirement(3, "Living", 20, 0)});
    auto proposal = kovra_test::makeProposal(building, set, "By hand");
    const auto rooms = proposal->getRooms();
    const double east = row.kitchenX + row.kitchenWidth;
    kovra_test::placeRoom(proposal, rooms[0], {0.26, 0.26}, {9.48, 3.8}, 0);
    kovra_test::placeRoom(proposal, rooms[1], {row.kitchenX, 4.06 + row.gap}, {row.kitchenWidth, 3.68 - row.gap}, 0);
    kovra_test::placeRoom(proposal, rooms[2], {0.26, 4.06}, {row.kitchenX - 0.26, 3.68}, 0);
    kovra_test::placeRoom(proposal, rooms[3], {east, 4.06}, {9.74 - east, 3.68}, 0);
    for (const auto& room : rooms)
        room->updateInnerContour();

    testsupport::TempFile file(".ifc");
    const auto warnings =
        exporttest::exportTo(file.path(), std::make_shared<bg::Project>("P"), proposal, bgexport::schemaIfc4);
    const json report = exporttest::checkReport(file.path());
    const json& doors = report["walk"]["doors"];
    std::vector<std::string> doorWarnings;
    for (const std::string& warning : warnings)
        if (warning.find("door") != std::string::npos)
            doorWarnings.push_back(warning);

    if (row.door) {
        ASSERT_EQ(doors.size(), 1u) << doors.dump();
        std::vector<std::string> entered;
        for (const auto& face : doors[0]["faces"]) {
            EXPECT_TRUE(face["walls"].empty()) << doors[0].dump();
            for (const auto& space : face["spaces"])
                entered.push_back(space);
        }
        std::sort(entered.begin(), entered.end());
        EXPECT_EQ(entered, (std::vector<std::string>{"Hall", "Kitchen"})) << doors[0].dump();
        EXPECT_TRUE(doorWarnings.empty()) << doorWarnings.front();
    } else {
        EXPECT_TRUE(doors.empty()) << doors.dump();
        ASSERT_EQ(doorWarnings.size(), 1u) << testing::PrintToString(warnings);
        const std::string& warning = doorWarnings.front();
        EXPECT_NE(warning.find("The door between \"Hall\" and \"Kitchen\" on storey EG (floor 0) is left out"),
                  std::string::npos)
            << warning;
        EXPECT_NE(warning.find(row.reason), std::string::npos) << warning;
    }
}

std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(HandPlaced, UsableDoor, ::testing::ValuesIn(rows), rowName);

// Rooms on two storeys cannot share a wall: the pair is named once, with
// both storeys, and no door is written on either.
TEST(UsableDoor, RoomsOnTwoStoreysAreNamedOnce)
{
    auto building = kovra_test::makeRectBuilding(10, 8, 2);
    auto set = kovra_test::makeRequirementSet({kovra_test::makeRequirement(0, "Hall", 36, 0, {1}),
                                               kovra_test::makeRequirement(1, "Study", 36, 1, {0})});
    auto proposal = kovra_test::makeProposal(building, set, "Two storeys");
    const auto rooms = proposal->getRooms();
    kovra_test::placeRoom(proposal, rooms[0], {0.26, 0.26}, {9.48, 7.48}, 0);
    kovra_test::placeRoom(proposal, rooms[1], {0.26, 0.26}, {9.48, 7.48}, 1);
    for (const auto& room : rooms)
        room->updateInnerContour();
    testsupport::TempFile file(".ifc");
    const auto warnings =
        exporttest::exportTo(file.path(), std::make_shared<bg::Project>("P"), proposal, bgexport::schemaIfc4);
    EXPECT_TRUE(exporttest::linesNamed(kovra_test::readText(file.path()), "IFCDOORSTANDARDCASE").empty());
    ASSERT_EQ(warnings.size(), 1u) << testing::PrintToString(warnings);
    EXPECT_NE(warnings[0].find("they stand on different storeys"), std::string::npos) << warnings[0];
}

// A room not laid out has no walls yet: its door is named, not guessed.
TEST(UsableDoor, ARoomNotLaidOutIsNamed)
{
    auto building = kovra_test::makeRectBuilding(10, 8);
    auto set = kovra_test::makeRequirementSet({kovra_test::makeRequirement(0, "Hall", 36, 0, {1}),
                                               kovra_test::makeRequirement(1, "Kitchen", 12, 0, {0})});
    auto proposal = kovra_test::makeProposal(building, set, "Half done");
    kovra_test::placeRoom(proposal, proposal->getRooms()[0], {0.26, 0.26}, {9.48, 7.48}, 0);
    proposal->getRooms()[0]->updateInnerContour();
    testsupport::TempFile file(".ifc");
    const auto warnings =
        exporttest::exportTo(file.path(), std::make_shared<bg::Project>("P"), proposal, bgexport::schemaIfc4);
    EXPECT_TRUE(exporttest::linesNamed(kovra_test::readText(file.path()), "IFCDOORSTANDARDCASE").empty());
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "The door between \"Hall\" and \"Kitchen\" on storey EG (floor 0) is left out: \"Kitchen\" is not "
                        "laid out."),
              warnings.end())
        << testing::PrintToString(warnings);
}

} // namespace
