/*
 * Turns one proposal into the text of an IFC file and puts it at a path. Control runs from
 * exportProposal through write to fileText, which checks the proposal before buildText emits the
 * entities through a schema-specific writer into a string buffer. Project-wide entities come
 * first, then the storeys from the top down, then the relations that need every storey to exist.
 * An IfcStoryExporter carries the state shared between storeys, such as the current floor and the
 * walls that later host doors and windows. Warnings gather there and are handed to the exporter
 * only when the whole text has been built.
 */
#include "export/IfcExporter.h"

#include "export/IfcStoryExporter.h"
#include "ifc/Writer2x3.h"
#include "ifc/Writer4.h"
#include "model/AtomicFile.h"
#include "model/Building.h"
#include "model/Project.h"
#include "model/Proposal.h"
#include "model/Site.h"
#include "step/Writer.h"

#include <climits>
#include <cmath>
#include <ctime>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace bgexport {

namespace {

// Names a storey both in the file and in the refusals: level 0 gives "EG", level 2 gives "2.OG".
std::string storeyName(int level)
{
    return level == 0 ? "EG" : std::to_string(level) + ".OG";
}

std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The date takes ten characters and a terminator, so 32 bytes leave ample room.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// Refuses what the export cannot write, before anything is touched.
void checkExportable(int schema, const std::shared_ptr<bg::Proposal>& proposal)
{
    // The schema is tested first and raises logic_error, a caller's mistake, while the checks on
    // the model raise runtime_error.
    if (schema != schemaIfc2x3 && schema != schemaIfc4)
        throw std::logic_error("Unsupported IFC schema (no writer available).");
    if (!proposal)
        throw std::runtime_error("There is no proposal to export.");
    const auto& building = proposal->building;
    if (!building)
        throw std::runtime_error("The proposal \"" + proposal->name + "\" has no building to export.");
    // Every storey between the lowest and the highest is written from its
    // floor: a missing level has no height, elevation or outline.
    std::set<int> levels;
    // A set keeps each level once and in ascending order, so two floors on one level pass and the
    // list's order does not matter. Floors on 0, 1 and 3 are refused with level 2 named as the
    // missing one.
    for (const auto& floor : building->floors) {
        levels.insert(floor->level);
        // Slabs, exterior walls and the rooms' clipping all start from the
        // floor's outline.
        if (floor->contour.size() < 3)
            throw std::runtime_error("The floor on level " + std::to_string(floor->level) + " (storey " +
                                     storeyName(floor->level) + ") of the building \"" + building->name +
                                     "\" has no outline. Draw its outline on the building page, then export "
                                     "again.");
    }
    // Neighbours are compared in a wider type: levels may lie at the limits
    // of int.
    for (auto level = levels.begin(); level != levels.end() && std::next(level) != levels.end(); ++level)
        if (static_cast<long long>(*std::next(level)) - *level != 1)
            throw std::runtime_error("The building \"" + building->name + "\" has no floor on level " +
                                     std::to_string(static_cast<long long>(*level) + 1) +
                                     "; its floors must follow each other without a gap.");
}

} // namespace

void IfcExporter::write(const std::string& path, const std::shared_ptr<bg::Project>& project,
                        const std::shared_ptr<bg::Proposal>& proposal, const std::string& author)
{
    // Built outside the try block, so a refused proposal keeps its own message; only a failure to
    // write the file becomes "Could not open file".
    const std::string text = fileText(project, proposal, author);
    try {
        bg::writeFileAtomically(path, text);
    } catch (const std::exception&) {
        throw std::runtime_error("Could not open file " + path);
    }
}

std::string IfcExporter::fileText(const std::shared_ptr<bg::Project>& project,
                                  const std::shared_ptr<bg::Proposal>& proposal, const std::string& author)
{
    // Cleared before anything can throw: after a failed export the list is empty instead of
    // holding the previous run's sentences.
    warnings.clear();
    // Stays outside the try block below, which handles only what the writers refuse.
    checkExportable(schema, proposal);
    // The writers refuse values they cannot write with std::invalid_argument;
    // what reaches them from the model is the model's fault, so the caller
    // hears of it as the refusal this export promises.
    try {
        return buildText(project, proposal, author);
    } catch (const std::invalid_argument& error) {
        throw std::runtime_error("The proposal \"" + proposal->name + "\" cannot be exported: " + error.what());
    }
}

// Relies on checkExportable having passed: proposal and building are dereferenced without a test,
// and any schema other than schemaIfc4 is written as IFC2X3.
std::string IfcExporter::buildText(const std::shared_ptr<bg::Project>& project,
                                   const std::shared_ptr<bg::Proposal>& proposal, const std::string& author)
{
    // A local copy that the storey exporter later points to, so it must outlive that exporter. The
    // changes made to it below end with this call.
    ExportSettings options = settings ? *settings : *getExportSettings();
    const std::shared_ptr<bg::Building> building = proposal->building;

    // Matched by identity of the building object; if several sites hold it, the last one wins.
    // Without a match, latitude, longitude and orientation are all written as 0.
    std::shared_ptr<bg::Site> site;
    if (project)
        for (const auto& candidate : project->sites)
            if (candidate && candidate->building == building)
                site = candidate;

    std::ostringstream buffer;
    {
        // The block exists for the order of destruction: the buffer holds a complete file only
        // once this writer is closed.
        step::Writer out(buffer);
        std::unique_ptr<ifc::Writer> writer;
        if (schema == schemaIfc4)
            writer = std::make_unique<ifc::Writer4>(out);
        else
            writer = std::make_unique<ifc::Writer2x3>(out);

        writer->writeHeader("", author, "Tolm-Brix", "Kovra Roomwright " + today());
        writer->writeOwnerHistory();
        writer->writeWorldCoordinateSystem();
        writer->writeUnits();
        // The writer negates y, so the file's true north is (-sin a, cos a):
        // the site map's north turned by the site's orientation.
        const double orientation = site ? site->orientation : 0.0;
        // For orientation 0 this passes (0, -1), which the writer's negation turns into (0, 1),
        // north along the y axis.
        writer->writeRepresentationContexts({-std::sin(orientation), -std::cos(orientation)});
        if (schema == schemaIfc4)
            options.enableLayerColor = false;

        step::Factory values;
        const auto profileName = values.createSelect(std::make_shared<step::String>(options.name));
        auto profileProperties = std::make_shared<step::Set>();
        profileProperties->add(std::make_shared<step::Reference>(
            writer->writePropertySingleValue("Name", profileName, nullptr)));
        const ifc::EntityPtr exportProfile = writer->writePropertySet("Kovra_Export_Profile", profileProperties);

        writer->writeSite("Site " + proposal->name, site ? site->lat : 0.0, site ? site->lon : 0.0);
        writer->writeBuilding("Building " + building->name);

        // Starting from the opposite extremes lets the first floor set both bounds. They later
        // pick out the roof and bottom slabs and the rooms that lie on a written storey.
        int lowest = INT_MAX;
        int highest = INT_MIN;
        for (const auto& floor : building->floors) {
            lowest = std::min(lowest, floor->level);
            highest = std::max(highest, floor->level);
        }
        // Plan contexts come before the project, which lists them.
        if (options.enableRoundtrip)
            writer->writePlanContexts(highest, lowest,
                                      1.0 / static_cast<double>(options.scales.at(options.scaleFactor)));
        writer->writeProject("Proposal " + proposal->name);
        writer->writeRelAggregates(writer->project, {writer->site});
        writer->writeRelDefinesByProperties({writer->project}, exportProfile);

        {
            // Holds a plain pointer to the writer, so the enclosing block ends its life before
            // writer.reset().
            IfcStoryExporter storeys(writer.get(), building);
            storeys.proposal = proposal;
            storeys.settings = &options;
            // Goes through the pointer into the local options, so door and window styles are off
            // for this export whatever the caller chose.
            storeys.settings->enableDoorStyles = false;
            storeys.settings->enableWindowStyles = false;
            bool anySpace = false;
            // Counts just the rooms the storey loop will reach: one on a level without a floor is
            // never written and could not become a member. Systems are skipped when no room
            // qualifies, since they would stay empty groups.
            for (const auto& room : proposal->getRooms())
                anySpace = anySpace || (room->level >= lowest && room->level <= highest &&
                                        IfcStoryExporter::getsSpace(*room));
            if (options.enableSystem && anySpace)
                storeys.writeSystems();
            storeys.writeMaterials();
            storeys.writeElementTypes();
            if (options.enableExternalSpatialElement) {
                storeys.airElement = writer->writeExternalSpatialElement("Air", 0);
                storeys.earthElement = writer->writeExternalSpatialElement("Earth", 1);
            }

            const double roofThickness = building->parameters.roofSlab;
            // The levels that have floors, from the top down (the check
            // above leaves no gap between them); of several floors on one
            // level the last in the list is written.
            std::map<int, std::shared_ptr<bg::Floor>, std::greater<int>> floorsByLevel;
            for (const auto& candidate : building->floors)
                floorsByLevel[candidate->level] = candidate;
            for (const auto& [level, floor] : floorsByLevel) {
                // Must be set before the doors and windows of the storey, whose records take their
                // floor from it.
                storeys.currentFloor = floor;
                const std::string name = storeyName(level);
                const double elevation = floor->elevation;
                storeys.storeyElevations.insert(name, elevation);
                const ifc::EntityPtr storey = writer->writeBuildingStorey(name, {0.0, 0.0, elevation});
                storeys.addStorey(level, storey);
                storeys.currentStorey = storey;

                // Only the top storey gets this extra slab, offset by its height plus the roof's
                // thickness: 2.8 and 0.3 give 3.1. In a building with one level, the same floor
                // gets this call and the one below with code 3.
                if (level == highest)
                    storeys.writeSlab(1, roofThickness + floor->height, floor);
                storeys.writeSlab(level == lowest ? 3 : 0, 0.0, floor);
                storeys.writeExteriorWalls(floor);
                storeys.writeInteriorWalls(proposal, floor);
                // Doors and windows look for their host among the walls already recorded for this
                // level, and doors also check which other walls block them. Both wall calls
                // therefore have to come first.
                storeys.writeDoorsAndWindows(floor);
                writer->currentSurfaceStyle = storeys.roomStyle;
                for (const auto& room : proposal->getRooms())
                    if (room->level == level)
                        storeys.writeSpace(proposal->requirementSet, room);
            }
            // Zones and systems with their members: IFC2X3 requires every
            // group to be assigned objects.
            storeys.assignGroupMembers();
            storeys.connectWalls();
            // The two boundary levels are switched independently; with both on, both sets are
            // written.
            if (options.enableSpaceBoundary1st) {
                storeys.writeFirstLevelSlabBoundaries();
                storeys.writeFirstLevelWallBoundaries();
                storeys.writeFirstLevelDoorBoundaries();
                storeys.writeFirstLevelWindowBoundaries();
            }
            if (options.enableSpaceBoundary2nd) {
                storeys.writeSecondLevelSlabBoundaries();
                storeys.writeSecondLevelWallBoundaries();
                storeys.writeSecondLevelDoorBoundaries();
                storeys.writeSecondLevelWindowBoundaries();
            }
            storeys.reportSlivers();
            storeys.aggregateBuilding();
            storeys.aggregateStoreys();
            storeys.containElements();
            storeys.associateMaterials();
            storeys.aggregateSpaces();
            // Copied as the last step, while the storey exporter still exists, so that sentences
            // added by any earlier step are included.
            warnings = storeys.warnings;
        }
        writer.reset();
    } // closing the STEP writer ends the file
    // Read after the block, because text taken earlier would lack the file's ending.
    return buffer.str();
}

std::vector<std::string> exportProposal(const std::shared_ptr<bg::Project>& project,
                                        const std::shared_ptr<bg::Proposal>& proposal, const std::string& path,
                                        int schema, const ExportSettings& settings, const std::string& author)
{
    // The exporter takes a non-const pointer it does not own, so this copy shields the caller's
    // constant settings and has to live until write returns.
    ExportSettings copy = settings;
    IfcExporter exporter(schema);
    exporter.settings = &copy;
    exporter.write(path, project, proposal, author);
    // Reached only on success; when write throws, the caller gets the exception and no warnings.
    return exporter.warnings;
}

} // namespace bgexport
