// The diagram control in a plain frame under Xvfb: the node events its
// parent receives, the input it hands to the controller, and the drawn graph.
#include "GuiSupport.h"

#include "requirements/DiagramCtrl.h"
#include "app/Events.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the requirement-set page: records the node number it reads
// from the control when each node event arrives.
class RecordingPage : public wxFrame {
public:
    RecordingPage() : wxFrame(nullptr, wxID_ANY, "Requirements")
    {
        // The frame owns the control as its child and deletes it with itself, so the raw pointer
        // stays valid for the frame's lifetime and must not be deleted here.
        diagram = new DiagramCtrl(this);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(diagram, 1, wxEXPAND);
        SetSizer(sizer);
        // The event goes from the control up to its parent as a command event. The node is read
        // from the control on arrival, so selectedNode has to be set before the event is
        // delivered.
        Bind(EVT_DIAGRAM_NODE_SELECTED, [this](wxCommandEvent&) { selected.push_back(diagram->selectedNode); });
        Bind(EVT_DIAGRAM_NODE_ACTIVATED, [this](wxCommandEvent&) { activated.push_back(diagram->selectedNode); });
    }

    DiagramCtrl* diagram = nullptr;
    // Holds one entry per event, so a test comparing the whole vector also notices an event sent
    // twice.
    std::vector<int> selected;
    std::vector<int> activated;
};

// Eight rooms of a house, as the requirement-set page fills the graph.
void fillHouse(DiagramCtrl& control)
{
    struct Room {
        const char* name;
        diagram::Colour fill;
    };
    const Room rooms[] = {
        {"Entrance", {1, 0, 0}},          {"Living", {0, 0.59, 0.51}},     {"Kitchen", {0, 1, 0}},
        {"Stair", {0.75, 0.75, 0.75}},    {"Bed", {0.98, 0.56, 0}},        {"Corridor", {1, 0, 0}},
        {"Study", {0, 0, 1}},             {"Bath", {1, 1, 1}},
    };
    // Pairs of positions in rooms, which are also the node ids given below.
    const std::pair<int, int> links[] = {{0, 1}, {1, 2}, {1, 3}, {3, 5}, {5, 4}, {5, 6}, {5, 7}, {0, 3}};
    auto factory = diagram::createWidgetFactory();
    control.graph.nodes.clear();
    control.graph.edges.clear();
    for (int i = 0; i < 8; ++i) {
        diagram::Node node;
        node.id = i;
        node.fill = rooms[i].fill;
        node.position = {static_cast<double>(i), static_cast<double>(i)};
        node.size = {40, 40};
        node.labels = {factory->createLabel(rooms[i].name, 12), factory->createLabel(std::to_string(i), 12)};
        control.graph.nodes.push_back(node);
    }
    for (const auto& [from, to] : links)
        control.graph.edges.push_back({4.0, from, to});
    // The graph was filled directly, without the controller's knowledge, so it has to be told
    // before it arranges the new nodes.
    control.controller->graphChanged();
    control.controller->arrange();
}

// Records the controller calls the control makes.
class RecordingController : public diagram::Controller {
public:
    // Only input calls are logged. The drawing and graph calls do nothing and leave no trace, so a
    // repaint in between cannot disturb the expected lists.
    void mouseDown(const diagram::Point&) override { calls.push_back("mouseDown"); }
    void mouseUp(const diagram::Point&) override { calls.push_back("mouseUp"); }
    void mouseMove(const diagram::Point&) override { calls.push_back("mouseMove"); }
    // Kept apart from the call names because the tests compare the amounts.
    void zoom(double delta) override { zooms.push_back(delta); }
    void draw() override {}
    void resize(const diagram::Size&) override {}
    void update() override {}
    void cancel() override { calls.push_back("cancel"); }
    void arrange() override {}
    void beginFrame() override {}
    void graphChanged() override {}
    int hitTest(const diagram::Point&) override
    {
        calls.push_back("hitTest");
        // Every point hits node 3, so a test can tell that the control took its selection from
        // here.
        return 3;
    }
    void selectNode(const int&) override {}

    std::vector<std::string> calls;
    std::vector<double> zooms;
};

// Hands the event straight to the window's handlers and returns when they have run. No real
// pointer, focus or event loop is needed, but events which the handlers queue still have to be
// pumped.
void sendMouse(wxWindow* window, wxEventType type, const wxPoint& at, int rotation = 0)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetPosition(at);
    event.m_wheelRotation = rotation;
    // 120 is one notch of a usual wheel, so a rotation of -240 means two notches back.
    event.m_wheelDelta = 120;
    event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    window->GetEventHandler()->ProcessEvent(event);
}

void sendKey(wxWindow* window, int code)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.SetEventObject(window);
    event.m_keyCode = code;
    window->GetEventHandler()->ProcessEvent(event);
}

class DiagramCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = new RecordingPage;
        page->SetClientSize(640, 420);
        page->Show();
        page->Layout();
        // Under X the new size takes effect only as events are handled. The tests use fixed pixels
        // such as the centre (320, 210), so the view must have its full size first.
        pumpEventsUntil([&] { return page->diagram->GetSize() == wxSize(640, 420); });
        fillHouse(*page->diagram);
        page->diagram->update();
        // The first paint measures the labels and arranges the graph again.
        paint();
    }
    void TearDown() override
    {
        page->Destroy();
        // Destroy() on a top-level window only schedules the deletion, which happens while events
        // are processed. Without this the page would live on into the next test.
        pumpEvents(10);
    }

    wxImage paint()
    {
        wxBitmap bitmap(page->diagram->GetClientSize());
        {
            // The inner block ends the DC before the conversion, because a bitmap should not be
            // read while it is still selected into a memory DC.
            wxMemoryDC dc(bitmap);
            page->diagram->render(dc);
        }
        return bitmap.ConvertToImage();
    }

    // A point inside the node's box, found by the control's own hit test.
    wxPoint pointOn(int id)
    {
        // Scans row by row in steps of 3 pixels, so the result is the first hit from the top left,
        // close to the box's upper edge. If no point hits, the test is marked as failed but goes
        // on with (0, 0).
        const wxSize size = page->diagram->GetClientSize();
        for (int y = 0; y < size.y; y += 3)
            for (int x = 0; x < size.x; x += 3)
                if (page->diagram->controller->hitTest({double(x), double(y)}) == id)
                    return {x, y};
        ADD_FAILURE() << "node " << id << " is not in the view";
        return {0, 0};
    }

    RecordingPage* page = nullptr;
};

TEST_F(DiagramCtrlTest, AClickOnEmptySpaceSelectsNoNode)
{
    // Starts from a selected node, so the -1 expected below can only come from the click.
    page->diagram->selectedNode = 4;
    sendMouse(page->diagram, wxEVT_LEFT_DOWN, {2, 2});
    sendMouse(page->diagram, wxEVT_LEFT_UP, {2, 2});
    ASSERT_TRUE(pumpEventsUntil([&] { return !page->selected.empty(); }));
    EXPECT_EQ(page->selected, std::vector<int>{-1});
}

TEST_F(DiagramCtrlTest, AClickOnANodeSelectsIt)
{
    const wxPoint onKitchen = pointOn(2);
    sendMouse(page->diagram, wxEVT_LEFT_DOWN, onKitchen);
    sendMouse(page->diagram, wxEVT_LEFT_UP, onKitchen);
    ASSERT_TRUE(pumpEventsUntil([&] { return !page->selected.empty(); }));
    EXPECT_EQ(page->selected, std::vector<int>{2});
    // A single click must not activate the node as well.
    EXPECT_TRUE(page->activated.empty());
}

TEST_F(DiagramCtrlTest, ADoubleClickActivatesTheNodeHit)
{
    const wxPoint onStudy = pointOn(6);
    sendMouse(page->diagram, wxEVT_LEFT_DCLICK, onStudy);
    ASSERT_TRUE(pumpEventsUntil([&] { return !page->activated.empty(); }));
    EXPECT_EQ(page->activated, std::vector<int>{6});
}

TEST_F(DiagramCtrlTest, InputReachesTheControllerAsItsOperations)
{
    // The control's input, seen from the controller's side.
    auto recording = std::make_shared<RecordingController>();
    // Swaps the real controller for the recorder. The local pointer shares it, so its lists can be
    // read while the control uses it.
    page->diagram->controller = recording;

    sendMouse(page->diagram, wxEVT_MOUSEWHEEL, {100, 100}, -240);
    sendMouse(page->diagram, wxEVT_MOUSEWHEEL, {100, 100}, 120);
    ASSERT_EQ(recording->zooms.size(), 2u);
    // A notch is worth 0.1 and the sign follows the rotation: -240 / 120 x 0.1 = -0.2.
    EXPECT_DOUBLE_EQ(recording->zooms[0], -0.2);
    EXPECT_DOUBLE_EQ(recording->zooms[1], 0.1);

    struct Case {
        const char* input;
        std::function<void()> send;
        std::vector<std::string> calls;
    };
    // The order within a list counts: pressing cancels whatever was going on before the new press
    // is passed on, and releasing asks for the node hit before the controller sees the release.
    const Case cases[] = {
        {"left down", [&] { sendMouse(page->diagram, wxEVT_LEFT_DOWN, {5, 5}); }, {"cancel", "mouseDown"}},
        {"left up", [&] { sendMouse(page->diagram, wxEVT_LEFT_UP, {5, 5}); }, {"hitTest", "mouseUp"}},
        {"motion", [&] { sendMouse(page->diagram, wxEVT_MOTION, {5, 5}); }, {"mouseMove"}},
        {"double click", [&] { sendMouse(page->diagram, wxEVT_LEFT_DCLICK, {5, 5}); }, {"hitTest"}},
        {"Escape", [&] { sendKey(page->diagram, WXK_ESCAPE); }, {"cancel"}},
        {"another key", [&] { sendKey(page->diagram, 'A'); }, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty log, so its list holds only the calls of its own input.
        recording->calls.clear();
        c.send();
        EXPECT_EQ(recording->calls, c.calls) << c.input;
    }
    EXPECT_EQ(page->diagram->selectedNode, 3);
}

TEST_F(DiagramCtrlTest, DrawsEveryRoomInItsColour)
{
    // With Living selected, its box must still show its own fill.
    page->diagram->controller->selectNode(1);
    const wxImage image = paint();
    if (const char* folder = std::getenv("KOVRA_SCREENSHOTS")) {
        // The handler is added only if none is there yet; wxImage then owns it and deletes it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                wxImage::AddHandler(new wxPNGHandler);
        image.SaveFile(std::string(folder) + "/diagram-eight-rooms.png", wxBITMAP_TYPE_PNG);
    }
    // Refresh() only marks the window as dirty, and Update() paints it at once, so the screenshot
    // shows the current selection.
    page->diagram->Refresh();
    page->diagram->Update();
    takeScreenshot("diagram-on-screen");
    // A pixel of each coloured box, found by hit test, shows its fill
    // (unless a label's ink covers it; then a neighbour does).
    const std::pair<int, wxColour> boxes[] = {{0, wxColour(255, 0, 0)}, {1, wxColour(0, 150, 130)},
                                              {2, wxColour(0, 255, 0)}, {6, wxColour(0, 0, 255)}};
    // The fills are fractions of 255: Living's 0.59 and 0.51 become 150 and 130. Searching 6 x 6
    // pixels, starting 2 in from the point hit, gets past the edge of the box.
    for (const auto& [id, colour] : boxes) {
        const wxPoint p = pointOn(id);
        bool found = false;
        for (int dy = 2; dy < 8 && !found; ++dy)
            for (int dx = 2; dx < 8 && !found; ++dx)
                found = wxColour(image.GetRed(p.x + dx, p.y + dy), image.GetGreen(p.x + dx, p.y + dy),
                                 image.GetBlue(p.x + dx, p.y + dy)) == colour;
        EXPECT_TRUE(found) << "node " << id;
    }
    EXPECT_EQ(wxColour(image.GetRed(2, 2), image.GetGreen(2, 2), image.GetBlue(2, 2)), *wxWHITE);
}

TEST_F(DiagramCtrlTest, AnEmptyGraphPaintsAnEmptyView)
{
    page->diagram->graph.nodes.clear();
    page->diagram->graph.edges.clear();
    // Emptying the lists is a change like any other: the controller must hear of it before
    // arranging, or it could go on with nodes that are gone.
    page->diagram->controller->graphChanged();
    page->diagram->controller->arrange();
    const wxImage image = paint();
    EXPECT_EQ(wxColour(image.GetRed(320, 210), image.GetGreen(320, 210), image.GetBlue(320, 210)), *wxWHITE);
    // The release alone triggers the selection event, even with no node to hit, and then reports
    // -1.
    sendMouse(page->diagram, wxEVT_LEFT_UP, {320, 210});
    ASSERT_TRUE(pumpEventsUntil([&] { return !page->selected.empty(); }));
    EXPECT_EQ(page->selected, std::vector<int>{-1});
}

} // namespace
