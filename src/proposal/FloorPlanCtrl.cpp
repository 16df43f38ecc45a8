/*
 * Draws a building's floor plan, with the rooms of a proposal if there is one, for a single level
 * or for all levels in a grid of cells. Painting runs from onPaint through render and drawAll to
 * drawLevel, which puts the walls down first and the rooms over them. All shapes share one view,
 * scale and pan, which fitToView sets and the mouse handlers change. The drawing helpers need
 * context, which is set only while render runs. Problems go through reportOnce, because every
 * repaint meets them again.
 */
#include "FloorPlanCtrl.h"

#include "FloorPlanView.h"
#include "ProposalInStep.h"

#include "geometry/LayoutGeometry.h"
#include "model/Building.h"
#include "model/BuildingParameters.h"
#include "model/Proposal.h"
#include "model/Requirement.h"
#include "model/RoomGeometry.h"

#include <wx/brush.h>
#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>

namespace {

const wxColour wallColour("#8f8f8f");
const wxColour doorColour("#ffffff");

// The floors of one level, in the building's floor order.
std::vector<std::shared_ptr<bg::Floor>> floorsOfLevel(const bg::Building& building, int level)
{
    std::vector<std::shared_ptr<bg::Floor>> found;
    for (const auto& floor : building.floors)
        if (floor && floor->level == level)
            found.push_back(floor);
    return found;
}

wxString levelText(int level)
{
    return wxString::Format("%d", level);
}

// Pixels kept between a room's label and its inner walls.
constexpr double labelPadding = 2.0;
// The size of a level's name when all levels are drawn.
constexpr int captionPointSize = 11;

} // namespace

// Compares the whole name, case included. An unknown type, or the empty one of a room without a
// requirement, gives white, so such a room stands out from the floor only by its black outline.
wxColour roomTypeColour(const std::string& roomType)
{
    if (roomType == "Corridor" || roomType == "Entrance")
        return *wxRED;
    if (roomType == "Live and eat")
        return wxColour("#009682");
    if (roomType == "Bedroom")
        return wxColour("#fa8e00");
    if (roomType == "Kitchen and cleaning")
        return *wxGREEN;
    if (roomType == "Workroom")
        return *wxBLUE;
    if (roomType == "Garden")
        return *wxYELLOW;
    if (roomType == "Stair")
        return *wxLIGHT_GREY;
    return *wxWHITE;
}

FloorPlanCtrl::FloorPlanCtrl(wxWindow* parent)
{
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxControlNameStr);
    // wxAutoBufferedPaintDC in onPaint needs this style. It also stops the system from erasing the
    // window before a paint, so render has to fill the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(wxFont(wxFontInfo(20).Family(wxFONTFAMILY_DEFAULT).Style(wxFONTSTYLE_NORMAL).Light()));

    // The mouse is not captured, so a release outside the window would not arrive here and the
    // drag would go on when the pointer came back. Leaving therefore counts as a release.
    Bind(wxEVT_LEAVE_WINDOW, &FloorPlanCtrl::onLeftUp, this);
    Bind(wxEVT_LEFT_DOWN, &FloorPlanCtrl::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &FloorPlanCtrl::onLeftUp, this);
    Bind(wxEVT_PAINT, &FloorPlanCtrl::onPaint, this);
    Bind(wxEVT_MOTION, &FloorPlanCtrl::onMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &FloorPlanCtrl::onMouseWheel, this);
    Bind(wxEVT_SIZE, &FloorPlanCtrl::onSize, this);
}

FloorPlanCtrl::~FloorPlanCtrl() = default;

// Measures the current floor alone. In the view of all levels this one box sets the cell size for
// every level, so the cells line up whatever the other outlines look like.
BoundingBox FloorPlanCtrl::floorExtent()
{
    if (!floor)
        throw std::runtime_error("Floor plan: there is no floor to draw");
    return boundingBox(floor->contour);
}

// Returns 0 when there is nothing to fit, which fitToView takes as a sign to keep the present
// scale. The room for captions comes off the window height first, so that the names above the top
// row still fit.
double FloorPlanCtrl::fitScale()
{
    if (!floor || !building)
        return 0.0;
    const BoundingBox extent = floorExtent();
    const wxSize client = GetClientSize();
    return planFitScale(client.x, client.y - captionRoom(), extent.max.x - extent.min.x,
                        extent.max.y - extent.min.y, oneLevel != 0, columns, building->levelCount);
}

// Sets pan for the present scale, so scale has to be final before the call. One level is centred
// by its floor's box; in the view of all levels the box is the union of the floors' boxes, each
// moved to its own cell.
void FloorPlanCtrl::centre()
{
    if (!floor || !building)
        return;
    double extentX = 0.0, extentY = 0.0;
    if (oneLevel) {
        const BoundingBox box = floorExtent();
        extentX = box.max.x - box.min.x;
        extentY = box.max.y - box.min.y;
    } else if (columns > 0) {
        const BoundingBox cell = floorExtent();
        const double spanX = cell.max.x - cell.min.x, spanY = cell.max.y - cell.min.y;
        bool any = false;
        BoundingBox drawing;
        const std::vector<int> levels = planLevels(*building);
        for (std::size_t k = 0; k < levels.size(); ++k) {
            const int level = levels[k];
            const Vec2 offset = planCellOffset(static_cast<int>(k), columns, spanX, spanY);
            for (const auto& levelFloor : floorsOfLevel(*building, level)) {
                if (levelFloor->contour.size() < 2) {
                    reportOnce("Floor plan: a floor outline of level " + levelText(level).ToStdString() +
                               " has fewer than two points; it is not drawn");
                    continue;
                }
                BoundingBox box = boundingBox(levelFloor->contour);
                box.min = Vec2::plus(box.min, offset);
                box.max = Vec2::plus(box.max, offset);
                // The first box replaces the default one, whose corners would otherwise count in
                // the union. Boxes from (0, 0) to (10, 8) and from (12, 0) to (22, 8) give an
                // extent of 22 by 8.
                if (!any)
                    drawing = box;
                drawing.min = {std::min(drawing.min.x, box.min.x), std::min(drawing.min.y, box.min.y)};
                drawing.max = {std::max(drawing.max.x, box.max.x), std::max(drawing.max.y, box.max.y)};
                any = true;
            }
        }
        if (any) {
            extentX = drawing.max.x - drawing.min.x;
            extentY = drawing.max.y - drawing.min.y;
        }
    }
    const wxSize client = GetClientSize();
    pan = planCentredPan(client.x, client.y - captionRoom(), scale, extentX, extentY);
    // The pan was worked out for a window shorter by the caption room, so the drawing moves down
    // by that much. pan is in plan units, hence the division: 20 pixels at scale 40 are 0.5 units.
    // The test keeps a zero scale out of it.
    if (scale > 0.0)
        pan.y += captionRoom() / scale;
}

double FloorPlanCtrl::captionRoom() const
{
    return oneLevel ? 0.0 : planCaptionHeight;
}

void FloorPlanCtrl::fitToView()
{
    try {
        const double fitted = fitScale();
        if (fitted > 0.0) {
            scale = fitted;
            // Keeps the exponent in step with the fitted scale, since the next turn of the wheel
            // is worked out from both.
            zoomExponent = planZoomExponent(scale);
        }
        centre();
    } catch (const std::exception& error) {
        reportOnce(error.what());
    }
    Refresh(true);
}

// Switches to the view of all levels. oneLevel is cleared first because fitScale and captionRoom
// read it, and columns must be known before fitToView. If no count can be found it stays 0, and
// drawAll then draws nothing. A later resize keeps the count, as onSize only fits the view again.
void FloorPlanCtrl::chooseColumns()
{
    oneLevel = 0;
    Refresh(true);
    columns = 0;
    if (floor && building) {
        try {
            const BoundingBox extent = floorExtent();
            const wxSize client = GetClientSize();
            columns = planColumns(client.x, client.y - planCaptionHeight, extent.max.x - extent.min.x,
                                  extent.max.y - extent.min.y, building->levelCount);
        } catch (const std::exception& error) {
            reportOnce(error.what());
        }
    }
    fitToView();
}

void FloorPlanCtrl::render(wxDC& dc)
{
    // graphics owns the context until this function returns; the member context only borrows it
    // for the helpers and is cleared at the end.
    std::unique_ptr<wxGraphicsContext> graphics(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (!graphics)
        return;
    context = graphics.get();
    // The list describes the latest rendering only; drawLabel and drawCaption fill it again.
    drawnTexts.clear();
    context->SetFont(GetFont(), *wxBLACK);
    context->SetBrush(*wxWHITE_BRUSH);
    context->SetPen(*wxWHITE_PEN);
    const wxSize client = GetClientSize();
    context->DrawRectangle(0, 0, client.x, client.y);
    // Catching here keeps what was drawn before the error on screen and lets the line below still
    // clear context.
    try {
        drawAll();
    } catch (const std::exception& error) {
        reportOnce(error.what());
    }
    context = nullptr;
}

void FloorPlanCtrl::drawAll()
{
    if (!building)
        return;
    // The optimiser's worker writes the rooms after every time slice.
    std::unique_lock<std::mutex> roomsLock;
    // The lock is held until drawAll returns, so the whole picture shows one state of the rooms.
    // It also covers the innerContour values written here and in drawRooms.
    if (proposal) {
        roomsLock = proposal->lockRooms();
        // An inner wall lies centred on the border between two rooms, so each room gives up half
        // of it: a wall of 0.2 insets each contour by 0.1.
        const double halfWall = getBuildingParameters().innerWallStrength / 2;
        for (const auto& room : proposal->rooms)
            if (room && room->level >= building->minLevel && room->level <= building->maxLevel &&
                !room->contour.empty())
                room->innerContour = insetPolygon(room->contour, halfWall);
        shownRooms = roomsOfSet(*proposal);
    }

    // oneLevel is only a switch here; the level drawn is that of the current floor, with no cell
    // offset.
    if (oneLevel) {
        if (floor)
            drawLevel(floor->level, {0.0, 0.0});
        return;
    }
    // Without columns there is no grid to place the levels in, and a floor of fewer than two
    // points gives no cell size.
    if (columns == 0 || !floor || floor->contour.size() < 2)
        return;
    const BoundingBox cell = floorExtent();
    const double spanX = cell.max.x - cell.min.x, spanY = cell.max.y - cell.min.y;
    const std::vector<int> levels = planLevels(*building);
    for (std::size_t k = 0; k < levels.size(); ++k) {
        // A gap between two levels is named once, however wide it is.
        if (k > 0 && static_cast<long long>(levels[k]) - levels[k - 1] > 1) {
            // Levels 0 and 2 report level 1, and levels 0 and 4 report levels 1 to 3. The wider
            // type keeps the sums from overflowing at extreme level numbers.
            const long long first = static_cast<long long>(levels[k - 1]) + 1, last = levels[k] - 1LL;
            reportOnce(first == last ? "Floor plan: level " + std::to_string(first) + " has no floor; it is not drawn"
                                     : "Floor plan: levels " + std::to_string(first) + " to " + std::to_string(last) +
                                           " have no floor; they are not drawn");
        }
        // Cells go by position in the list and not by level number, so a gap leaves no empty cell:
        // levels -1, 0 and 3 take cells 0, 1 and 2.
        const Vec2 offset = planCellOffset(static_cast<int>(k), columns, spanX, spanY);
        drawLevel(levels[k], offset);
        drawCaption(levels[k], offset);
    }
}

// Works in layers, where a later fill covers an earlier one: the floor in wall colour, its white
// inside, the inner walls, then the rooms with their labels and doors. A single outline of fewer
// than two points leaves the whole level undrawn.
void FloorPlanCtrl::drawLevel(int level, const Vec2& cellOffset)
{
    const auto floors = floorsOfLevel(*building, level);
    if (floors.empty()) {
        reportOnce("Floor plan: level " + levelText(level).ToStdString() + " has no floor; it is not drawn");
        return;
    }
    for (const auto& levelFloor : floors)
        if (levelFloor->contour.size() < 2) {
            reportOnce("Floor plan: a floor outline of level " + levelText(level).ToStdString() +
                       " has fewer than two points; it is not drawn");
            return;
        }

    context->SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    const BuildingParameters& parameters = getBuildingParameters();

    // The outer wall is the grey band left between the floor's contour and
    // the white inside.
    std::vector<Vec2> outline;
    for (const auto& levelFloor : floors) {
        const std::vector<Vec2> flipped = flipVertically(levelFloor->contour);
        fillPolygon(flipped, cellOffset, wallColour);
        outline = insetPolygon(levelFloor->contour, parameters.outerWallStrength);
        fillPolygon(flipAgainst(outline, flipped), cellOffset, *wxWHITE);
    }

    const std::vector<Vec2>& reference = floors.front()->contour;
    if (!proposal)
        return;

    if (drawInnerWalls) {
        std::vector<Segment> segments;
        for (const auto& room : shownRooms)
            if (room && room->level == level && !room->contour.empty())
                for (const Segment& segment : roomInteriorEdges(outline, room))
                    segments.push_back(segment);
        double t = parameters.innerWallStrength;
        for (const Segment& wall : buildInteriorWalls(segments, outline, t)) {
            if (wall.size() < 2)
                continue;
            const Vec2& s0 = wall[0];
            const Vec2& s1 = wall[1];
            // The wall line is widened across its run by t / 2 to each side. With t = 0.2 a wall
            // from (0, 3) to (4, 3) becomes the rectangle from (0, 2.9) to (4, 3.1). Equal x
            // values mean an upright wall, which is widened in x instead.
            const std::vector<Vec2> band =
                s0.x != s1.x ? std::vector<Vec2>{{s0.x, s0.y - t / 2}, {s1.x, s1.y - t / 2}, {s1.x, s1.y + t / 2}, {s0.x, s0.y + t / 2}}
                             : std::vector<Vec2>{{s0.x - t / 2, s0.y}, {s0.x + t / 2, s0.y}, {s1.x + t / 2, s1.y}, {s1.x - t / 2, s1.y}};
            fillPolygon(flipAgainst(band, reference), cellOffset, wallColour);
        }
    }

    drawRooms(level, reference, outline, cellOffset);
}

// Fills each placed room of the level, writes its label and then lays the doors over the walls as
// white rectangles. It writes innerContour, so it must run under the room lock that drawAll holds.
void FloorPlanCtrl::drawRooms(int level, const std::vector<Vec2>& reference, const std::vector<Vec2>& outline,
                              const Vec2& cellOffset)
{
    const BuildingParameters& parameters = getBuildingParameters();
    const double t = parameters.innerWallStrength;
    const double doorWidth = parameters.doorWidth;

    for (const auto& room : shownRooms) {
        if (!room || room->level != level || room->contour.empty())
            continue;
        const auto& requirement = room->requirement;
        const std::string roomType = requirement ? requirement->roomType : std::string();

        room->innerContour = insetPolygon(room->contour, t / 2);
        // With inner walls shown the fill stops at the inset contour, which leaves the grey bands
        // visible. Without them the room is filled in the shape that clipRoomToOuterWall returns.
        const std::vector<Vec2> shape = drawInnerWalls ? room->innerContour : clipRoomToOuterWall(outline, room);
        fillPolygon(flipAgainst(shape, reference), cellOffset, roomTypeColour(roomType));

        const Vec2 middle(room->position.x + room->size.x / 2, room->position.y + room->size.y / 2);
        // The label stays inside the room's inner walls, a few pixels clear.
        const double inset = 2 * labelPadding;
        // The room left for text is the size less one wall thickness, in pixels, less the padding
        // on both sides. A room 4 wide with t = 0.2 at scale 50 leaves 190 - 4 = 186 pixels. A
        // tiny room gives 0 instead of a negative width.
        drawLabel(room->name, std::to_string(room->index), std::max(0.0, (room->size.x - t) * scale - inset),
                  std::max(0.0, (room->size.y - t) * scale - inset), flipPointAgainst(middle, reference),
                  cellOffset);

        if (requirement) {
            // The entries are room indices, compared with neighbour->index and not used as
            // positions in shownRooms. An entry of -1 names no room.
            for (int other : requirement->adjacency) {
                if (other == -1)
                    continue;
                for (const auto& neighbour : shownRooms) {
                    // A door leads only to a placed room of the same level.
                    if (!neighbour || neighbour->index != other || neighbour->level != level ||
                        neighbour->contour.empty())
                        continue;
                    Vec2 door;
                    // The call sets door and also picks the direction, and it is evaluated before
                    // either rectangle reads door. With door at (2, 3), a width of 0.9 and t =
                    // 0.2, true gives a gap from (2, 2.9) to (2.9, 3.1); false gives an upright
                    // one from (1.9, 3) to (2.1, 3.9).
                    const std::vector<Vec2> gap = computeDoorPosition(door, room, neighbour)
                        ? planRectangle(door.x, door.y - t / 2, door.x + doorWidth, door.y + t / 2)
                        : planRectangle(door.x - t / 2, door.y, door.x + t / 2, door.y + doorWidth);
                    fillPolygon(flipAgainst(gap, reference), cellOffset, doorColour);
                }
            }
        }

        // An entrance also gets a door towards the layout of its level, unless planEntranceDoor
        // returns something other than four corners. proposal needs no test, as drawLevel returns
        // before calling this function when there is none.
        if (roomType == "Entrance" && !room->innerContour.empty())
            for (const auto& layout : proposal->layouts)
                if (layout && layout->level == level) {
                    const std::vector<Vec2> door = planEntranceDoor(*room, layout->contour, getBuildingParameters());
                    if (door.size() == 4)
                        fillPolygon(flipAgainst(door, reference), cellOffset, doorColour);
                }
    }
}

// Takes plan coordinates, fills the shape and outlines it in black. An empty list is ignored, so
// callers can pass an inset or clipped shape without testing it, and front() is never read from an
// empty vector.
void FloorPlanCtrl::fillPolygon(const std::vector<Vec2>& points, const Vec2& cellOffset, const wxColour& colour)
{
    if (points.empty())
        return;
    context->SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    context->SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    wxGraphicsPath path = context->CreatePath();
    // Corners land on whole pixels.
    auto pixel = [&](const Vec2& point) {
        // Cutting off the fraction turns 104.7 into 104. The same plan point lands on the same
        // pixel in every polygon, so shapes that share a corner meet there.
        const Vec2 screen = planToScreen(point, cellOffset, pan, scale);
        return wxPoint2DDouble(static_cast<int>(screen.x), static_cast<int>(screen.y));
    };
    path.MoveToPoint(pixel(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i)
        path.AddLineToPoint(pixel(points[i]));
    // A fill closes itself, but the black outline would lack its last side without this line.
    path.AddLineToPoint(pixel(points.front()));
    context->DrawPath(path, wxODDEVEN_RULE);
}

// fitRoomLabel chooses the lines and the point size, measuring its trials through the callback
// with the context that later draws them. Nothing is written when it returns no lines.
void FloorPlanCtrl::drawLabel(const std::string& name, const std::string& index, double width, double height,
                              const Vec2& point, const Vec2& cellOffset)
{
    const wxFont base = GetFont();
    auto fontOfSize = [&base](int pointSize) {
        wxFont font(base);
        font.SetPointSize(pointSize);
        return font;
    };
    const PlanLabel label = fitRoomLabel(name, index, width, height, [&](const std::string& text, int pointSize) {
        context->SetFont(fontOfSize(pointSize), *wxBLACK);
        double w = 0.0, h = 0.0;
        context->GetTextExtent(wxString::FromUTF8(text), &w, &h);
        return Vec2(w, h);
    });
    if (label.lines.empty())
        return;
    // Measuring changed the context's font with every trial, and the last size tried need not be
    // the chosen one.
    context->SetFont(fontOfSize(label.pointSize), *wxBLACK);
    std::vector<Vec2> extents;
    double total = 0.0;
    for (const std::string& line : label.lines) {
        double w = 0.0, h = 0.0;
        context->GetTextExtent(wxString::FromUTF8(line), &w, &h);
        extents.emplace_back(w, h);
        total += h;
    }
    const Vec2 screen = planToScreen(point, cellOffset, pan, scale);
    // The block of lines is centred on the point: three lines of 12 pixels around y = 100 start at
    // 82, 94 and 106.
    double top = screen.y - total / 2;
    for (std::size_t i = 0; i < label.lines.size(); ++i) {
        context->DrawText(wxString::FromUTF8(label.lines[i]), screen.x - extents[i].x / 2, top);
        // Keeps the text with its box in window pixels: left, top, width and height.
        drawnTexts.push_back({label.lines[i], {screen.x - extents[i].x / 2, top, extents[i].x, extents[i].y}});
        top += extents[i].y;
    }
    context->SetFont(base, *wxBLACK);
}

void FloorPlanCtrl::drawCaption(int level, const Vec2& cellOffset)
{
    // Above the cell's top left corner, in the room fitToView keeps free.
    const BoundingBox cell = floorExtent();
    // Drawn flipped, the floor's top edge lies at -min.y.
    const Vec2 corner = planToScreen({cell.min.x, -cell.min.y}, cellOffset, pan, scale);
    wxFont font(GetFont());
    // A fixed size, so the caption keeps its height in pixels at any zoom, while room labels are
    // fitted anew at each paint.
    font.SetPointSize(captionPointSize);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    context->SetFont(font, *wxBLACK);
    const wxString caption = wxString::FromUTF8(planLevelCaption(level));
    double w = 0.0, h = 0.0;
    context->GetTextExtent(caption, &w, &h);
    // The text ends two pixels above the floor's top edge.
    context->DrawText(caption, corner.x, corner.y - h - 2);
    drawnTexts.push_back({planLevelCaption(level), {corner.x, corner.y - h - 2, w, h}});
    context->SetFont(GetFont(), *wxBLACK);
}

// The whole text is the key, so the same trouble on another level is still logged. The set is not
// emptied here, and a message already in it stays silent on later paints.
void FloorPlanCtrl::reportOnce(const std::string& message)
{
    if (reported.insert(message).second)
        wxLogWarning("%s", wxString::FromUTF8(message));
}

void FloorPlanCtrl::onLeftDown(wxMouseEvent& event)
{
    // onMotion works out the pan from this start and the press point, not from the last step, so
    // small errors do not add up during a long drag.
    panAtPress = pan;
    dragging = true;
    pressPoint = {static_cast<double>(event.GetX()), static_cast<double>(event.GetY())};
}

void FloorPlanCtrl::onLeftUp(wxMouseEvent&)
{
    dragging = false;
}

void FloorPlanCtrl::onMotion(wxMouseEvent& event)
{
    lastMouse = {static_cast<double>(event.GetX()), static_cast<double>(event.GetY())};
    if (!dragging)
        return;
    pan = planDraggedPan(panAtPress, pressPoint, lastMouse, scale);
    Refresh(true);
}

void FloorPlanCtrl::onMouseWheel(wxMouseEvent& event)
{
    const Vec2 mouse(event.GetX(), event.GetY());
    // Exponent, scale and pan form one state and are stored together. If only some were taken
    // over, the next turn of the wheel would start from values that do not match.
    const PlanZoom zoomed = planZoomAt({zoomExponent, scale, pan}, event.GetWheelRotation(), mouse);
    zoomExponent = zoomed.zoomExponent;
    scale = zoomed.scale;
    pan = zoomed.pan;
    Refresh(false);
}

void FloorPlanCtrl::onPaint(wxPaintEvent&)
{
    // wxWidgets needs a paint DC in every paint handler, even when nothing can be drawn, so it is
    // made before the try.
    wxAutoBufferedPaintDC dc(this);
    try {
        render(dc);
    } catch (const std::exception& error) {
        // An exception that leaves render early skips the line that clears context, and the
        // pointer would then outlive its object.
        context = nullptr;
        reportOnce(error.what());
    }
}

// Skip lets wxWidgets do its own handling of the new size as well. Each resize fits the plan
// again, so the user's own pan and zoom are given up.
void FloorPlanCtrl::onSize(wxSizeEvent& event)
{
    event.Skip();
    fitToView();
}
