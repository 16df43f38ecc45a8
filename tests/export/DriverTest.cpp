// The export's frame and its refusals: the file's header and order of
// storeys, true north and the site, what a failed export leaves behind, and
// that the user's settings survive every export.

#include "ExportSupport.h"

#include "model/Site.h"
#include "support/CheckCache.h"
#include "support/ModelFixtures.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include <unistd.h>

namespace {

using exporttest::dataLines;
using exporttest::linesNamed;

// The smallest project the exporter accepts in these tests: one building, an empty requirement set
// and one proposal. The proposal's name comes back in the file, as in 'Site Villa'.
std::shared_ptr<bg::Project> projectWith(const std::shared_ptr<bg::Building>& building)
{
    auto project = std::make_shared<bg::Project>("Project");
    project->addBuilding(building);
    auto set = kovra_test::makeRequirementSet({});
    project->addRequirementSet(set);
    project->proposals.push_back(kovra_test::makeProposal(building, set, "Villa"));
    return project;
}

// Exports the project's first proposal to a temporary file and returns its text, because the
// exporter writes to a path and the tests want to search a string.
std::string exportText(const std::shared_ptr<bg::Project>& project, int schema = bgexport::schemaIfc4,
                       const bgexport::ExportSettings& settings = bgexport::ExportSettings())
{
    testsupport::TempFile file(".ifc");
    exporttest::exportTo(file.path(), project, project->proposals.front(), schema, settings);
    return kovra_test::readText(file.path());
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(ExportFile, HasOneFrameAndTheHeaderFields)
{
    const std::string text = exportText(projectWith(kovra_test::makeRectBuilding(10, 8)));
    // rfind with position 0 can match only at the very start, so nothing may precede the opening
    // line.
    EXPECT_EQ(text.rfind("ISO-10303-21;\nHEADER;\n", 0), 0u);
    EXPECT_EQ(count(text, "ISO-10303-21;"), 2); // the opening line and END-ISO-10303-21;
    EXPECT_EQ(count(text, "HEADER;"), 1);
    EXPECT_EQ(count(text, "DATA;"), 1);
    EXPECT_NE(text.find("FILE_NAME('test.ifc'"), std::string::npos);
    EXPECT_NE(text.find("('Ada Architect'),('Tolm-Brix'),'Kovra Roomwright "), std::string::npos);
    EXPECT_NE(text.find("FILE_SCHEMA(('IFC4'));"), std::string::npos);
    // The two closing lines have 8 and 18 characters, line ends included, hence 26. Comparing the
    // tail shows that nothing follows them, which a search would not.
    EXPECT_EQ(text.substr(text.size() - 26), "ENDSEC;\nEND-ISO-10303-21;\n");
}

// The true-north direction as written: (x, y) of the context's direction.
std::pair<double, double> trueNorth(const std::string& text)
{
    for (const auto& context : linesNamed(text, "IFCGEOMETRICREPRESENTATIONCONTEXT")) {
        // True north is the last attribute of the context, so the last ",#" begins its reference.
        // In "...,#11,#12" the two characters are skipped and 12 is read as the id.
        const std::size_t at = context.attributes.rfind(",#");
        const std::uint64_t id = std::stoull(context.attributes.substr(at + 2));
        for (const auto& line : dataLines(text))
            if (line.id == id) {
                double x = 0, y = 0;
                // The direction's attributes look like (0.,1.), which gives x 0 and y 1.
                std::sscanf(line.attributes.c_str(), "(%lf,%lf)", &x, &y);
                return {x, y};
            }
    }
    // NaN is near no number, so a file without a readable direction fails the comparison instead
    // of passing as some default.
    return {NAN, NAN};
}

TEST(ExportFile, TrueNorthFollowsTheSiteOrientation)
{
    struct Row {
        bool hasSite;
        double orientation;
        double x, y;
    };
    // Without a site, north is the y axis. An orientation of a quarter turn rotates (0, 1)
    // anticlockwise to (-1, 0). The cosine of M_PI / 2 is not exactly zero in doubles, hence the
    // tolerance below.
    const Row rows[] = {{false, 0.0, 0.0, 1.0}, {true, 0.0, 0.0, 1.0}, {true, M_PI / 2, -1.0, 0.0}};
    for (const Row& row : rows) {
        auto building = kovra_test::makeRectBuilding(10, 8);
        auto project = projectWith(building);
        if (row.hasSite) {
            auto site = std::make_shared<bg::Site>();
            site->building = building;
            site->orientation = row.orientation;
            project->sites.push_back(site);
        }
        const auto north = trueNorth(exportText(project));
        EXPECT_NEAR(north.first, row.x, 1e-12) << row.hasSite << " " << row.orientation;
        EXPECT_NEAR(north.second, row.y, 1e-12) << row.hasSite << " " << row.orientation;
    }
}

TEST(ExportFile, SiteOfTheBuildingGivesLatitudeAndLongitudeTheLaterOneWinning)
{
    auto building = kovra_test::makeRectBuilding(10, 8);
    auto project = projectWith(building);
    // Two sites for the same building, so the second, 48.5, has to replace the first, 10.
    for (double latitude : {10.0, 48.5}) {
        auto site = std::make_shared<bg::Site>();
        site->building = building;
        site->lat = latitude;
        site->lon = 11.25;
        project->sites.push_back(site);
    }
    // This site stands last in the list but belongs to another building, so it must not win merely
    // by its position.
    auto elsewhere = std::make_shared<bg::Site>();
    elsewhere->building = kovra_test::makeRectBuilding(5, 5);
    elsewhere->lat = 1.0;
    project->sites.push_back(elsewhere);
    const auto sites = linesNamed(exportText(project), "IFCSITE");
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_NE(sites[0].attributes.find("'Site Villa'"), std::string::npos);
    // The angles are written as degrees, minutes, seconds and millionths: 48.5 is 48 degrees and
    // 0.5 * 60 = 30 minutes, 11.25 is 11 degrees and 15 minutes.
    EXPECT_NE(sites[0].attributes.find("(48,30,0,0),(11,15,0,0)"), std::string::npos) << sites[0].attributes;
}

TEST(ExportFile, StoreysTopDownWithRoofOnTopAndBaseSlabAtTheBottom)
{
    const std::string text = exportText(projectWith(kovra_test::makeRectBuilding(10, 8, 3)));
    // Gathers storeys and slabs in the order of their lines in the file, which is the thing under
    // test.
    std::vector<std::string> order;
    for (const auto& line : dataLines(text)) {
        if (line.name == "IFCBUILDINGSTOREY")
            order.push_back(line.attributes.substr(line.attributes.find("',#") + 3).substr(0, 0) +
                            line.attributes.substr(line.attributes.find(",'") + 2, 4));
        if (line.name == "IFCSLABSTANDARDCASE")
            order.push_back(line.attributes.substr(line.attributes.rfind(",.") + 2));
    }
    // Storey names are cut to four characters, so the short EG carries its quote and comma along.
    // Slab entries run from the last ",." to the end and keep the closing dot of their type. Each
    // storey is followed by its own slab, and the top one by the roof first.
    const std::vector<std::string> expected = {"2.OG", "ROOF.", "FLOOR.", "1.OG", "FLOOR.", "EG',", "BASESLAB."};
    EXPECT_EQ(order, expected);
}

TEST(ExportFile, BasementIsNamedByItsLevel)
{
    auto building = std::make_shared<bg::Building>("Building");
    auto basement = std::make_shared<bg::Floor>(-1);
    basement->height = 2.5;
    basement->contour = kovra_test::rectContour(10, 8);
    // The basement is the root and is added first, yet the file must list it last, because storeys
    // are written from the top down.
    building->setRoot(basement);
    building->addFloor(basement);
    auto ground = std::make_shared<bg::Floor>(0);
    ground->height = 2.75;
    ground->contour = kovra_test::rectContour(10, 8);
    building->addFloor(ground);
    const auto storeys = linesNamed(exportText(projectWith(building)), "IFCBUILDINGSTOREY");
    ASSERT_EQ(storeys.size(), 2u);
    EXPECT_NE(storeys[0].attributes.find("'EG'"), std::string::npos);
    EXPECT_NE(storeys[1].attributes.find("'-1.OG'"), std::string::npos);
}

TEST(ExportFile, BuildingWithoutFloorsHasTheFrameAndNoStorey)
{
    auto building = std::make_shared<bg::Building>("Empty");
    bgexport::ExportSettings settings;
    // Switched on although there is nothing to describe: with no floors, the export profile is the
    // one property set left.
    settings.enableRoundtrip = true;
    const std::string text = exportText(projectWith(building), bgexport::schemaIfc4, settings);
    EXPECT_EQ(linesNamed(text, "IFCPROJECT").size(), 1u);
    EXPECT_EQ(linesNamed(text, "IFCBUILDING").size(), 1u);
    EXPECT_EQ(linesNamed(text, "IFCBUILDINGSTOREY").size(), 0u);
    EXPECT_EQ(linesNamed(text, "IFCPROPERTYSET").size(), 1u); // the export profile
}

// What a refused or failed export leaves: an earlier file unchanged.
class Refusal : public ::testing::Test {
protected:
    // Puts an earlier export in place before each test, so a target that was truncated or partly
    // written would be noticed.
    void SetUp() override { kovra_test::writeText(target(), "earlier export\n"); }
    std::string target() const { return folder.file("proposal.ifc"); }
    kovra_test::ScratchFolder folder;
};

TEST_F(Refusal, UnsupportedSchemaLeavesTheFileAlone)
{
    auto project = projectWith(kovra_test::makeRectBuilding(10, 8));
    // Caught by hand because EXPECT_THROW would not show the message. FAIL() also leaves the test
    // at once if nothing is thrown.
    try {
        exporttest::exportTo(target(), project, project->proposals.front(), 2);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Unsupported IFC schema (no writer available).");
    }
    EXPECT_EQ(kovra_test::readText(target()), "earlier export\n");
}

TEST_F(Refusal, ProposalWithoutBuildingOrWithAGapInItsLevelsIsRefused)
{
    auto project = projectWith(kovra_test::makeRectBuilding(10, 8));
    // This proposal was created without a building, so there is nothing to export.
    auto bare = bg::Proposal::create("Bare");
    EXPECT_THROW(exporttest::exportTo(target(), project, bare, 1), std::runtime_error);

    // Three floors, of which level 1 is renumbered to 5. The number of floors stays right while
    // the row of levels has a gap, so counting floors would not find it.
    auto building = kovra_test::makeRectBuilding(10, 8, 3);
    for (auto& floor : building->floors)
        if (floor->level == 1)
            floor->level = 5;
    auto gapped = projectWith(building);
    try {
        exporttest::exportTo(target(), gapped, gapped->proposals.front(), 1);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no floor on level 1"), std::string::npos) << e.what();
    }
    EXPECT_EQ(kovra_test::readText(target()), "earlier export\n");
}

// A floor without an outline has no slab or walls to write: the export
// refuses it in its own words, naming the floor, whatever the writers would
// have thrown.
TEST_F(Refusal, FloorWithoutAnOutlineIsNamed)
{
    // Fewer than three points enclose no area. All three counts are tried, since an empty list and
    // a list that is too short can fail in different places.
    for (std::size_t points : {0u, 1u, 2u}) {
        SCOPED_TRACE(points);
        // A new building each time, because resize() below cuts points off the contour and they
        // would be missing in the next round.
        auto building = kovra_test::makeRectBuilding(10, 8, 2);
        for (auto& floor : building->floors)
            if (floor->level == 1)
                floor->contour.resize(points);
        auto project = projectWith(building);
        // Both schemas must refuse with the same sentence, so the check cannot depend on one of
        // the writers.
        for (int schema : {bgexport::schemaIfc4, bgexport::schemaIfc2x3}) {
            try {
                exporttest::exportTo(target(), project, project->proposals.front(), schema);
                FAIL() << "no exception";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("The floor on level 1 (storey 1.OG) of the building \"" +
                                                     building->name + "\" has no outline"),
                          std::string::npos)
                    << e.what();
            }
        }
    }
    // Read once at the end: after six refusals, three point counts in two schemas, the earlier
    // file must still be whole.
    EXPECT_EQ(kovra_test::readText(target()), "earlier export\n");
}

TEST_F(Refusal, PathThatCannotBeWrittenIsReportedAndNothingIsCreated)
{
    auto project = projectWith(kovra_test::makeRectBuilding(10, 8));
    // The folder "missing" does not exist, and opening a file for writing does not create folders.
    const std::string path = folder.file("missing/proposal.ifc");
    try {
        exporttest::exportTo(path, project, project->proposals.front(), 1);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Could not open file " + path);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ExportSettingsRecord, ExportsLeaveTheUsersTicksAlone)
{
    auto project = projectWith(kovra_test::makeRectBuilding(10, 8));
    bgexport::ExportSettings* shared = bgexport::getExportSettings();
    // A copy by value, since the pointer alone would show the changed state on both sides of the
    // comparison.
    const bgexport::ExportSettings before = *shared;
    for (int schema : {bgexport::schemaIfc4, bgexport::schemaIfc2x3}) {
        testsupport::TempFile file(".ifc");
        bgexport::IfcExporter exporter(schema);
        // The first export works on the shared record itself, not on a copy, so any tick it turned
        // off and did not restore would show below.
        exporter.settings = shared;
        exporter.write(file.path(), project, project->proposals.front(), "Ada");
        bgexport::ExportSettings given;
        exporttest::exportTo(file.path(), project, project->proposals.front(), schema, given);
        EXPECT_TRUE(given.enableDoorStyles && given.enableWindowStyles && given.enableLayerColor);
    }
    EXPECT_TRUE(shared->enableDoorStyles);
    EXPECT_TRUE(shared->enableWindowStyles);
    EXPECT_TRUE(shared->enableLayerColor);
    EXPECT_EQ(shared->enableLayerColor, before.enableLayerColor);
}

TEST(ExportSettingsRecord, IfcFourWritesNoLayersAndNoElementTypes)
{
    auto project = projectWith(kovra_test::makeRectBuilding(10, 8));
    const std::string ifc4 = exportText(project, bgexport::schemaIfc4);
    EXPECT_EQ(linesNamed(ifc4, "IFCPRESENTATIONLAYERWITHSTYLE").size(), 0u);
    EXPECT_EQ(linesNamed(ifc4, "IFCDOORTYPE").size(), 0u);
    EXPECT_EQ(linesNamed(ifc4, "IFCWINDOWTYPE").size(), 0u);
    // The same project with the same default settings does get layers here, so their absence above
    // comes from the schema and not from the settings.
    const std::string ifc2x3 = exportText(project, bgexport::schemaIfc2x3);
    EXPECT_GT(linesNamed(ifc2x3, "IFCPRESENTATIONLAYERWITHSTYLE").size(), 0u);
    EXPECT_EQ(linesNamed(ifc2x3, "IFCDOORSTYLE").size(), 0u);
}

TEST(ExportFile, TwoExportsOfOneProposalDifferOnlyInIdsAndTime)
{
    auto project = exporttest::loadSolved("solved-stairs.xsp");
    auto mask = [](std::string text) {
        // A GlobalId has 22 characters of a 64-character alphabet. The first is at most 3, since
        // 128 bits leave just two for it beside 21 * 6.
        static const std::regex globalId(R"re('[0-3][0-9a-zA-Z_$]{21}')re");
        static const std::regex time(R"re('\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d')re");
        // Matches a number of nine or more digits at the end of a line's attributes, so that
        // ",1234567890);" becomes ",S);". Shorter numbers stay and are still compared.
        static const std::regex stamp(R"re(,\d{9,}\);)re");
        return std::regex_replace(std::regex_replace(std::regex_replace(text, globalId, "G"), time, "T"), stamp,
                                  ",S);");
    };
    EXPECT_EQ(mask(exportText(project)), mask(exportText(project)));
}

// The key under which a check's pass is kept: one for two exports of one
// proposal, another once a number changes, a string changes, or one id
// stands where another stood.
TEST(ExportFile, TwoExportsShareTheirChecksKeyAndNoOtherFileDoes)
{
    auto project = exporttest::loadSolved("solved-stairs.xsp");
    const std::string first = exportText(project);
    const std::string second = exportText(project);
    // The premise of the test: if both texts were equal, equal keys would say nothing about the
    // ids.
    ASSERT_NE(first, second) << "the ids are drawn afresh";
    const std::string key = testsupport::ifcCheckKeyText(first);
    EXPECT_EQ(key, testsupport::ifcCheckKeyText(second));

    std::smatch ids;
    static const std::regex globalId(R"re('([0-3][0-9a-zA-Z_$]{21})')re");
    ASSERT_TRUE(std::regex_search(first, ids, globalId));
    const std::string firstId = ids[1];
    // Copied out before the next search overwrites `ids`. The copy needs a name because the match
    // keeps iterators into the string it searched.
    const std::string rest = ids.suffix();
    ASSERT_TRUE(std::regex_search(rest, ids, globalId));
    const std::string secondId = ids[1];
    // Changes the last occurrence in a copy of the first export. If the text is not found, the
    // copy stays unchanged, so its key stays equal and the comparison below fails as well.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = first;
        const auto at = text.rfind(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // In the third change both ids are well formed, but two entities now share one. A key that
    // merely blanked every id would miss this, so it has to keep which ids are the same.
    const std::pair<std::string, std::string> changes[] = {
        {"IFCCARTESIANPOINT((0.,0.,0.))", "IFCCARTESIANPOINT((0.,0.,1.))"},
        {"'Ada Architect'", "'Ada Architekt'"},
        {secondId, firstId},
        {"FILE_SCHEMA(('IFC4'))", "FILE_SCHEMA(('IFC2X3'))"},
    };
    for (const auto& [from, to] : changes)
        EXPECT_NE(testsupport::ifcCheckKeyText(replaced(from, to)), key) << from << " -> " << to;
}

// A pass is kept and a file with the same key is not checked again; a
// failure is never kept, and another file is checked afresh.
TEST(ExportFile, OnlyAPassedCheckIsKept)
{
    auto project = exporttest::loadSolved("solved-house.xsp");
    const char* before = std::getenv("KOVRA_CHECK_CACHE");
    // The value is copied because setenv may invalidate the pointer from getenv. Later `before` is
    // only tested for null.
    const std::string saved = before ? before : "";
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("kovra-check-cache-" + std::to_string(::getpid()));
    ::setenv("KOVRA_CHECK_CACHE", folder.c_str(), 1);
    testsupport::TempFile a(".ifc"), b(".ifc"), c(".ifc");
    // The first two files are exports of one proposal and share a key; the third has another
    // schema and therefore another key.
    a.write(exportText(project));
    b.write(exportText(project));
    c.write(exportText(project, bgexport::schemaIfc2x3));
    // Counts how often a check really runs; an answer from the cache leaves it unchanged.
    int runs = 0;
    auto check = [&](const std::string& what, const std::string& path, bool pass) {
        return testsupport::cachedIfcCheck(what, path, [&] {
            ++runs;
            return std::make_pair(std::string(pass ? "fine" : "broken"), pass);
        });
    };
    EXPECT_EQ(check("failing", a.path(), false), "broken");
    EXPECT_EQ(check("failing", b.path(), false), "broken");
    // Both files have the same key, yet the check ran twice, because the first failure was not
    // kept.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(check("passing", a.path(), true), "fine");
    // Answered from the pass kept for the first file, including its output, so the count stays at
    // 3.
    EXPECT_EQ(check("passing", b.path(), true), "fine");
    EXPECT_EQ(runs, 3) << "the second export is the first but for its ids and times";
    EXPECT_EQ(check("passing", c.path(), true), "fine");
    // The name of the check belongs to the key: the same file under another name runs again. With
    // the IFC2X3 file before it that makes 5.
    EXPECT_EQ(check("passing, other options", a.path(), true), "fine");
    EXPECT_EQ(runs, 5);
    // The checks above are EXPECTs, which do not leave the test, so a failed one still gets to
    // this clean-up.
    std::filesystem::remove_all(folder);
    // A variable that was not set is removed again rather than set to an empty string, because the
    // two are different states for later tests.
    if (before)
        ::setenv("KOVRA_CHECK_CACHE", saved.c_str(), 1);
    else
        ::unsetenv("KOVRA_CHECK_CACHE");
}

} // namespace
