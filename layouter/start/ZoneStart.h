#pragma once

#include "layouter/ModelSupport.h"
#include "layouter/start/CopyCompletion.h"
#include "layouter/start/StartLayout.h"

#include <scip/scip.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace bg {
class Requirement;
}

// A start for large fixed-floor programmes, built by hierarchy: zones first,
// then the rooms inside each zone. A zone is a corridor and the rooms it
// serves; on each level the corridors lie in one band across the floor,
// chained west to east in the order of their doors, each as long as its
// zone is wide (within the corridor's own limits), and each zone's rooms in
// a row south and a row north of its corridor, partners of a door between
// rooms side by side. The packing (StartLayout.h) runs one corridor across
// the whole floor and fails where corridors are short and chained; the
// search alone finds no layout for 16 rooms and more in most such
// programmes.
//
// The zones' rectangles come from the rooms' target areas, so their sides
// may lie outside the rooms' limits. What they fix is the arrangement: which
// room lies west, east, south or north of which, and which wall each door
// goes through. With exactly those binaries fixed, a copy of the problem
// (CopyCompletion.h) finds the rooms' sizes and places within the
// arrangement, where there are some, within a few hundredths of a second
// or proves there are none; a few variants of the arrangement are tried.
namespace startlayout {

struct ZonePlan {
    // One rectangle per requirement, in index order; empty when the
    // programme has no corridor with doors on some level, a room on any
    // floor, or a level without a floor.
    std::vector<PackedRoom> rooms;
    // Per requirement: 0 the row south of the corridors, 1 the corridors'
    // band, 2 the row north of them, 3 a column of rooms without doors
    // beyond the zones. Rooms of different bands are separated north-south,
    // rooms of one band west-east; a room of a column from every other the
    // way their rectangles lie furthest apart.
    std::vector<int> bands;
};

// Where the rooms without doors go: `none` into the zones' rows (the first
// or last zone's, or the one with the least area, by the variant); `east`
// into columns of the whole depth east of the zones and in the floor's arms
// beyond its box, the zones from the floor's west end (so a stair keeps its
// place on every level); `split` so west and east by their areas; `behind`
// each behind one room of the rows, between it and the facade, where that
// room's least width leaves the depth (rooms with a facade wish or a door
// between them, and those no row room has the depth for, in columns east),
// and so is a room whose one door goes to a room of its row, behind that
// room, so that the rows keep only the rooms that need the corridors.
// With columns, an L-shaped floor's box is its widest part of the whole
// depth.
enum class ZoneEnds { none, east, split, behind };

// Variant 0 balances the rows by the rooms' least lengths; later variants
// (seeded by their number) put blocks in rows at random and shuffle them.
ZonePlan planZones(const std::vector<std::shared_ptr<bg::Requirement>>& requirements,
                   const modelsupport::FloorData& floors, double t, int variant = 0,
                   ZoneEnds ends = ZoneEnds::none);

// The arrangement of the plan as the fixed-floor model's binaries: for every
// pair on one level the one side binary that separates them (north-south
// across bands, west-east within one), for every room and obstacle of its
// level one side binary that holds, and every door binary. Only binaries at
// 1 are given for pairs and obstacles, so the completion may separate rooms
// in further ways; the door binaries are given both ways.
std::unordered_map<std::string, double> zoneBinaries(const std::vector<std::shared_ptr<bg::Requirement>>& requirements,
                                                     const ZonePlan& plan, const std::vector<ObstacleBox>& obstacles);

// Tries the arrangements in the completion's copy of the problem, each with
// its binaries fixed, until one has a layout or `seconds` of the copy's
// solving time are spent; `variants` arrangements at most. Up to 12 rooms
// the rows' variants 0 to 11. Above that, on one level variant 0 with the
// rooms without doors in the rows, then in columns east, then split west
// and east, then behind the rows, then the later variants with and without
// columns in turn; on several levels the rows' variants with one
// arrangement of columns east and one behind the rows after the first,
// thirteen in all. `found` is that layout, a value for every original
// variable, or empty.
SCIP_RETCODE solveZones(CopyCompletion& completion, const std::vector<std::shared_ptr<bg::Requirement>>& requirements,
                        const modelsupport::FloorData& floors, const std::vector<ObstacleBox>& obstacles, double t,
                        int variants, double seconds, std::unordered_map<SCIP_VAR*, double>& found);

} // namespace startlayout
