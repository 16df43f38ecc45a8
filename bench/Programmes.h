#pragma once

// A seeded population of programmes, varied the way architects' briefs vary:
// 6 to 40 rooms on one to three floors, rectangular and L-shaped floors,
// chained corridors of realistic size (2.5 to 8 m long, 1.2 to 2.5 m wide,
// 8 m² at most), doors to corridors and between rooms, facade wishes, an
// entrance, a stair on every floor, floors 70 to 95 % filled.
//
// Two kinds. A planted programme is cut from a layout first: each floor's
// usable box into a south row, a band of chained corridors and a north row,
// the rows into rooms and left-over space; every room's ranges are then
// written around its planted size, so the programme is known to have a
// layout (the planted one). A brief programme takes its rooms' ranges from a
// real brief (a living room 4.5-8 x 3.8-6 m, a WC 1.2-2.5 x 1.2-2.2 m) and
// sizes the floors for the fill; whether it has a layout is not known.
//
// The same seed gives the same programme on every machine.

#include "model/Project.h"

#include <memory>
#include <string>
#include <vector>

namespace bench {

enum class ProgrammeKind { Planted, Brief };

struct ProgrammeRecipe {
    unsigned seed = 1;
    int rooms = 12;  // every requirement: corridors, entrance and stairs count
    int floors = 1;  // 1 to 3
    bool lShaped = false;
    ProgrammeKind kind = ProgrammeKind::Planted;
    // Mirrored after it is made: 1 east for west, 2 north for south, 3 both
    // (the floors' missing corner, the facade wishes and the planted layout
    // with them); 4 added transposes it first, x for y, so that a floor wider
    // than deep becomes deeper than wide (with 1 or 2, a quarter turn); the
    // id then ends in "m1" to "m7".
    int mirror = 0;
};

// A room's gross rectangle in the fixed-floor model's convention (the net
// room plus one inner wall), as planted.
struct PlantedRoom {
    int requirement;
    int level;
    double x, y, length, width;
};

struct Programme {
    std::string id; // "p16-2-07": rooms, floors, seed
    ProgrammeRecipe recipe;
    std::shared_ptr<bg::Project> project; // one building, one brief, one proposal
    // The planted layout, one entry per requirement; empty for a brief.
    std::vector<PlantedRoom> planted;
    // The rooms' target net areas over the floors' usable area.
    double fill = 0.0;
};

Programme makeProgramme(const ProgrammeRecipe& recipe);

// Places the planted rooms into the proposal's rooms (as a solution would).
void placePlanted(const Programme& programme);

// The benchmark's classes: rooms per programme and floors.
struct ProgrammeClass {
    const char* id; // "6-12/1" and the like
    int minRooms, maxRooms;
    int floors; // 1, or 2 for two and more (every third programme of 18 or more rooms gets three)
};
const std::vector<ProgrammeClass>& programmeClasses();

// The class's count programmes, seeds base + 0 .. count - 1: half planted
// (even seeds), half briefs; every fourth an L-shaped floor.
std::vector<ProgrammeRecipe> classProgrammes(const ProgrammeClass& programmeClass, int count, unsigned base);

// The proposal's placed rooms as an SVG plan: the floors side by side, each
// room a rectangle with its name, corridors shaded.
std::string planSvg(const bg::Proposal& proposal);

} // namespace bench
