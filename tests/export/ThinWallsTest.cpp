// Rooms placed by hand a small gap apart: the export writes no wall thinner
// than half the inner wall and leaves no cavity narrower than that between
// walls; where the rooms stand too close for a wall each, one wall runs from
// room to room and the warnings name them. Judged by the written file as
// IfcOpenShell reads it back.

#include "ExportSupport.h"

#include "model/Requirement.h"
#include "support/ModelFixtures.h"

#include <algorithm>
#include <cmath>

namespace {

using nlohmann::json;

// On a 10 x 8 floor "Hall" across the south half; north of it "Kitchen" in
// the west, `gap` away from the hall, and "Store" in the east against the
// hall, so that the wall between kitchen and store crosses the gap.
struct Row {
    double gap;
    bool merged; // the rooms stand too close for a wall each
};

const Row rows[] = {
    {0.0, false},   {0.003, true},  {0.008, true},  {0.013, true},  {0.06, true},
    {0.095, true},  {0.19, false},  {0.2, false},   {0.21, true},   {0.26, true},
    {0.295, true},  {0.31, false},
};

constexpr double innerWall = 0.2;
constexpr double minimum = innerWall / 2;

class ThinWalls : public ::testing::TestWithParam<Row> {};

TEST_P(ThinWalls, NoWallOrCavityIsThinnerThanHalfAWall)
{
    const auto available = testsupport::ifcOpenShellAvailable();
    ASSERT_EQ(available.exitCode, 0) << available.output;
    const double gap = GetParam().gap;
    auto building = kovra_test::makeRectBuilding(10, 8);
    auto set = kovra_test::makeRequirementSet({kovra_test::makeRequirement(0, "Hall", 36),
                                               kovra_test::makeRequirement(1, "Kitchen", 17),
                                               kovra_test::makeRequirement(2, "Store", 17)});
    auto proposal = kovra_test::makeProposal(building, set, "Gap");
    const auto rooms = proposal->getRooms();
    kovra_test::placeRoom(proposal, rooms[0], {0.26, 0.26}, {9.48, 3.8}, 0);
    kovra_test::placeRoom(proposal, rooms[1], {0.26, 4.06 + gap}, {4.8, 3.68 - gap}, 0);
    kovra_test::placeRoom(proposal, rooms[2], {5.06, 4.06}, {4.68, 3.68}, 0);
    for (const auto& room : rooms)
        room->updateInnerContour();

    testsupport::TempFile file(".ifc");
    const auto warnings =
        exporttest::exportTo(file.path(), std::make_shared<bg::Project>("P"), proposal, bgexport::schemaIfc4);
    EXPECT_EQ(exporttest::validationFailures(file.path()), "");
    const json report = exporttest::checkReport(file.path());

    // Between the hall's floor and the kitchen's, under the kitchen's
    // middle: what the walls cover and what they leave open.
    const double hallFloorEnd = 4.06 - innerWall / 2, kitchenFloorStart = 4.06 + gap + innerWall / 2;
    const double probeX = 0.26 + 4.8 / 2;
    std::vector<std::pair<double, double>> covered;
    for (const auto& wall : exporttest::productsOf(report, "IfcWallStandardCase")) {
        const double width = exporttest::valueOf(wall, "BaseQuantities", "NominalWidth");
        EXPECT_GE(width, minimum - 1e-9) << wall.dump();
        if (wall["name"] != "Interior Wall")
            continue;
        ASSERT_TRUE(wall.contains("low")) << wall.dump();
        if (wall["low"][0].get<double>() <= probeX && probeX <= wall["high"][0].get<double>())
            covered.emplace_back(wall["low"][1].get<double>(), wall["high"][1].get<double>());
    }
    EXPECT_TRUE(report["walk"]["wallOverlaps"].empty()) << report["walk"]["wallOverlaps"].dump();
    ASSERT_FALSE(covered.empty());
    std::sort(covered.begin(), covered.end());
    EXPECT_NEAR(covered.front().first, hallFloorEnd, 1e-6) << "a wall reaches into the hall or stops short of it";
    EXPECT_NEAR(covered.back().second, kitchenFloorStart, 1e-6) << "a wall reaches into the kitchen or stops short";
    for (std::size_t i = 0; i + 1 < covered.size(); ++i) {
        const double cavity = covered[i + 1].first - covered[i].second;
        EXPECT_TRUE(std::fabs(cavity) < 1e-6 || cavity >= minimum - 1e-9) << "a cavity of " << cavity << " m";
    }

    std::vector<std::string> named;
    for (const std::string& warning : warnings)
        if (warning.find("\"Hall\" and \"Kitchen\"") != std::string::npos)
            named.push_back(warning);
    if (GetParam().merged) {
        ASSERT_EQ(named.size(), 1u) << testing::PrintToString(warnings);
        ASSERT_EQ(covered.size(), 1u) << "one wall from room to room";
        EXPECT_NEAR(covered[0].second - covered[0].first, gap + innerWall, 1e-6);
        const std::string why = gap < innerWall ? "too close for a wall each" : "which leaves a cavity of ";
        EXPECT_NE(named[0].find(" apart, " + why), std::string::npos) << named[0];
        EXPECT_NE(named[0].find(": one wall "), std::string::npos) << named[0];
    } else {
        EXPECT_TRUE(named.empty()) << named.front();
    }
}

std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    return "gap_" + std::to_string(static_cast<int>(std::lround(info.param.gap * 1000))) + "_mm";
}

INSTANTIATE_TEST_SUITE_P(Gaps, ThinWalls, ::testing::ValuesIn(rows), rowName);

// A room a little short of the north facade: its wall leaves no cavity
// narrower than half a wall against the exterior wall; it reaches the
// exterior wall instead.
TEST(ThinWalls, NoCavityNarrowerThanHalfAWallAgainstTheFacade)
{
    const auto available = testsupport::ifcOpenShellAvailable();
    ASSERT_EQ(available.exitCode, 0) << available.output;
    struct Short {
        double by;       // how far the room's side stops short of where the optimiser puts it
        double cavity;   // left between its wall and the exterior wall
    };
    for (const Short row : {Short{0.25, 0.0}, Short{0.295, 0.0}, Short{0.35, 0.15}}) {
        SCOPED_TRACE(row.by);
        auto building = kovra_test::makeRectBuilding(10, 8);
        auto set = kovra_test::makeRequirementSet({kovra_test::makeRequirement(0, "Hall", 36),
                                                   kovra_test::makeRequirement(1, "Kitchen", 30)});
        auto proposal = kovra_test::makeProposal(building, set, "Short");
        const auto rooms = proposal->getRooms();
        kovra_test::placeRoom(proposal, rooms[0], {0.26, 0.26}, {9.48, 3.8}, 0);
        kovra_test::placeRoom(proposal, rooms[1], {0.26, 4.06}, {9.48, 3.68 - row.by}, 0);
        for (const auto& room : rooms)
            room->updateInnerContour();
        testsupport::TempFile file(".ifc");
        exporttest::exportTo(file.path(), std::make_shared<bg::Project>("P"), proposal, bgexport::schemaIfc4);
        EXPECT_EQ(exporttest::validationFailures(file.path()), "");
        const json report = exporttest::checkReport(file.path());
        EXPECT_TRUE(report["walk"]["wallOverlaps"].empty()) << report["walk"]["wallOverlaps"].dump();
        // Above the kitchen's floor, under its middle, up to the exterior
        // wall's inner face.
        const double floorEnd = 7.74 - row.by - innerWall / 2, face = 7.64;
        std::vector<std::pair<double, double>> covered;
        for (const auto& wall : exporttest::productsOf(report, "IfcWallStandardCase")) {
            EXPECT_GE(exporttest::valueOf(wall, "BaseQuantities", "NominalWidth"), minimum - 1e-9) << wall.dump();
            if (wall["name"] == "Interior Wall" && wall["low"][0].get<double>() <= 5.0 &&
                5.0 <= wall["high"][0].get<double>() && wall["low"][1].get<double>() > 5.0)
                covered.emplace_back(wall["low"][1].get<double>(), wall["high"][1].get<double>());
        }
        ASSERT_EQ(covered.size(), 1u);
        EXPECT_NEAR(covered[0].first, floorEnd, 1e-6);
        EXPECT_NEAR(face - covered[0].second, row.cavity, 1e-6);
    }
}

} // namespace
