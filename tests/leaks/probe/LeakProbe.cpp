// A program that loses objects on purpose, for the leak checks' own tests
// (tests/leaks/LeakReportTest.cpp): run under AddressSanitizer with the
// tests' options and suppressions, each of its cases must end in a leak
// report that names the lost object's allocation.
//
//     leak_probe glib-table          a project object held only by a GLib hash table
//     leak_probe layouter            an optimiser with its solver model, lost in a thread
//     leak_probe layouter-checked    the same lost in the main thread, then the
//                                    test programs' own check (support/LeakCheck.h)
//
// The first two lose their objects in a thread of their own, so that nothing
// the main thread keeps (its stack and registers are roots of the leak
// check) can point to them.

#include "layouter/Layouter.h"
#include "model/Requirement.h"
#include "support/LeakCheck.h"
#include "support/ModelFixtures.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// GLib's headers are not installed where the tests build, so its functions
// are looked up by name; the library is the one the window loads.
using HashTableNew = void* (*)(void* hashFunction, void* equalFunction);
using HashTableInsert = int (*)(void* table, void* key, void* value);

// A hash table of GLib, allocated inside GLib as wxWidgets' data in GTK is,
// holds the only pointer to a requirement set; then the table is lost.
__attribute__((noinline)) void loseRequirementSetUnderGlibTable()
{
    void* glib = dlopen("libglib-2.0.so.0", RTLD_NOW);
    if (glib == nullptr) {
        std::fprintf(stderr, "cannot load GLib: %s\n", dlerror());
        std::exit(2);
    }
    auto tableNew = reinterpret_cast<HashTableNew>(dlsym(glib, "g_hash_table_new"));
    auto tableInsert = reinterpret_cast<HashTableInsert>(dlsym(glib, "g_hash_table_insert"));
    if (tableNew == nullptr || tableInsert == nullptr) {
        std::fprintf(stderr, "GLib lacks its hash table\n");
        std::exit(2);
    }
    void* table = tableNew(nullptr, nullptr);
    static int key;
    tableInsert(table, &key, new bg::RequirementSet("Held by GLib only"));
}

// An optimiser whose model is built, and nothing that points to it.
__attribute__((noinline)) void loseLayouterWithModel()
{
    using namespace kovra_test;
    auto proposal = makeProposal(makeRectBuilding(10, 8),
                                 makeRequirementSet({makeRequirement(0, "Living", 20), makeRequirement(1, "Study", 12)}));
    auto* layouter = new Layouter(proposal, 1);
    if (layouter->reset() != SCIP_OKAY) {
        std::fprintf(stderr, "the optimiser's model was not built\n");
        std::exit(2);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string probeCase = argc == 2 ? argv[1] : "";
    if (probeCase == "glib-table") {
        std::thread(loseRequirementSetUnderGlibTable).join();
    } else if (probeCase == "layouter") {
        std::thread(loseLayouterWithModel).join();
    } else if (probeCase == "layouter-checked") {
        loseLayouterWithModel();
        kovra_test::checkLeaksNow();
    } else {
        std::fprintf(stderr, "usage: leak_probe glib-table|layouter|layouter-checked\n");
        return 2;
    }
    std::puts("nothing reported");
    return 0;
}
