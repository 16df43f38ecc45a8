/*
 * Draws a building's floor outlines and lets the mouse pan and zoom them. The view is the pan in
 * metres plus a scale kept in step with its zoom exponent. Fitting, dragging and the wheel change
 * it, and painting turns each contour into pixels with it, through toScreen. floorBounds supplies
 * the box that fitting, centring and the grid cells are all measured by, so the three agree on the
 * cell size. setBuilding and setFloor only choose what is shown; a caller that wants it fitted
 * calls fitToView afterwards.
 */
#include "BuildingEditorCtrl.h"

#include "app/AppSettings.h"
#include "BuildingOutlineView.h"

#include "geometry/FloorOutline.h"
#include "model/Building.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/log.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

BuildingEditorCtrl::BuildingEditorCtrl(wxWindow* parent)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE)
{
    // wxAutoBufferedPaintDC needs this style. The background is then not erased before painting,
    // so onPaint has to fill the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_LIGHT));
    // Leaving the window ends a drag just as releasing the button does. The mouse is not captured,
    // so a release outside would not arrive here and the drag would go on when the pointer came
    // back.
    Bind(wxEVT_LEAVE_WINDOW, &BuildingEditorCtrl::onLeftUp, this);
    Bind(wxEVT_LEFT_DOWN, &BuildingEditorCtrl::onLeftDown, this);
    Bind(wxEVT_PAINT, &BuildingEditorCtrl::onPaint, this);
    Bind(wxEVT_LEFT_UP, &BuildingEditorCtrl::onLeftUp, this);
    Bind(wxEVT_MOTION, &BuildingEditorCtrl::onMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &BuildingEditorCtrl::onMouseWheel, this);
    Bind(wxEVT_SIZE, &BuildingEditorCtrl::onSize, this);
}

BuildingEditorCtrl::~BuildingEditorCtrl() = default;

void BuildingEditorCtrl::setBuilding(const std::shared_ptr<bg::Building>& newBuilding)
{
    building = newBuilding;
    std::shared_ptr<bg::Floor> shown = building ? building->root : nullptr;
    if (building && !shown) {
        // The new floor has no outline yet; setFloor below gives it the default rectangle.
        shown = std::make_shared<bg::Floor>(0);
        building->setRoot(shown);
        building->addFloor(shown);
    }
    setFloor(shown);
    Refresh();
}

void BuildingEditorCtrl::setFloor(const std::shared_ptr<bg::Floor>& newFloor)
{
    floor = newFloor;
    if (floor && floor->contour.empty()) {
        const AppSettings& settings = getAppSettings();
        floor->setContour(makeRectangleContour(settings.defaultLength, settings.defaultWidth));
    }
    Refresh();
}

BoundingBox BuildingEditorCtrl::floorBounds() const
{
    // All floors share one cell size, which must hold the largest of them.
    if (showAll && building) {
        // The two corners of each floor's box are enough to find the box around them all. Boxes of
        // 10 x 5 m and 6 x 8 m that both start at (0, 0) give 10 x 8 m.
        std::vector<Vec2> corners;
        for (const auto& each : building->floors)
            if (each->contour.size() >= 2) {
                const BoundingBox box = boundingBox(each->contour);
                corners.push_back(box.min);
                corners.push_back(box.max);
            }
        if (!corners.empty())
            return boundingBox(corners);
    }
    if (!floor || floor->contour.size() < 2)
        return {};
    return boundingBox(floor->contour);
}

double BuildingEditorCtrl::fitScale() const
{
    const wxSize client = GetClientSize();
    const BoundingBox box = floorBounds();
    const std::uint64_t levels = building ? building->levelCount : 0;
    // The leading :: calls the free function, not this method. Passing 0 columns in the one-floor
    // view makes it ignore the level count.
    return ::fitScale(client.x, client.y, box.max.x - box.min.x, box.max.y - box.min.y, showAll ? columns : 0,
                      levels);
}

void BuildingEditorCtrl::fitToView()
{
    const double fitted = fitScale();
    if (fitted > 0.0) {
        scale = fitted;
        // The exponent follows the fitted scale, so that the next wheel turn starts from what is
        // on the screen. centreView divides by scale and therefore comes after both.
        zoomExponent = zoomExponentOf(scale);
        centreView();
    }
    Refresh();
}

void BuildingEditorCtrl::centreView()
{
    Vec2 extent;
    const BoundingBox box = floorBounds();
    if (showAll && building) {
        std::vector<LevelOutline> outlines;
        for (const auto& each : building->floors)
            outlines.push_back({each->level, each->contour});
        extent = gridExtent(outlines, building->minLevel, columns, box.max.x - box.min.x, box.max.y - box.min.y);
    } else {
        extent = Vec2::minus(box.max, box.min);
    }
    const wxSize size = GetClientSize();
    pan = centredPan(size.x, size.y, scale, extent);
}

void BuildingEditorCtrl::arrangeAll()
{
    // Set before floorBounds is called, which measures all floors only in this mode. The column
    // count is chosen for the present client size; a later resize fits the same count again.
    showAll = 1;
    Refresh();
    const wxSize client = GetClientSize();
    const BoundingBox box = floorBounds();
    columns = bestColumnCount(client.x, client.y, box.max.x - box.min.x, box.max.y - box.min.y,
                              building ? building->levelCount : 0);
    fitToView();
}

void BuildingEditorCtrl::showOneFloor()
{
    showAll = 0;
    columns = 0;
    Refresh();
    fitToView();
}

void BuildingEditorCtrl::drawFloors(wxGraphicsContext& gc)
{
    if (!building || !floor)
        return;
    const BoundingBox box = floorBounds();
    if (!showAll) {
        // The floor is found by its level among the building's floors, so a current floor that is
        // not in that list is not drawn.
        drawFloor(gc, floor->level, {0.0, 0.0});
        return;
    }
    // The column count is 0 when bestColumnCount found no grid that fits, and then nothing is
    // drawn.
    if (columns == 0 || building->floors.empty())
        return;
    const double boxWidth = box.max.x - box.min.x;
    const double boxHeight = box.max.y - box.min.y;
    const std::vector<int> levels = planLevels(*building);
    for (std::size_t k = 0; k < levels.size(); ++k)
        drawFloor(gc, levels[k], cellOffset(k, columns, boxWidth, boxHeight));
}

void BuildingEditorCtrl::drawFloor(wxGraphicsContext& gc, int level, Vec2 offset)
{
    gc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    for (const auto& each : building->floors) {
        if (each->level != level || each->contour.size() < 2)
            continue;
        // Screen y grows downwards while north is up in the contour, so the points are mirrored
        // before they are placed.
        const std::vector<Vec2> flipped = flipVertically(each->contour);
        wxGraphicsPath path = gc.CreatePath();
        // Starting at the last point closes the outline: four points give four lines, the first
        // from point 4 to point 1.
        const Vec2 last = toScreen(flipped.back(), offset, pan, scale);
        path.MoveToPoint(last.x, last.y);
        for (const Vec2& point : flipped) {
            const Vec2 screen = toScreen(point, offset, pan, scale);
            path.AddLineToPoint(screen.x, screen.y);
        }
        gc.StrokePath(path);

        if (showAll) {
            const OutlineLabel label = levelLabel(each->level, each->contour, offset, pan, scale);
            gc.DrawText(wxString::FromUTF8(label.text), label.position.x, label.position.y);
        } else {
            // The labels take the contour unflipped, because sideLabels mirrors the side middles
            // itself.
            for (const OutlineLabel& label : sideLabels(each->contour, offset, pan, scale))
                gc.DrawText(wxString::FromUTF8(label.text), label.position.x, label.position.y);
        }
    }
}

void BuildingEditorCtrl::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc)
        return;
    // The graphics context has no font of its own, and DrawText needs one.
    gc->SetFont(gc->CreateFont(GetFont(), *wxBLACK));
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    const wxSize client = GetClientSize();
    gc->SetBrush(*wxWHITE_BRUSH);
    gc->SetPen(*wxWHITE_PEN);
    gc->DrawRectangle(0, 0, client.x, client.y);
    try {
        drawFloors(*gc);
    } catch (const std::exception& error) {
        // A damaged outline must not take the window down; the rest is drawn.
        wxLogDebug("Building outline not drawn: %s", error.what());
    }
}

void BuildingEditorCtrl::onLeftDown(wxMouseEvent& event)
{
    // The pan and the pointer are both kept from the start of the drag. onMotion works from these
    // two, so rounding does not add up over many events.
    panAtDragStart = pan;
    dragStart = {static_cast<double>(event.GetX()), static_cast<double>(event.GetY())};
    dragging = true;
    // Skip lets the default handling of the click go on, such as taking the focus.
    event.Skip();
}

void BuildingEditorCtrl::onLeftUp(wxMouseEvent& event)
{
    dragging = false;
    event.Skip();
}

void BuildingEditorCtrl::onMotion(wxMouseEvent& event)
{
    if (!dragging)
        return;
    // Pixels are divided by scale to give metres: at 20 pixels per metre, a pointer 100 px right
    // of the start adds 5 m to the pan.
    pan = {(event.GetX() - dragStart.x) / scale + panAtDragStart.x,
           (event.GetY() - dragStart.y) / scale + panAtDragStart.y};
    Refresh();
}

void BuildingEditorCtrl::onMouseWheel(wxMouseEvent& event)
{
    const OutlineZoom zoomed = zoomAt({scale, zoomExponent, pan}, event.GetWheelRotation(),
                                      {static_cast<double>(event.GetX()), static_cast<double>(event.GetY())});
    // Written as a negation so that NaN is refused too. Very long wheel turns can drive the power
    // to 0 or to infinity, and the pan arithmetic divides by scale; the old view then stays whole.
    if (!(zoomed.scale > 0.0) || !std::isfinite(zoomed.scale))
        return;
    scale = zoomed.scale;
    zoomExponent = zoomed.zoomExponent;
    pan = zoomed.pan;
    Refresh();
}

void BuildingEditorCtrl::onSize(wxSizeEvent& event)
{
    event.Skip();
    fitToView();
}
