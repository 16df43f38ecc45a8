/*
 * Turns the floors and rooms of a building into IFC slabs and walls, then relates them to storeys,
 * layer sets, groups and each other. The colour styles have to exist before the first element,
 * since slabs and walls read them when written. While a storey is written, currentStorey and
 * currentFloor must point at it; each element goes through one shared writer that carries state
 * from call to call, so the order of writer calls matters. Elements are also entered in maps such
 * as walls, storeySlabs and layerUses. The relation methods read those maps afterwards, so they
 * must run once the last storey is complete.
 */
#include "export/IfcStoryExporter.h"

#include "export/Wording.h"
#include "geometry/LayoutGeometry.h"
#include "model/Building.h"
#include "model/Proposal.h"
#include "model/Requirement.h"
#include "model/RoomGeometry.h"

#include <clipper.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace bgexport {

namespace {

constexpr int floorSlab = 0;
constexpr int roofSlab = 1;
constexpr int baseSlab = 3;

// One row per slab kind, so that writeSlab needs no branch for thickness, layer, U-value or
// colour. The member pointers are resolved when a slab is written, not when the table is built: a
// changed setting or a style stored later by writeMaterials is therefore picked up.
struct SlabKind {
    int kind;
    double BuildingParameters::*thickness;
    const char* layer;
    bool isExternal;
    double ExportSettings::*uValue;
    EntityPtr IfcStoryExporter::*style;
};

const SlabKind slabKinds[] = {
    {floorSlab, &BuildingParameters::floorSlabStrength, "Floor_Slab", false, &ExportSettings::floorSlabUValue,
     &IfcStoryExporter::floorSlabStyle},
    {roofSlab, &BuildingParameters::roofSlab, "Roof_Slab", true, &ExportSettings::roofSlabUValue,
     &IfcStoryExporter::roofStyle},
    {baseSlab, &BuildingParameters::baseSlabStrength, "Base_Slab", true, &ExportSettings::baseSlabUValue,
     &IfcStoryExporter::baseSlabStyle},
};

// Looks the kind up by value, not by index, because the kinds are not consecutive: 0, 1 and 3 have
// rows, while 2 or any other number throws.
const SlabKind& slabKind(int kind)
{
    for (const SlabKind& entry : slabKinds)
        if (entry.kind == kind)
            return entry;
    throw std::runtime_error("No material found for slab type");
}

// Twice the signed area over the closed ring, positive counter-clockwise.
double ringSum(const std::vector<Vec2>& points)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Adding the size before taking the remainder keeps the unsigned index from wrapping at i
        // = 0, where the previous point is the last one. That pair closes the ring, so callers
        // must not repeat the first point at the end. An empty ring never gets here and sums to 0.
        const Vec2& previous = points[(i + points.size() - 1) % points.size()];
        // For the unit square (0,0), (1,0), (1,1), (0,1) only the edge at x = 1 contributes: (1 -
        // 0) * (1 + 1) = 2, twice the area of 1.
        sum += (points[i].y - previous.y) * (points[i].x + previous.x);
    }
    return sum;
}

double ringPerimeter(const std::vector<Vec2>& points)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2& previous = points[(i + points.size() - 1) % points.size()];
        sum += std::hypot(points[i].x - previous.x, points[i].y - previous.y);
    }
    return sum;
}

// Clipper works on integers, so metres are rounded to a grid of 0.1 mm: 3.14159 becomes 31416 and
// returns from fromClipperPath as 3.1416. Both functions must use the same factor, or the outline
// would come back scaled.
ClipperLib::Path toClipperPath(const std::vector<Vec2>& points)
{
    ClipperLib::Path path;
    for (const Vec2& p : points)
        path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * 10000.0)),
                          static_cast<ClipperLib::cInt>(std::llround(p.y * 10000.0)));
    return path;
}

std::vector<Vec2> fromClipperPath(const ClipperLib::Path& path)
{
    std::vector<Vec2> points;
    for (const ClipperLib::IntPoint& p : path)
        points.emplace_back(static_cast<double>(p.X) / 10000.0, static_cast<double>(p.Y) / 10000.0);
    return points;
}

} // namespace

std::shared_ptr<step::Reference> referenceTo(const EntityPtr& entity)
{
    return std::make_shared<step::Reference>(entity);
}

// Mirroring also reverses the winding: a counter-clockwise ring comes back clockwise. The points
// are taken by value, so the caller's ring stays as it was.
std::vector<Vec2> negatedY(std::vector<Vec2> points)
{
    for (Vec2& p : points)
        p.y = -p.y;
    return points;
}

std::string storeyLabel(int level)
{
    return (level == 0 ? std::string("EG") : std::to_string(level) + ".OG") + " (floor " + std::to_string(level) + ")";
}

// The settings pointer starts at the object's own copy, so the two switches below change that copy
// alone. Since the pointer refers into the object itself, a copied exporter would point into the
// wrong one, which is why copying is deleted.
IfcStoryExporter::IfcStoryExporter(ifc::Writer* writer, std::shared_ptr<bg::Building> building)
    : writer(writer), building(std::move(building)), settings(&ownSettings), ownSettings(*getExportSettings())
{
    // No door or window types in any export: nothing relates elements to them.
    settings->enableDoorStyles = false;
    settings->enableWindowStyles = false;
}

// The two systems stay empty pointers when this is not called, and assignGroupMembers tests for
// that before it relates any terminals to them.
void IfcStoryExporter::writeSystems()
{
    lightingType = writer->writeLightFixtureType("Default lighting type");
    ventilationType = writer->writeAirTerminalType("Default ventilation type");
    lightingSystem = writer->writeSystem("Lighting");
    ventilationSystem = writer->writeSystem("Ventilation");
}

// Fills the style members that slabs and walls later assign to the writer's current surface style;
// an element written before this would get an empty style.
void IfcStoryExporter::writeMaterials()
{
    struct Style {
        const char* name;
        int red, green, blue;
        EntityPtr IfcStoryExporter::*field;
    };
    static const Style styles[] = {
        {"Outer wall", 200, 200, 200, &IfcStoryExporter::outerWallStyle},
        {"Inner wall", 150, 150, 150, &IfcStoryExporter::innerWallStyle},
        {"Roof", 255, 0, 0, &IfcStoryExporter::roofStyle},
        {"Base slab", 127, 51, 0, &IfcStoryExporter::baseSlabStyle},
        {"Floor slab", 100, 100, 100, &IfcStoryExporter::floorSlabStyle},
        {"Room", 150, 201, 227, &IfcStoryExporter::roomStyle},
        {"Corridor", 184, 244, 214, &IfcStoryExporter::corridorStyle},
    };
    for (const Style& style : styles) {
        // The table holds channels from 0 to 255 while IFC colours run from 0 to 1, so 200 becomes
        // about 0.784. Dividing by 255.0 rather than 255 avoids integer division, which would turn
        // every value below 255 into 0.
        writer->writeColourRgb(style.name, style.red / 255.0, style.green / 255.0, style.blue / 255.0);
        this->*(style.field) = writer->writeSurfaceStyle(style.name);
    }
}

// With the settings as the constructor leaves them both switches are off and nothing is written;
// the types appear only if settings points at a record that turns them on.
void IfcStoryExporter::writeElementTypes()
{
    if (settings->enableDoorStyles)
        writeDoorStyle(writer);
    if (settings->enableWindowStyles) {
        writer->writeWindowLiningProperties();
        writer->writeWindowPanelProperties();
        writer->writeWindowType("Sugar Window");
    }
}

void IfcStoryExporter::writeDoorStyle(ifc::Writer* target)
{
    target->writeDoorLiningProperties();
    target->writeDoorPanelProperties("LEFT");
    target->writeDoorPanelProperties("RIGHT");
    target->writeDoorType("Gingerbread Door");
}

void IfcStoryExporter::addStorey(int level, const EntityPtr& storey)
{
    storeysByLevel.insert(level, storey);
}

// ---------------------------------------------------------------------------
// Slabs

void IfcStoryExporter::writeSlab(int kind, double elevation, const std::shared_ptr<bg::Floor>& floor)
{
    const SlabKind& slab = slabKind(kind);
    writer->currentSurfaceStyle = this->*(slab.style);
    const double t = building->parameters.*(slab.thickness);

    // A floor slab carries the storey and covers the ceiling of the storey
    // below, so it takes the union of both outlines.
    std::vector<Vec2> outline = floor->contour;
    // The floor below is held weakly, so it has to be locked; the lowest storey has none and then
    // keeps its own contour. A roof slab skips the union even when there is a floor below.
    const std::shared_ptr<bg::Floor> lower = floor->lower.lock();
    if (kind != roofSlab && lower) {
        ClipperLib::Clipper clipper;
        // The rounded contour is kept because the search below tests these same integer points
        // against the result, free of differences between rounded and unrounded coordinates.
        const ClipperLib::Path own = toClipperPath(floor->contour);
        clipper.AddPath(own, ClipperLib::ptSubject, true);
        clipper.AddPath(toClipperPath(lower->contour), ClipperLib::ptClip, true);
        ClipperLib::Paths solution;
        clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        // The outline is the outer path around the storey's own contour; the
        // union of outlines that do not touch has further paths, which one
        // extruded profile cannot carry.
        std::size_t chosen = solution.size();
        for (std::size_t i = 0; i < solution.size() && chosen == solution.size(); ++i) {
            // Clipper reports outer paths with a true orientation and holes with a false one, so
            // this passes over holes, which could otherwise be taken for the slab's outline.
            if (!ClipperLib::Orientation(solution[i]))
                continue;
            bool holdsOwn = true;
            // PointInPolygon gives 0 only for a point outside; 1 means inside and -1 on the edge.
            // Both nonzero results count, because the storey's own corners often lie exactly on
            // the edge of the union.
            for (const ClipperLib::IntPoint& p : own)
                holdsOwn = holdsOwn && ClipperLib::PointInPolygon(p, solution[i]) != 0;
            if (holdsOwn)
                chosen = i;
        }
        // If no outer path holds every point of the contour, the first path is used. An empty
        // solution leaves outline at the storey's own contour.
        if (chosen == solution.size() && !solution.empty())
            chosen = 0;
        if (chosen < solution.size()) {
            outline = fromClipperPath(solution[chosen]);
            if (solution.size() > 1)
                warnings.push_back("The slab under storey " + storeyLabel(floor->level) + " leaves out " +
                                   std::to_string(solution.size() - 1) +
                                   " part(s) of the outline of the floor below that do not join its own.");
        }
    }
    // Brings the outline to clockwise order whichever way the contour or Clipper ran, so the
    // profile, the footprint and the slab record all share one winding.
    if (ringSum(outline) > 0.0)
        std::reverse(outline.begin(), outline.end());

    Polygon polygon(outline);
    // The same polygon goes to the extrusion and to slabQuantities, which keeps the written
    // quantities in step with the solid.
    const std::list<Polygon> profile{polygon};
    writer->writeExtrusionAt(profile, {0.0, 0.0, -t}, {0.0, 0.0, 1.0}, t);
    if (settings->enableGeometryColor) {
        writer->writePresentationStyleAssignment();
        writer->writeStyledItem();
    }
    writer->useBodyContext();
    writer->writeShapeRepresentation("Body", "SweptSolid");
    // The footprint is a second representation in the plan context, drawn at the slab's underside.
    // It is added to representationItems after the context switch and before
    // writeShapeRepresentation, which is not handed the item itself.
    if (settings->enableRoundtrip) {
        const EntityPtr footprint = writer->writePolyline(polygon, -t);
        writer->usePlanContext(readEntityName(currentStorey));
        writer->representationItems->add(referenceTo(footprint));
        writer->writeShapeRepresentation("FootPrint", "Annotation2D");
    }
    if (settings->enableLayerColor)
        writer->writePresentationLayerWithStyle(slab.layer);
    const EntityPtr quantities = slabQuantities(profile, t);

    const EntityPtr entity = writer->writeSlab("Slab", kind, {0.0, 0.0, elevation});
    currentSlab = entity;
    writer->writeRelDefinesByProperties({entity}, quantities);
    storeySlabs[currentStorey].push_back(entity);
    SlabRecord record(entity, writer->storey, outline, t, kind, writer);
    record.level = floor->level;
    record.floor = floor;
    slabs.insert(entity, std::move(record));

    step::Factory values;
    auto properties = std::make_shared<step::Set>();
    properties->add(referenceTo(writer->writePropertySingleValue(
        "IsExternal", values.createSelect("IFCBOOLEAN", values.createBoolean(slab.isExternal)), nullptr)));
    properties->add(referenceTo(writer->writePropertySingleValue(
        "ThermalTransmittance",
        values.createSelect("IFCTHERMALTRANSMITTANCEMEASURE", values.createReal(settings->*(slab.uValue))),
        nullptr)));
    writer->writeRelDefinesByProperties({entity}, writer->writePropertySet("Pset_SlabCommon", properties));

    const EntityPtr material = slabMaterial(kind);
    (void)material; // the catalogue stays empty: no material relation
    useLayers(entity, 3, t);
}

// Signed areas are summed before the absolute value is taken, so a clockwise outline still gives a
// positive area, and rings of opposite winding would subtract. A clockwise outline of 10 by 8 m at
// 0.2 m thickness has a ring sum of -160, hence an area of 80, a perimeter of 36 and a volume of
// 16. The single quantities come before writeElementQuantity, which receives only the name of the
// set.
EntityPtr IfcStoryExporter::slabQuantities(const std::list<Polygon>& polygons, double thickness)
{
    double sum = 0.0;
    double perimeter = 0.0;
    for (const Polygon& polygon : polygons) {
        sum += ringSum(polygon.points) / 2.0;
        perimeter += ringPerimeter(polygon.points);
    }
    const double area = std::fabs(sum);
    writer->writeQuantityLength("NominalWidth", thickness);
    writer->writeQuantityLength("Perimeter", perimeter);
    writer->writeQuantityArea("GrossArea", area);
    writer->writeQuantityVolume("GrossVolume", thickness * area);
    return writer->writeElementQuantity("BaseQuantities");
}

void IfcStoryExporter::useLayers(const EntityPtr& element, int axis, double thickness)
{
    std::ostringstream text;
    // Six significant digits make the text a stable key: 0.3 and 0.30000001 both read "0.3" and
    // share one usage, whose layer takes the thickness of whichever element came first.
    text.precision(6);
    text << thickness;
    const std::string size = text.str();
    // The usage key includes the axis but the layer set key does not. A wall and a slab of 0.3 m
    // thus have the usages "2 0.3" and "3 0.3" over one layer set, since only the offset differs
    // between them.
    const std::string key = std::to_string(axis) + " " + size;
    LayerUse* use = layerUses.find(key);
    if (!use) {
        if (!constructionMaterial)
            constructionMaterial = writer->writeMaterial("Construction");
        EntityPtr* layerSet = layerSets.find(size);
        if (!layerSet) {
            writer->writeMaterialLayer(thickness, constructionMaterial);
            layerSet = &layerSets.insert(size, writer->writeMaterialLayerSet("Construction " + size + " m"));
        }
        writer->useMaterialLayerSet(*layerSet);
        // Walls stand on their centre line, slabs hang below their top.
        const double offset = axis == 2 ? -thickness / 2.0 : -thickness;
        use = &layerUses.insert(key, LayerUse{writer->writeMaterialLayerSetUsage(offset, 0, axis), {}});
    }
    use->elements.push_back(element);
}

// Must follow the last useLayers call, as elements added to a usage later would miss their
// relation. A usage never has an empty element list here, because useLayers adds the element in
// the same call that creates it.
void IfcStoryExporter::associateMaterials()
{
    for (const auto& [key, use] : layerUses)
        writer->writeRelAssociatesMaterial(use.elements, use.usage);
}

EntityPtr IfcStoryExporter::slabMaterial(int kind)
{
    // Called only for its exception, so that an unknown kind fails here instead of looking like a
    // kind that has no catalogue entry.
    slabKind(kind); // an unknown kind has no material
    const EntityPtr* material = materialCatalogue.find(kind);
    return material ? *material : nullptr;
}

// ---------------------------------------------------------------------------
// Walls

EntityPtr IfcStoryExporter::writeWall(const std::vector<Vec2>& centreLine, double thickness,
                                      const std::string& layerName, const int& level, const std::string& name)
{
    // The at() calls throw when the line has fewer than two points; points after the second are
    // ignored.
    const Vec2 s = centreLine.at(0);
    const Vec2 e = centreLine.at(1);
    const double length = std::hypot(e.x - s.x, e.y - s.y);
    // A wall without length would be a solid without volume, which readers
    // reject.
    if (length < 1e-4) {
        std::ostringstream text;
        text << name << " at (" << s.x << ", " << s.y << ") on storey " << storeyLabel(level)
             << " is left out: its centre line is shorter than 0.1 mm.";
        warnings.push_back(text.str());
        return nullptr;
    }
    const Vec2 u((e.x - s.x) / length, (e.y - s.y) / length);
    // The height comes from currentFloor, not from the level argument, so currentFloor must be set
    // and belong to that level.
    const double h = currentFloor->height;
    const double half = thickness / 2.0;

    // The profile is drawn in the wall's own frame, with x running along the centre line from its
    // start and y across it. The placement further down turns it into position, so the shape
    // depends only on length and thickness.
    Polygon profile({{0.0, -half}, {length, -half}, {length, half}, {0.0, half}});
    writer->writeExtrusionAt({profile}, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, h);
    writer->useBodyContext();
    writer->writeShapeRepresentation("Body", "SweptSolid");
    if (settings->enableRoundtrip) {
        const EntityPtr footprint = writer->writePolyline2D(profile);
        writer->usePlanContext(readEntityName(currentStorey));
        writer->representationItems->add(referenceTo(footprint));
        writer->writeShapeRepresentation("FootPrint", "Annotation2D");
    }
    if (settings->enableGeometryColor) {
        writer->writePresentationStyleAssignment();
        writer->writeStyledItem();
    }
    if (settings->enableLayerColor)
        writer->writePresentationLayerWithStyle(layerName);

    // The local x axis follows the centre line. A line from (2, 1) to (2, 5) has length 4 and
    // direction (0, 1), so the profile's x runs along the storey's y axis, starting at (2, 1).
    const EntityPtr refDirection = writer->writeDirection({u.x, u.y, 0.0});
    const EntityPtr axis = writer->writeDirection({0.0, 0.0, 1.0});
    const EntityPtr point = writer->writeCartesianPoint({s.x, s.y, 0.0});
    const EntityPtr placement =
        writer->writeLocalPlacement(writer->storeyPlacement, writer->writeAxis2Placement3D(point, axis, refDirection));

    writer->writeQuantityLength("NominalLength", length);
    writer->writeQuantityLength("NominalWidth", thickness);
    writer->writeQuantityLength("NominalHeight", h);
    writer->writeQuantityArea("GrossSideArea", length * h);
    writer->writeQuantityVolume("GrossVolume", thickness * length * h);
    const EntityPtr quantities = writer->writeElementQuantity("BaseQuantities");

    const EntityPtr wall = writer->writeWall(name, placement);
    writer->writeRelDefinesByProperties({wall}, quantities);
    storeyWalls[currentStorey].push_back(wall);
    // The name decides more than the label: "Exterior Wall" alone sets IsExternal, selects the
    // outer U-value and lets connectWalls consider the wall. Changing the text here or in
    // writeExteriorWalls without the other would turn facades into interior walls.
    const int isExterior = name == "Exterior Wall" ? 1 : 0;
    WallRecord record(wall, placement, level, writer->storey, length, thickness, h, writer, isExterior);
    record.floor = currentFloor;
    walls.insert(wall, std::move(record));

    step::Factory values;
    auto properties = std::make_shared<step::Set>();
    properties->add(referenceTo(writer->writePropertySingleValue(
        "IsExternal", values.createSelect("IFCBOOLEAN", values.createBoolean(isExterior != 0)), nullptr)));
    properties->add(referenceTo(writer->writePropertySingleValue(
        "ThermalTransmittance",
        values.createSelect("IFCTHERMALTRANSMITTANCEMEASURE",
                            values.createReal(isExterior ? settings->outerWallUValue : settings->innerWallUValue)),
        nullptr)));
    writer->writeRelDefinesByProperties({wall}, writer->writePropertySet("Pset_WallCommon", properties));
    useLayers(wall, 2, thickness);
    // Returns the writer to the body context, so that whatever is written next does not depend on
    // whether a plan footprint was made.
    writer->useBodyContext();
    return wall;
}

void IfcStoryExporter::writeExteriorWalls(const std::shared_ptr<bg::Floor>& floor)
{
    const double thickness = building->parameters.outerWallStrength;
    const double e = thickness / 2.0;
    writer->currentSurfaceStyle = outerWallStyle;
    // Insetting by half the thickness gives the centre lines, which puts the outer wall faces on
    // the floor's contour.
    const std::vector<Vec2> ring = insetPolygon(floor->contour, e);
    if (ring.size() < 3) {
        std::ostringstream text;
        text << "Storey " << storeyLabel(floor->level)
             << " gets no exterior walls: its outline is too small for walls of " << thickness << " m.";
        warnings.push_back(text.str());
        return;
    }
    // South and north walls run through the corners; east and west walls fit
    // between their inner faces.
    for (const PolygonEdge& edge : Polygon(ring).getEdges()) {
        // Take ring corners at 0.15 and 9.85 in x, 0.15 and 7.85 in y, and walls of 0.3 m. The
        // south wall then runs from x = 0 to 10 and the east wall from y = 0.3 to 7.7, so no
        // corner is filled twice. The signs rely on edges running counter-clockwise: south towards
        // larger x, east towards larger y, north and west back again.
        const Vec2 a = edge.start;
        const Vec2 b = edge.end;
        std::vector<Vec2> line;
        if (edge.side == "south")
            line = {{a.x - e, a.y}, {b.x + e, a.y}};
        else if (edge.side == "east")
            line = {{a.x, a.y + e}, {a.x, b.y - e}};
        else if (edge.side == "north")
            line = {{a.x + e, a.y}, {b.x - e, a.y}};
        else
            line = {{a.x, a.y - e}, {a.x, b.y + e}};
        writeWall(line, thickness, "Kovra-Exterior-Wall", floor->level, "Exterior Wall");
    }
}

void IfcStoryExporter::writeInteriorWalls(const std::shared_ptr<bg::Proposal>& source,
                                          const std::shared_ptr<bg::Floor>& floor)
{
    double thickness = building->parameters.innerWallStrength;
    writer->currentSurfaceStyle = innerWallStyle;
    // Inset by the whole outer wall thickness, this is the inner face of the facade, the limit for
    // every step that follows.
    const std::vector<Vec2> inner = insetPolygon(floor->contour, building->parameters.outerWallStrength);
    std::vector<Segment> segments;
    for (const auto& room : source->getRooms())
        if (room->level == floor->level)
            for (const Segment& segment : roomInteriorEdges(inner, room))
                segments.push_back(segment);
    // Walls of rooms that stop short of a facade or of each other would
    // reach into the exterior wall or into one another: each ends where the
    // exterior wall's inner face or an earlier wall begins.
    interiorWallLines.clear();
    const std::vector<::WallPiece> trimmed =
        trimInteriorWalls(buildInteriorWalls(segments, inner, thickness), inner, thickness);
    // Rooms standing closer than a wall, or a room just short of the
    // facade, leave walls or cavities too thin to build: those become one
    // wall from room to room, or the wall reaches the facade.
    const double minimum = minimumWallThickness(thickness);
    std::vector<::WallPiece> merged, thin;
    // The call runs once, before the first pass of the loop, and fills merged and thin on the way.
    // A merged wall is written like the others, while the thin pieces are only reported. The line
    // recorded is the final one, after trimming and merging.
    for (const ::WallPiece& piece : mergeThinWalls(trimmed, inner, minimum, merged, thin)) {
        interiorWallLines.push_back(piece.line);
        writeWall(piece.line, piece.thickness, "Kovra-Exterior-Wall", floor->level, "Interior Wall");
    }
    for (const ::WallPiece& piece : merged)
        reportMergedWall(source, floor->level, piece, thickness);
    for (const ::WallPiece& piece : thin)
        reportThinWall(source, floor->level, piece, thickness, minimum);
}

namespace {

// A wall's footprint: x from, x to, y from, y to.
std::array<double, 4> footprint(const ::WallPiece& piece)
{
    const bool alongX = std::fabs(piece.line[1].x - piece.line[0].x) >= std::fabs(piece.line[1].y - piece.line[0].y);
    const double half = piece.thickness / 2.0;
    if (alongX)
        return {std::min(piece.line[0].x, piece.line[1].x), std::max(piece.line[0].x, piece.line[1].x),
                piece.line[0].y - half, piece.line[0].y + half};
    return {piece.line[0].x - half, piece.line[0].x + half, std::min(piece.line[0].y, piece.line[1].y),
            std::max(piece.line[0].y, piece.line[1].y)};
}

// "A", "A" and "B", "A", "B" and "C".
std::string nameList(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += "\"" + names[i] + "\"";
    }
    return text;
}

// The requirement's name takes precedence; the room's own name serves only when it has no
// requirement.
std::string nameOf(const bg::Room& room)
{
    return room.getRequirement() ? room.getRequirement()->name : room.name;
}

} // namespace

void IfcStoryExporter::reportMergedWall(const std::shared_ptr<bg::Proposal>& source, int level,
                                        const ::WallPiece& piece, double thickness)
{
    // The rooms whose own walls it joins: their sides lie half a wall inside
    // its faces, and the rooms beyond them.
    const auto box = footprint(piece);
    const bool alongX = piece.line[0].y == piece.line[1].y;
    // Here thickness is the regular wall's, not the merged piece's. Faces at 3.95 and 4.10 with a
    // regular thickness of 0.1 give room sides at 4.00 and 4.05, a gap of 0.05 that is less than
    // one wall. A gap of 0.12 would instead leave a cavity of 0.02 between two walls.
    const double low = (alongX ? box[2] : box[0]) + thickness / 2.0;
    const double high = (alongX ? box[3] : box[1]) - thickness / 2.0;
    const double from = alongX ? box[0] : box[2], to = alongX ? box[1] : box[3];
    std::vector<std::string> names;
    for (const auto& room : source->getRooms()) {
        if (room->level != level)
            continue;
        // r0 and r1 are the room's extent across the wall, a0 and a1 its extent along it, so the
        // tests below serve both wall directions.
        const double r0 = alongX ? room->position.y : room->position.x;
        const double r1 = r0 + (alongX ? room->size.y : room->size.x);
        const double a0 = alongX ? room->position.x : room->position.y;
        const double a1 = a0 + (alongX ? room->size.x : room->size.y);
        // The room must run beside the wall for more than half a wall thickness; one that merely
        // meets its end is not a neighbour.
        if (std::min(a1, to) - std::max(a0, from) <= thickness / 2.0 + 1e-6)
            continue;
        // A room counts when its far side lies on the low line or its near side on the high line,
        // within 0.1 mm.
        if (std::fabs(r1 - low) <= 1e-4 || std::fabs(r0 - high) <= 1e-4)
            names.push_back(nameOf(*room));
    }
    // The sentence speaks of rooms standing apart, so with fewer than two found the merged wall is
    // written without a warning.
    if (names.size() < 2)
        return;
    const double gap = high - low;
    const std::string why = gap < thickness - 1e-6
                                ? "too close for a wall each"
                                : "which leaves a cavity of " + lengthText(gap - thickness) +
                                      " between their walls, too narrow to build";
    warnings.push_back("The rooms " + nameList(names) + " on storey " + storeyLabel(level) + " stand " +
                       lengthText(gap) + " apart, " + why + ": one wall " + lengthText(piece.thickness) +
                       " thick is written between them.");
}

void IfcStoryExporter::reportThinWall(const std::shared_ptr<bg::Proposal>& source, int level,
                                      const ::WallPiece& piece, double thickness, double minimum)
{
    const auto box = footprint(piece);
    // Each room is grown by half a regular wall on every side before it is compared with the
    // piece. With 0.1 m walls and a room side at x = 3.00, a piece starting at 3.04 counts as
    // beside the room and one starting at 3.06 does not.
    const double reach = thickness / 2.0 + 1e-6;
    std::vector<std::string> names;
    for (const auto& room : source->getRooms()) {
        if (room->level != level)
            continue;
        const double x0 = room->position.x - reach, x1 = room->position.x + room->size.x + reach;
        const double y0 = room->position.y - reach, y1 = room->position.y + room->size.y + reach;
        if (std::min(x1, box[1]) - std::max(x0, box[0]) > 1e-6 && std::min(y1, box[3]) - std::max(y0, box[2]) > 1e-6)
            names.push_back(nameOf(*room));
    }
    warnings.push_back("A wall " + lengthText(piece.thickness) + " thick" +
                       (names.empty() ? std::string() : " beside " + nameList(names)) + " on storey " +
                       storeyLabel(level) + " is left out: a wall must be at least " + lengthText(minimum) +
                       " thick.");
}

// Compares every exterior wall with the other exterior walls of its storey and stores a pair of
// codes where one ends and the next begins. The first match in map order wins, so a wall passes on
// its end to at most one other. All walls must have been written before.
void IfcStoryExporter::connectWalls()
{
    auto near = [](const Vec2& a, const Vec2& b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-4; };
    // Directions must agree exactly, whereas the corner points may lie up to 0.1 mm apart.
    auto same = [](const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; };
    for (auto& [entityA, a] : walls) {
        if (!a.isExterior)
            continue;
        for (auto& [entityB, b] : walls) {
            if (entityB == entityA || !b.isExterior || b.storey != a.storey)
                continue;
            int endCode = noConnection;
            int startCode = noConnection;
            // Equal directions mean that b continues a in a straight line. In the other cases one
            // wall's direction equals the other's normal, which tells the two ways of turning
            // apart; the corner that touches separates the remaining pairs.
            if (near(a.corners[3], b.corners[0]) && same(a.direction, b.direction)) {
                endCode = 0;
                startCode = 0;
            } else if (near(a.corners[2], b.corners[0]) && same(a.direction, b.normal)) {
                endCode = 1;
                startCode = 2;
            } else if (near(a.corners[2], b.corners[0]) && same(a.normal, b.direction)) {
                endCode = 4;
                startCode = 3;
            } else if (near(a.corners[3], b.corners[1]) && same(a.direction, b.normal)) {
                endCode = 2;
                startCode = 1;
            } else if (near(a.corners[3], b.corners[1]) && same(a.normal, b.direction)) {
                endCode = 3;
                startCode = 4;
            } else {
                // Without a match neither record is touched, so the initial noConnection values
                // are never stored from here.
                continue;
            }
            a.endConnection = endCode;
            b.startConnection = startCode;
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Relations

void IfcStoryExporter::assignGroupMembers()
{
    for (const auto& [zone, members] : zoneSpaces)
        if (!members.empty())
            writer->writeRelAssignsToGroup(members, zone);
    if (lightingSystem && !lightingTerminals.empty())
        writer->writeRelAssignsToGroup(lightingTerminals, lightingSystem);
    if (ventilationSystem && !ventilationTerminals.empty())
        writer->writeRelAssignsToGroup(ventilationTerminals, ventilationSystem);
}

void IfcStoryExporter::aggregateBuilding()
{
    writer->writeRelAggregates(writer->site, {writer->building});
}

void IfcStoryExporter::aggregateStoreys()
{
    ifc::EntityList storeys;
    for (const auto& entry : storeysByLevel)
        storeys.push_back(entry.second);
    if (!storeys.empty())
        writer->writeRelAggregates(writer->building, storeys);
}

void IfcStoryExporter::containElements()
{
    // Walls and slabs are collected per storey first, so a storey gets one containment relation
    // for both instead of one each. Spaces are not included: they are parts of the storey and go
    // through aggregateSpaces.
    OrderedMap<EntityPtr, ifc::EntityList> contained;
    for (const auto& [storey, list] : storeyWalls)
        for (const EntityPtr& wall : list)
            contained[storey].push_back(wall);
    for (const auto& [storey, list] : storeySlabs)
        for (const EntityPtr& slab : list)
            contained[storey].push_back(slab);
    for (const auto& [storey, elements] : contained)
        writer->writeRelContainedInSpatialStructure("", "", elements, storey);
}

void IfcStoryExporter::aggregateSpaces()
{
    for (const auto& [storey, list] : storeySpaces)
        writer->writeRelAggregates(storey, ifc::EntityList(list.begin(), list.end()));
}

} // namespace bgexport
