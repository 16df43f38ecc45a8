#pragma once

// A test's own look at a search under way: calls an action at every event
// of the given types, as the window's "Stop" might come from another thread
// at that moment.

#include <objscip/objscip.h>
#include <scip/scip.h>

#include <functional>
#include <utility>

namespace kovra_test {

class EventAction : public scip::ObjEventhdlr {
public:
    EventAction(SCIP* scip, const char* name, SCIP_EVENTTYPE types_, std::function<void(SCIP*)> action_)
        : scip::ObjEventhdlr(scip, name, "a test's action at a search event"), types(types_),
          action(std::move(action_))
    {
    }
    SCIP_DECL_EVENTINIT(scip_init) override { return SCIPcatchEvent(scip, types, eventhdlr, nullptr, nullptr); }
    SCIP_DECL_EVENTEXIT(scip_exit) override { return SCIPdropEvent(scip, types, eventhdlr, nullptr, -1); }
    SCIP_DECL_EVENTEXEC(scip_exec) override
    {
        action(scip);
        return SCIP_OKAY;
    }

private:
    SCIP_EVENTTYPE types;
    std::function<void(SCIP*)> action;
};

} // namespace kovra_test
