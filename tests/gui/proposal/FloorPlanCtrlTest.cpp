// The floor-plan control in a plain frame under Xvfb: what it paints (pixel
// probes on the drawn plan), the mouse, and a model it cannot draw whole.
#include "GuiSupport.h"
#include "support/ModelFixtures.h"

#include "proposal/FloorPlanCtrl.h"
#include "proposal/FloorPlanView.h"

#include "model/Proposal.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kovra_test;

// Collects log messages instead of showing them.
class RecordingLog : public wxLog {
public:
    std::vector<wxString> messages;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& message) override
    {
        // wxLog gives graver levels smaller numbers, so this keeps warnings and errors and drops
        // informational messages.
        if (level <= wxLOG_Warning)
            messages.push_back(message);
    }
};

// A 12 x 9 m house of two levels. The rooms fill each layout (the floor
// inset by the outer wall) plus half an inner wall, as the optimiser places
// them, so neighbours share their sides.
//   level 0: Living | Entrance (east face on the layout's east edge) below,
//            Kitchen | Stair above; Living connects to all three.
//   level 1: Bed | Corridor | Study below Bath ("Bathroom": no colour of its own).
struct House {
    std::shared_ptr<bg::Building> building = makeRectBuilding(12, 9, 2);
    std::shared_ptr<bg::Proposal> proposal;

    House()
    {
        // The position in this list is the room's index: the numbers in braces refer to it, and so
        // do rooms[0] to rooms[7] below.
        auto set = makeRequirementSet({
            makeRequirement(0, "Entrance", 17, 0, {1}, "Entrance"),
            makeRequirement(1, "Living", 40, 0, {0, 2, 3}, "Live and eat"),
            makeRequirement(2, "Kitchen", 20, 0, {1}, "Kitchen and cleaning"),
            makeRequirement(3, "Stair", 19, 0, {1}, "Stair"),
            makeRequirement(4, "Bed", 42, 1, {5}, "Bedroom"),
            makeRequirement(5, "Corridor", 17, 1, {4, 6, 7}, "Corridor"),
            makeRequirement(6, "Study", 19, 1, {5}, "Workroom"),
            makeRequirement(7, "Bath", 19, 1, {-1, 5}, "Bathroom"),
        });
        proposal = makeProposal(building, set);
        const auto rooms = proposal->getRooms();
        // The sides add up exactly: Living ends at 0.26 + 8.0 = 8.26, where Entrance begins, and
        // Entrance ends at 8.26 + 3.48 = 11.74, which is 0.26 short of the 12 m outline. A changed
        // size has to be balanced in its neighbours, or shared sides and the door positions probed
        // below no longer match.
        placeRoom(proposal, rooms[0], {8.26, 0.26}, {3.48, 5.0}, 0);
        placeRoom(proposal, rooms[1], {0.26, 0.26}, {8.0, 5.0}, 0);
        placeRoom(proposal, rooms[2], {0.26, 5.26}, {6.0, 3.48}, 0);
        placeRoom(proposal, rooms[3], {6.26, 5.26}, {5.48, 3.48}, 0);
        placeRoom(proposal, rooms[4], {0.26, 0.26}, {5.0, 8.48}, 1);
        placeRoom(proposal, rooms[5], {5.26, 0.26}, {2.0, 8.48}, 1);
        placeRoom(proposal, rooms[6], {7.26, 0.26}, {4.48, 4.24}, 1);
        placeRoom(proposal, rooms[7], {7.26, 4.5}, {4.48, 4.24}, 1);
    }
};

// Shows the control in a real 900 x 600 frame with the House loaded and one level fitted. Tests
// change the control's public fields, then call paint(), which draws into a bitmap, and look up
// pixels through pixelOf(), which repeats the control's own mapping from its current pan, scale
// and columns. An image and the pixels looked up in it therefore have to come from the same view
// state.
class FloorPlanCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the control exists, so that warnings from its set-up are recorded as
        // well.
        previousLog = wxLog::SetActiveTarget(log);
        frame = new wxFrame(nullptr, wxID_ANY, "Floor plan");
        plan = new FloorPlanCtrl(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(plan, 1, wxEXPAND);
        frame->SetSizer(sizer);
        plan->building = house.building;
        plan->floor = house.building->root;
        plan->proposal = house.proposal;
        frame->SetClientSize(900, 600);
        frame->Show();
        frame->Layout();
        // The fit depends on the control's size, which is settled only once the resize events have
        // been handled.
        pumpEventsUntil([&] { return plan->GetSize() == wxSize(900, 600); });
        plan->fitToView();
    }

    void TearDown() override
    {
        // Destroy only schedules a frame for deletion; pumping events lets that happen while the
        // recording log is still the active target. The log may be deleted only after the previous
        // one is back in place, since wxLog would otherwise keep a dangling pointer.
        frame->Destroy();
        pumpEvents(10);
        wxLog::SetActiveTarget(previousLog);
        delete log;
    }

    // The plan as a paint draws it.
    wxImage paint()
    {
        wxBitmap bitmap(plan->GetClientSize());
        {
            // The inner scope ends the memory DC before the conversion, as a bitmap should not be
            // read while a DC still has it selected.
            wxMemoryDC dc(bitmap);
            plan->render(dc);
        }
        return bitmap.ConvertToImage();
    }

    void saveScreenshot(const wxImage& image, const std::string& name)
    {
        if (const char* folder = std::getenv("KOVRA_SCREENSHOTS")) {
            // Registered once per process; wxImage takes ownership of the handler.
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                wxImage::AddHandler(new wxPNGHandler);
            image.SaveFile(std::string(folder) + "/" + name, wxBITMAP_TYPE_PNG);
        }
    }

    // The pixel that shows the world point (x, y) of level 0 in cell `cell`.
    wxPoint pixelOf(double x, double y, int cell = 0)
    {
        // With one level shown there is no grid, so `cell` is ignored. The 12 and 9 are the
        // House's outline and have to change with it.
        const Vec2 offset = plan->oneLevel ? Vec2() : planCellOffset(cell, plan->columns, 12, 9);
        // World y grows upwards and screen y downwards, so the point is mirrored first: y = 9 ends
        // up on the floor's top edge.
        const Vec2 screen = planToScreen(flipPointAgainst({x, y}, rectContour(12, 9)), offset, plan->pan, plan->scale);
        // Floor, not a plain cast, so that points left of or above the window also map to the
        // right pixel: -0.5 becomes -1, where a cast would give 0.
        return {static_cast<int>(std::floor(screen.x)), static_cast<int>(std::floor(screen.y))};
    }

    static wxColour colourAt(const wxImage& image, const wxPoint& p)
    {
        return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
    }

    // Counts exact matches only, so pixels blended at an edge are left out. Tests therefore
    // compare with zero and not with an area.
    static int count(const wxImage& image, const wxColour& colour)
    {
        int n = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (colourAt(image, {x, y}) == colour)
                    ++n;
        return n;
    }

    RecordingLog* log = new RecordingLog;
    wxLog* previousLog = nullptr;
    // GoogleTest builds a new fixture for each test, so a test may move floors or rename rooms
    // without affecting the next.
    House house;
    wxFrame* frame = nullptr;
    FloorPlanCtrl* plan = nullptr;
};

const wxColour grey("#8f8f8f");

// Across, the window would allow (900 - 30) / 12 = 72.5 pixels per metre, but down only (600 - 30)
// / 9 = 63.3, and the smaller one has to win.
TEST_F(FloorPlanCtrlTest, FitsOneLevelIntoTheWindow)
{
    // The height limits the scale: 9 m in all but 30 pixels.
    EXPECT_DOUBLE_EQ(plan->scale, (plan->GetClientSize().y - 30) / 9.0);
    // Scale and exponent describe the same zoom and have to be kept in step, because the wheel
    // works on the exponent.
    EXPECT_NEAR(std::pow(1.1, plan->zoomExponent), plan->scale, 1e-9);
    const wxPoint middle = pixelOf(6, 4.5);
    EXPECT_NEAR(middle.x, plan->GetClientSize().x / 2, 1);
    EXPECT_NEAR(middle.y, plan->GetClientSize().y / 2, 1);
}

// A point on level 0 in metres, with the colours expected there without and with inner walls.
struct Probe {
    const char* what;
    double x, y;
    wxColour wallsOff, wallsOn;
};

TEST_F(FloorPlanCtrlTest, PaintsRoomsWallsAndDoors)
{
    // Doors are probed at the middle of a shared side: Living and Entrance meet at x = 8.26 from y
    // = 0.26 to 5.26, so the middle is 2.76. The last two probes lie 0.05 m beyond a shared side,
    // within the inner wall's half width of 0.1 m, so they show the room's fill when walls are off
    // and grey when they are on.
    const Probe probes[] = {
        {"outer wall band", 0.18, 7.0, grey, grey},
        {"outer wall band, east", 11.82, 7.5, grey, grey},
        {"entrance's exterior door in the east band", 11.82, 2.76, *wxWHITE, *wxWHITE},
        {"door between living and entrance", 8.26, 2.76, *wxWHITE, *wxWHITE},
        {"door between living and kitchen", 3.26, 5.26, *wxWHITE, *wxWHITE},
        {"living room", 2.0, 1.0, wxColour("#009682"), wxColour("#009682")},
        {"entrance", 10.0, 4.5, *wxRED, *wxRED},
        {"kitchen", 1.0, 8.0, *wxGREEN, *wxGREEN},
        {"stair", 7.0, 8.0, *wxLIGHT_GREY, *wxLIGHT_GREY},
        {"living and kitchen wall, off the door", 1.0, 5.31, *wxGREEN, grey},
        {"living and entrance wall, off the door", 8.31, 0.8, *wxRED, grey},
    };
    plan->drawInnerWalls = false;
    const wxImage wallsOff = paint();
    saveScreenshot(wallsOff, "floorplan-inner-walls-off.png");
    plan->drawInnerWalls = true;
    const wxImage wallsOn = paint();
    saveScreenshot(wallsOn, "floorplan-inner-walls-on.png");
    plan->Refresh();
    plan->Update();
    takeScreenshot("floorplan-on-screen");
    for (const Probe& probe : probes) {
        const wxPoint pixel = pixelOf(probe.x, probe.y);
        EXPECT_EQ(colourAt(wallsOff, pixel), probe.wallsOff) << probe.what << ", inner walls off";
        EXPECT_EQ(colourAt(wallsOn, pixel), probe.wallsOn) << probe.what << ", inner walls on";
    }
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log->messages.empty()) << log->messages.front();
}

TEST_F(FloorPlanCtrlTest, OneLevelShowsOnlyTheCurrentFloor)
{
    // The workroom (blue) and the bedroom are upstairs.
    EXPECT_EQ(count(paint(), *wxBLUE), 0);
    plan->floor = house.building->top;
    plan->fitToView();
    EXPECT_GT(count(paint(), *wxBLUE), 0);
    EXPECT_EQ(count(paint(), *wxGREEN), 0);
}

TEST_F(FloorPlanCtrlTest, AllLevelsInColumnsFollowTheWindowsShape)
{
    // chooseColumns also leaves the one-level view. With 8 m gaps, two columns span 32 x 9 m and
    // give 870 / 32 = 27.2 pixels per metre; one column spans 12 x 26 m and gives only 570 / 26 =
    // 21.9.
    plan->chooseColumns();
    EXPECT_EQ(plan->oneLevel, 0);
    EXPECT_EQ(plan->columns, 2u);
    const wxImage both = paint();
    saveScreenshot(both, "floorplan-all-levels.png");
    EXPECT_GT(count(both, *wxBLUE), 0);
    EXPECT_GT(count(both, *wxGREEN), 0);
    // Level 0 in the left cell, level 1 in the right one.
    EXPECT_EQ(colourAt(both, pixelOf(1.0, 8.0, 0)), *wxGREEN);
    EXPECT_EQ(colourAt(both, pixelOf(6.0, 1.0, 1)), *wxRED); // the corridor
    EXPECT_EQ(colourAt(both, pixelOf(8.0, 8.3, 1)), *wxWHITE); // a room type without a colour

    // Here one column gives 270 / 12 = 22.5 and two give 270 / 32 = 8.4, so the levels are
    // stacked.
    frame->SetClientSize(300, 780);
    pumpEventsUntil([&] { return plan->GetSize() == wxSize(300, 780); });
    plan->chooseColumns();
    EXPECT_EQ(plan->columns, 1u);
}

// Sends a mouse event of the given type at (x, y) to the control.
void sendMouse(wxWindow* window, wxEventType type, int x, int y, int rotation = 0)
{
    // The event carries no pressed-button state, so a drag works only if the control remembers the
    // earlier wxEVT_LEFT_DOWN. A rotation of 120 with this delta is one wheel notch.
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetPosition({x, y});
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    window->GetEventHandler()->ProcessEvent(event);
}

TEST_F(FloorPlanCtrlTest, DraggingMovesTheDrawingWithTheMouse)
{
    const wxPoint before = pixelOf(3, 3);
    sendMouse(plan, wxEVT_LEFT_DOWN, 200, 200);
    sendMouse(plan, wxEVT_MOTION, 260, 170);
    sendMouse(plan, wxEVT_LEFT_UP, 260, 170);
    const wxPoint after = pixelOf(3, 3);
    // The mouse went from (200, 200) to (260, 170). One pixel of slack covers the rounding down in
    // pixelOf.
    EXPECT_NEAR(after.x - before.x, 60, 1);
    EXPECT_NEAR(after.y - before.y, -30, 1);
    // Moving without the button moves nothing.
    sendMouse(plan, wxEVT_MOTION, 500, 500);
    EXPECT_EQ(pixelOf(3, 3), after);
}

TEST_F(FloorPlanCtrlTest, TheWheelZoomsAboutTheMouse)
{
    const double scale = plan->scale;
    const wxPoint mouse = pixelOf(2, 2);
    sendMouse(plan, wxEVT_MOUSEWHEEL, mouse.x, mouse.y, 120);
    // One notch adds 0.6 to the exponent, a factor of about 1.059.
    EXPECT_NEAR(plan->scale, scale * std::pow(1.1, 0.6), 1e-9);
    const wxPoint stays = pixelOf(2, 2);
    EXPECT_NEAR(stays.x, mouse.x, 1);
    EXPECT_NEAR(stays.y, mouse.y, 1);
    sendMouse(plan, wxEVT_MOUSEWHEEL, mouse.x, mouse.y, -120);
    EXPECT_NEAR(plan->scale, scale, 1e-9);
}

TEST_F(FloorPlanCtrlTest, ATinyWindowKeepsTheLastScale)
{
    const double scale = plan->scale;
    // Less than the 30 pixel margin, so no positive scale fits. A scale of 0 would also have no
    // finite logarithm, hence the check on the exponent below.
    frame->SetClientSize(20, 20);
    pumpEventsUntil([&] { return plan->GetSize() == wxSize(20, 20); });
    plan->fitToView();
    EXPECT_DOUBLE_EQ(plan->scale, scale);
    EXPECT_TRUE(std::isfinite(plan->zoomExponent));
}

TEST_F(FloorPlanCtrlTest, ALevelItCannotDrawIsSkippedAndReportedOnce)
{
    // Level 1 moves up to 2, leaving level 1 without a floor; a third
    // floor on level 3 has a one-point outline.
    house.building->top->level = 2;
    auto broken = std::make_shared<bg::Floor>(3);
    broken->contour = {{1, 1}};
    house.building->addFloor(broken);
    plan->chooseColumns();
    const wxImage first = paint();
    // The second paint meets the same two bad levels again; the counts below have to stay at one
    // each.
    paint();
    EXPECT_GT(count(first, *wxGREEN), 0);
    std::size_t noFloor = 0, tooFewPoints = 0;
    for (const wxString& message : log->messages) {
        noFloor += message.Contains("level 1 has no floor");
        tooFewPoints += message.Contains("level 3 has fewer than two points");
    }
    EXPECT_EQ(noFloor, 1u);
    EXPECT_EQ(tooFewPoints, 1u);

    // The current floor itself unmeasurable: nothing drawn, nothing thrown.
    plan->floor = broken;
    // chooseColumns switched this off above, and the current floor is fitted on its own only in
    // the one-level view.
    plan->oneLevel = 1;
    plan->fitToView();
    paint();
    // No current floor at all has to be survived as well. These last calls carry no expectations;
    // the test passes if they return.
    plan->floor = nullptr;
    plan->fitToView();
    paint();
}

TEST_F(FloorPlanCtrlTest, PaintingSetsTheRoomsInnerContours)
{
    // Emptied first, so that contours found afterwards can only come from the paint. Rooms of
    // level 1 are expected to have them too, although only level 0 is shown.
    for (const auto& room : house.proposal->rooms)
        room->innerContour.clear();
    plan->floor = house.building->root;
    paint();
    for (const auto& room : house.proposal->rooms)
        EXPECT_EQ(room->innerContour.size(), 4u) << room->name;
}

// Room labels with the real font: each line lies inside its room's inner
// walls, whatever the name's length, on one level and with all levels; with
// all levels each floor carries its level's name above it.
TEST_F(FloorPlanCtrlTest, LabelsStayInsideTheirRoomsAndLevelsAreNamed)
{
    const auto rooms = house.proposal->getRooms();
    rooms[0]->name = "Entrance hall with the wardrobe";
    // The corridor is just 2 m wide, so this name puts the most pressure on the fitting.
    rooms[5]->name = "Corridor along the bedrooms";
    rooms[6]->name = "Bedroom 1";
    rooms[7]->name = "Bedroom 2";
    const double halfWall = 0.1;

    // The room's inside in pixels, in the cell of its level.
    auto inside = [&](const bg::Room& room, int cell) {
        const wxPoint a = pixelOf(room.position.x + halfWall, room.position.y + halfWall, cell);
        const wxPoint b = pixelOf(room.position.x + room.size.x - halfWall, room.position.y + room.size.y - halfWall,
                                  cell);
        return wxRect2DDouble(std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::abs(b.x - a.x) + 2,
                              std::abs(b.y - a.y) + 2);
    };
    auto contains = [](const wxRect2DDouble& outer, const wxRect2DDouble& inner) {
        return inner.m_x >= outer.m_x && inner.m_y >= outer.m_y &&
               inner.m_x + inner.m_width <= outer.m_x + outer.m_width &&
               inner.m_y + inner.m_height <= outer.m_y + outer.m_height;
    };

    struct View {
        const char* name;
        bool allLevels;
        std::shared_ptr<bg::Floor> floor;
    };
    // The view with all levels comes last because it resizes the frame and nothing sets the size
    // back.
    for (const View& view : {View{"level 0", false, house.building->root}, View{"level 1", false, house.building->top},
                             View{"all levels", true, house.building->root}}) {
        plan->floor = view.floor;
        if (view.allLevels) {
            frame->SetClientSize(700, 300); // two small floors side by side
            pumpEventsUntil([&] { return plan->GetSize() == wxSize(700, 300); });
            plan->chooseColumns();
        } else {
            plan->oneLevel = 1;
            plan->fitToView();
        }
        // Painting is what fills drawnTexts, so it has to come before the loop over them.
        const wxImage image = paint();
        // Adding 6 skips "level ", leaving "0" or "1" for the file name.
        saveScreenshot(image, std::string("floorplan-labels-") + (view.allLevels ? "all" : view.name + 6) + ".png");
        std::vector<std::string> captions;
        std::size_t labelLines = 0;
        for (const FloorPlanCtrl::DrawnText& text : plan->drawnTexts) {
            // Level captions lie outside the rooms and are told apart by this prefix, so no room
            // in the test may have a name that starts with it.
            if (text.text.rfind("Level ", 0) == 0) {
                captions.push_back(text.text);
                continue;
            }
            ++labelLines;
            const bg::Room* home = nullptr;
            const wxPoint2DDouble middle = text.box.GetCentre();
            int homeCell = 0;
            for (const auto& room : rooms) {
                const int level = room->level;
                // Rooms of the two levels cover the same pixels in a one-level view, so a room of
                // the hidden level could otherwise be taken for the label's home.
                if (!view.allLevels && level != view.floor->level)
                    continue;
                // The House's levels start at 0 without a gap, so a level's number is also its
                // cell.
                const int cell = view.allLevels ? level : 0;
                if (inside(*room, cell).Contains(middle)) {
                    home = room.get();
                    homeCell = cell;
                }
            }
            ASSERT_NE(home, nullptr) << view.name << ": \"" << text.text << "\" lies in no room";
            // The label's middle picked the room; now its whole box has to fit between that room's
            // walls.
            EXPECT_TRUE(contains(inside(*home, homeCell), text.box))
                << view.name << ": \"" << text.text << "\" runs past the walls of " << home->name;
        }
        // If no labels were drawn, the loop above would check nothing and pass.
        EXPECT_GE(labelLines, 4u) << view.name;
        if (view.allLevels) {
            EXPECT_EQ(captions, (std::vector<std::string>{"Level 0", "Level 1"}));
            for (const FloorPlanCtrl::DrawnText& text : plan->drawnTexts)
                if (text.text.rfind("Level ", 0) == 0) {
                    const int cell = text.text == "Level 0" ? 0 : 1;
                    // Above its floor's top edge, within the window.
                    EXPECT_LE(text.box.m_y + text.box.m_height, pixelOf(0, 9, cell).y + 1) << text.text;
                    EXPECT_GE(text.box.m_y, 0) << text.text;
                    // The caption starts at the floor's left edge.
                    EXPECT_NEAR(text.box.m_x, pixelOf(0, 9, cell).x, 2) << text.text;
                }
        } else {
            EXPECT_TRUE(captions.empty()) << view.name;
        }
    }
}

} // namespace
