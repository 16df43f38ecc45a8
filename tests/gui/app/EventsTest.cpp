/*
 * Checks who keeps a model object alive while an event about it is under way. A posted event
 * shares ownership of its object, so the sender may drop its own pointer at once, and the object
 * dies with the last copy of the event. The tests watch this through weak pointers, which observe
 * the lifetime without extending it. Handling is triggered by hand with ProcessPendingEvents, so
 * the states before and after can be told apart.
 */
#include "GuiSupport.h"

#include "app/Events.h"

#include "model/Building.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Regains the building of a deleted event the way the main window does.
class DeletedReceiver : public wxEvtHandler {
public:
    DeletedReceiver() { Bind(EVT_BUILDING_DELETED, &DeletedReceiver::onDeleted, this); }

    void onDeleted(wxCommandEvent& event)
    {
        // The event hands out a plain pointer. shared_from_this turns it back into an owner, which
        // works only while some shared pointer still holds the building, here the one in the
        // event.
        auto building = eventObject<bg::Building>(event)->shared_from_this();
        // The name is copied out because the building may be gone once the event is finished.
        names.push_back(building->name);
    }

    std::vector<std::string> names;
};

TEST(ObjectEvents, DeletedObjectLivesUntilItsEventWasHandled)
{
    DeletedReceiver receiver;
    auto building = std::make_shared<bg::Building>("Gone");
    std::weak_ptr<bg::Building> watch = building;

    postObjectEvent(&receiver, EVT_BUILDING_DELETED, building);
    building.reset(); // the project let go of it
    // At this point the queued event is the only owner left.
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(receiver.names.empty()) << "handled inside the post";

    receiver.ProcessPendingEvents();
    EXPECT_EQ(receiver.names, std::vector<std::string>{"Gone"});
    EXPECT_TRUE(watch.expired());
}

TEST(ObjectEvents, CopiesOfAnEventShareTheObject)
{
    auto building = std::make_shared<bg::Building>("Shared");
    std::weak_ptr<bg::Building> watch = building;
    // The event is created on the heap so that the original can be deleted while its clone lives
    // on.
    auto* event = new ModelObjectEvent(EVT_BUILDING_DELETED, building);
    building.reset();
    std::unique_ptr<wxEvent> copy(event->Clone());
    delete event;
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(static_cast<wxCommandEvent&>(*copy).GetClientData(), watch.lock().get());
    copy.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(ObjectEvents, PostToNoTargetIsDropped)
{
    auto building = std::make_shared<bg::Building>("Nowhere");
    postObjectEvent(nullptr, EVT_BUILDING_DELETED, building);
    postEvent(nullptr, EVT_PROJECT_CHANGED);
    // A count of one shows that neither the dropped event nor a queue kept a share of the
    // building.
    EXPECT_EQ(building.use_count(), 1);
}

} // namespace
