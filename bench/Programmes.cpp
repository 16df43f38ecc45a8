/*
 * Generates repeatable building programmes for benchmarks: a seed, a room count, a floor count and
 * a kind become a building outline, a list of requirements with doors and size ranges, and one
 * proposal. The planted kind first draws a layout that fits and then writes ranges around its
 * rooms, while the brief kind draws ranges from tables of room kinds and sizes an outline to suit.
 * Both fill a Made, which may then be transposed or mirrored before makeProgramme turns it into
 * the project. A room's position in Made::rooms serves as its requirement index, so doors and
 * planted rectangles depend on that order. The remaining functions place the planted layout into
 * the proposal, list recipes by size class and draw a proposal as SVG.
 */
#include "Programmes.h"

#include "model/BuildingParameters.h"
#include "model/Constants.h"
#include "model/Proposal.h"
#include "model/Requirement.h"
#include "support/ModelFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

namespace bench {

namespace {

using Range = bg::Requirement::Range;

// Uniform numbers from the raw generator, so that a seed gives the same
// programme whatever the standard library's distributions do.
class Dice {
public:
    explicit Dice(unsigned seed) : engine(seed) {}
    // The generator yields 32-bit values, so dividing by 2^32 gives a number from 0 up to but not
    // including 1. Each call consumes one draw, so adding, removing or reordering calls changes
    // all later numbers of a seed.
    double real(double low, double high) { return low + (high - low) * (engine() / 4294967296.0); }
    // For n of 1 or less the answer is 0 and no number is drawn, so the sequence of later draws
    // depends on n here.
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(engine() % static_cast<unsigned>(n)); }
    bool chance(double p) { return real(0.0, 1.0) < p; }

private:
    std::mt19937 engine;
};

// A requirement before it gets its index: net ranges in metres and m².
struct Brief {
    std::string name;
    std::string roomType;
    Range length, width, area, aspect;
    Range target; // net length, width
    int level = 0;
    std::string wish = "whatever";
    // A door is stored on one side only, in the list of one of its two rooms.
    std::vector<int> doors; // indices of the rooms this one has a door to
};

// The rooms of a real brief: net length and width ranges.
struct RoomKind {
    // The number of entries matters: brief() picks with below(8) from whichever table applies, so
    // both tables must keep at least eight, and further entries would not be picked until that
    // number is raised.
    const char* name;
    const char* type;
    double lmin, lmax, wmin, wmax;
};

const RoomKind houseKinds[] = {
    {"Living", "Live and eat", 4.5, 8, 3.8, 6},      {"Kitchen", "Kitchen and cleaning", 2.5, 5, 2.2, 4},
    {"Bedroom", "Bedroom", 3, 5, 2.8, 4.5},          {"Bath", "Kitchen and cleaning", 2, 3.5, 1.8, 3},
    {"Child", "Bedroom", 2.8, 4.5, 2.6, 4},          {"WC", "Kitchen and cleaning", 1.2, 2.5, 1.2, 2.2},
    {"Study", "Workroom", 2.6, 4.5, 2.4, 4},         {"Store", "Workroom", 1.5, 3, 1.2, 2.5},
};
// Office stands three times with different sizes, which makes it three times as likely as a kind
// listed once.
const RoomKind officeKinds[] = {
    {"Office", "Workroom", 3, 6, 3, 5},              {"Office", "Workroom", 2.6, 4.5, 2.4, 4},
    {"Meeting", "Workroom", 4, 7, 3.5, 5.5},         {"WC", "Kitchen and cleaning", 1.2, 2.5, 1.2, 2.2},
    {"Classroom", "Workroom", 6, 9, 5, 7.5},         {"Store", "Workroom", 1.5, 3, 1.2, 2.5},
    {"Kitchenette", "Kitchen and cleaning", 2.2, 4, 2, 3.5}, {"Office", "Workroom", 3, 5, 2.8, 4.5},
};

const Range corridorLength{2.5, 8.0};
const Range corridorWidth{1.2, 2.5};
const double corridorMaxArea = 8.0;

// The target is the middle of each range and the area range is set around the target's area.
// Living, 4.5 to 8 by 3.8 to 6, aims at 6.25 by 4.9, about 30.6 m², and so accepts about 24.5 to
// 39.8 m².
Brief briefOf(const RoomKind& kind, int level)
{
    Brief brief;
    brief.name = kind.name;
    brief.roomType = kind.type;
    brief.length = {kind.lmin, kind.lmax};
    brief.width = {kind.wmin, kind.wmax};
    brief.target = {0.5 * (kind.lmin + kind.lmax), 0.5 * (kind.wmin + kind.wmax)};
    const double area = brief.target.first * brief.target.second;
    brief.area = {0.8 * area, 1.3 * area};
    brief.aspect = {0.4, 2.5};
    brief.level = level;
    return brief;
}

// Corridors share fixed ranges, and only the target differs. Callers must choose a length and
// width whose product stays within 3 and corridorMaxArea; both generators do so by dividing an
// area just under that limit by the width.
Brief corridorBrief(int level, double length, double width)
{
    Brief brief;
    brief.name = "Corridor";
    brief.roomType = "Corridor";
    brief.length = corridorLength;
    brief.width = corridorWidth;
    brief.target = {length, width};
    brief.area = {3.0, corridorMaxArea};
    brief.aspect = {0.1, 10.0};
    brief.level = level;
    return brief;
}

// Ranges written around a planted net size, as an architect's brief would
// put them around the room drawn in a sketch.
Brief plantedBrief(Dice& dice, const std::string& name, const std::string& type, double a, double b, int level)
{
    const double t = getBuildingParameters().innerWallStrength;
    Brief brief;
    brief.name = name;
    brief.roomType = type;
    // The lower factor stays below 1 and the upper above 1, so the planted size itself satisfies
    // the range. The 1 m floor keeps the lower bound from dropping too far for small rooms.
    brief.length = {std::max(1.0, a * dice.real(0.75, 0.95)), a * dice.real(1.05, 1.35)};
    brief.width = {std::max(1.0, b * dice.real(0.75, 0.95)), b * dice.real(1.05, 1.35)};
    // The target is moved up to 8% off the planted size, so that it does not give the solution
    // away exactly; the clamp is needed because a range may end only 5% from that size.
    brief.target = {std::clamp(a * dice.real(0.92, 1.08), brief.length.first, brief.length.second),
                    std::clamp(b * dice.real(0.92, 1.08), brief.width.first, brief.width.second)};
    brief.area = {a * b * dice.real(0.75, 0.92), a * b * dice.real(1.08, 1.35)};
    // Adding the wall to both sides pulls the ratio towards 1: 4 by 2 with a wall of 0.1 is 2.0
    // net but about 1.95 gross. Spanning the smaller and the larger of the two lets the planted
    // room pass whichever way the ratio is measured.
    const double net = a / b, gross = (a + t) / (b + t);
    brief.aspect = {std::min(net, gross) * dice.real(0.6, 0.85), std::max(net, gross) * dice.real(1.2, 1.6)};
    brief.level = level;
    return brief;
}

// A name and type for a planted room of this net area.
std::pair<std::string, std::string> plantedKind(Dice& dice, double area, bool office)
{
    // Name and type come from two separate draws, so they vary independently of each other here.
    if (area < 4.0)
        return {dice.chance(0.6) ? "WC" : "Store", dice.chance(0.6) ? "Kitchen and cleaning" : "Workroom"};
    if (area < 8.0)
        return dice.chance(0.5) ? std::pair<std::string, std::string>{"Bath", "Kitchen and cleaning"}
                                : std::pair<std::string, std::string>{office ? "Copy" : "Store", "Workroom"};
    if (area < 13.0) {
        const int pick = dice.below(3);
        if (pick == 0)
            return {"Kitchen", "Kitchen and cleaning"};
        return office ? std::pair<std::string, std::string>{"Office", "Workroom"}
                      : std::pair<std::string, std::string>{pick == 1 ? "Bedroom" : "Study",
                                                            pick == 1 ? "Bedroom" : "Workroom"};
    }
    if (area < 20.0)
        return office ? std::pair<std::string, std::string>{"Office", "Workroom"}
                      : std::pair<std::string, std::string>{"Bedroom", "Bedroom"};
    return office ? std::pair<std::string, std::string>{"Meeting", "Workroom"}
                  : std::pair<std::string, std::string>{"Living", "Live and eat"};
}

// Splits `length` into n widths of at least `least`, in random proportions.
std::vector<double> cut(Dice& dice, double length, int n, double least)
{
    // Each part gets the minimum plus a share of what is left over. For a length of 10, two parts,
    // a minimum of 3 and weights 0.5 and 1.5, the spare 4 splits into 1 and 3, giving 4 and 6. If
    // the minimums alone exceed the length, spare is 0 and the parts add up to more than the
    // length, so callers limit n or the minimum first. With n of 0 the result is empty.
    std::vector<double> weights(static_cast<std::size_t>(n));
    double sum = 0.0;
    for (double& w : weights)
        sum += (w = dice.real(0.5, 1.6));
    const double spare = std::max(0.0, length - least * n);
    std::vector<double> widths;
    for (double w : weights)
        widths.push_back(least + spare * w / sum);
    return widths;
}

// Spreads the rooms evenly and gives the remainder to the lowest floors: 7 rooms on 2 floors
// become 4 and 3. The counts include corridors, entrance and stair.
std::vector<int> roomsPerFloor(int rooms, int floors)
{
    std::vector<int> counts;
    for (int k = 0; k < floors; ++k)
        counts.push_back(rooms / floors + (k < rooms % floors ? 1 : 0));
    return counts;
}

// What both generators hand over. The planted list stays empty for a brief, and usableArea is
// measured between the outer walls, with a cut corner taken off.
struct Made {
    std::vector<Brief> rooms;
    std::vector<PlantedRoom> planted;
    std::shared_ptr<bg::Building> building;
    double usableArea = 0.0; // per floor
};

// A slot of a row: a gross rectangle that becomes a room or stays free.
struct Slot {
    double x, y, length, width;
    bool south; // in the south row (else the north row)
    int room = -1; // index into Made::rooms; -1 free
};

// Lays out real rectangles first and derives the brief from them, so a placement is known for
// every room. All floors share the section, the corridor zones and the stair's slot; the division
// of the rows into rooms is drawn anew for each floor.
Made planted(const ProgrammeRecipe& recipe, Dice& dice)
{
    const BuildingParameters& p = getBuildingParameters();
    // Gross rectangles include half an inner wall on each side, so net is gross minus t. With an
    // outer wall of 0.3 and an inner one of 0.1 the inset is 0.25, and the net room starts at 0.25
    // + 0.05 = 0.30, exactly at the inner face of the outer wall.
    const double t = p.innerWallStrength, inset = p.outerWallStrength - t / 2, door = p.doorWidth + t;
    const std::vector<int> counts = roomsPerFloor(recipe.rooms, recipe.floors);
    const int most = *std::max_element(counts.begin(), counts.end());
    const bool office = recipe.rooms > 14;

    // The section: a south row, a band of corridors, a north row; the same on every floor.
    const double corridorNet = dice.real(1.2, 1.5), corridorGross = corridorNet + t;
    const double southDepth = dice.real(3.6, 5.8), northDepth = dice.real(3.6, 5.8);
    // A corridor's net area is held to 7.9, just under corridorMaxArea, so that its requirement
    // can be met: at a net width of 1.25 the zone may be 6.32 long, plus the wall.
    const double zoneMax = std::min(corridorLength.second, 7.9 / corridorNet) + t, zoneMin = 3.8;
    const double fillWish = dice.real(0.70, 0.95);
    const double slotWidth = dice.real(2.6, 3.5);
    // Corridors and free slots depend on each other through the floor's width: settle them in turns.
    int corridors = std::max(1, static_cast<int>(std::lround(most / 5.0)));
    double usableWidth = 0.0;
    int slots = 0;
    // Width and corridor count are computed together in each turn, so they match when the loop
    // ends even if the numbers still alternate. With most = 10, fillWish 0.8, slots 3 wide and a
    // zoneMax of 6, two corridors leave 8 rooms and 1 free slot, so a width of 13.5 and three
    // corridors; the next turn has 7 rooms and 1 free slot, so 12 and two.
    for (int turn = 0; turn < 4; ++turn) {
        const int rooms = most - corridors;
        // The fuller the floor is wished, the fewer free slots: 0.8 gives 10% extra, and from 0.88
        // upwards the term is no longer positive and none are added.
        const int free = std::max(0, static_cast<int>(std::lround(rooms * (0.88 / fillWish - 1.0))));
        slots = rooms + free;
        usableWidth = slots * slotWidth / 2.0;
        corridors = std::max(1, static_cast<int>(std::ceil(usableWidth / zoneMax)));
        if (usableWidth / corridors < zoneMin)
            usableWidth = corridors * zoneMin;
    }
    // The minimum of 85% of the average keeps the zones similar in length. A zone can still come
    // out above zoneMax, so it is cut back and the width is summed again; the building has to be
    // sized from this new sum, not from the loop's value.
    std::vector<double> zones = cut(dice, usableWidth, corridors, std::max(zoneMin, usableWidth / corridors * 0.85));
    usableWidth = 0.0;
    for (double& z : zones)
        usableWidth += (z = std::min(z, zoneMax));
    const double usableDepth = southDepth + corridorGross + northDepth;
    const bool notch = recipe.lShaped;
    // With several corridors the notch takes the whole last zone, so that corridor serves the
    // south row alone. With a single corridor it takes only part of the zone, since otherwise no
    // north row would remain.
    const double notchWidth = !notch ? 0.0 : corridors >= 2 ? zones.back() : zones.back() * dice.real(0.3, 0.45);
    const double northLength = usableWidth - notchWidth;

    Made made;
    // The outer sizes carry the inset on both sides, so the notch can be given in usable sizes:
    // subtracting it leaves the inset between the shortened north row and its outer wall as well.
    const double W = usableWidth + 2 * inset, D = usableDepth + 2 * inset;
    made.building = notch ? kovra_test::makeLShapedBuilding(W, D, notchWidth, northDepth, recipe.floors)
                          : kovra_test::makeRectBuilding(W, D, recipe.floors);
    made.usableArea = usableWidth * usableDepth - notchWidth * northDepth;
    const double x0 = inset, y0 = inset;
    const double stairWidth = recipe.floors > 1 ? dice.real(2.6, 3.4) : 0.0;
    Brief stairBrief;
    // Drawn once and reused on every floor, so the stair has the same ranges and target
    // throughout, matching its slot, which has the same position and size on each level.
    if (recipe.floors > 1)
        stairBrief = plantedBrief(dice, "Stair", "Stair", stairWidth - t, northDepth - t, 0);

    int counter = 0;
    for (int level = 0; level < recipe.floors; ++level) {
        const int rooms = counts[static_cast<std::size_t>(level)] - corridors;
        const int free = std::max(0, static_cast<int>(std::lround(rooms * (0.88 / fillWish - 1.0))));
        // Two slots at least, so that a floor with very few rooms still gets a layout.
        const int n = std::max(rooms + free, 2);
        const double total = usableWidth + northLength - stairWidth;
        const int stairs = recipe.floors > 1 ? 1 : 0;
        const double northFree = northLength - stairWidth;
        // Slots are shared in proportion to the rows' lengths. With n = 10, 9 m free in the north
        // and 12 m in the south, 10 * 9 / 21 rounds to 4 north slots, and with a stair 5 go south.
        // The cap at 1.6 m per slot guarantees that the 1.5 m minimum passed to cut() fits.
        int north = std::clamp(static_cast<int>(std::lround(n * northFree / total)), 0,
                               static_cast<int>(northFree / 1.6));
        int south = std::max(1, n - north - stairs);
        // Too many slots for the south row: free ones are given up first, but the count does not
        // fall below what the floor's rooms need, even if they get narrower than 1.6 m.
        if (south > static_cast<int>(usableWidth / 1.6))
            south = std::max(rooms - north - stairs, static_cast<int>(usableWidth / 1.6));
        const int slotsHere = south + north + stairs;
        std::vector<Slot> row;
        double x = x0;
        // The minimum falls to the even share when the row is crowded, so the widths still add up
        // to usableWidth.
        for (double w : cut(dice, usableWidth, south, std::min(1.5, usableWidth / south))) {
            row.push_back({x, y0, w, southDepth, true});
            x += w;
        }
        x = x0;
        const double northY = y0 + southDepth + corridorGross;
        // The stair goes first in the north row, directly after the south slots, so its index in
        // row equals south.
        if (recipe.floors > 1) {
            row.push_back({x, northY, stairWidth, northDepth, false});
            x += stairWidth;
        }
        for (double w : cut(dice, northFree, north, 1.5)) {
            row.push_back({x, northY, w, northDepth, false});
            x += w;
        }
        // Which slots stay free: never the stair, never the entrance.
        const std::size_t stairSlot = recipe.floors > 1 ? static_cast<std::size_t>(south) : row.size();
        std::size_t entranceSlot = row.size();
        if (level == 0) {
            // The entrance is wanted in a south slot of at most 3.6 m; if none is that narrow, any
            // south slot will do.
            std::vector<std::size_t> fitting;
            for (std::size_t s = 0; s < static_cast<std::size_t>(south); ++s)
                if (row[s].length <= 3.6)
                    fitting.push_back(s);
            entranceSlot = fitting.empty() ? static_cast<std::size_t>(dice.below(south))
                                           : fitting[static_cast<std::size_t>(dice.below(static_cast<int>(fitting.size())))];
        }
        std::vector<bool> isFree(row.size(), false);
        // Draws until the surplus slots are free, which leaves exactly as many occupied slots as
        // the floor has rooms. The guard ends the loop when the protected slots leave too few to
        // free, as can happen with one or two rooms.
        for (int f = 0, guard = 0; f < slotsHere - rooms && guard < 1000; ++guard) {
            const std::size_t s = static_cast<std::size_t>(dice.below(static_cast<int>(row.size())));
            if (s == stairSlot || s == entranceSlot || isFree[s])
                continue;
            isFree[s] = true;
            ++f;
        }
        // The floor's rooms, then its corridors.
        for (std::size_t s = 0; s < row.size(); ++s) {
            if (isFree[s])
                continue;
            Slot& slot = row[s];
            const double a = slot.length - t, b = slot.width - t;
            Brief brief;
            if (s == stairSlot) {
                brief = stairBrief;
                brief.level = level;
            } else if (s == entranceSlot) {
                brief = plantedBrief(dice, "Entrance", "Entrance", a, b, level);
            } else {
                const auto [name, type] = plantedKind(dice, a * b, office);
                // The counter runs on across floors, so numbered names do not repeat within a
                // programme.
                brief = plantedBrief(dice, name + " " + std::to_string(++counter), type, a, b, level);
            }
            slot.room = static_cast<int>(made.rooms.size());
            // The rectangle is stored gross, while the ranges were written from the net size a by
            // b.
            made.planted.push_back({slot.room, level, slot.x, slot.y, slot.length, slot.width});
            made.rooms.push_back(brief);
        }
        // The corridors take consecutive indices from here on, which lets each one name the next
        // as its neighbour before that one has been added. The chain makes all corridors of a
        // floor reachable from each other.
        const int firstCorridor = static_cast<int>(made.rooms.size());
        double cx = x0;
        for (int c = 0; c < corridors; ++c) {
            const double zone = zones[static_cast<std::size_t>(c)];
            made.planted.push_back({firstCorridor + c, level, cx, y0 + southDepth, zone, corridorGross});
            made.rooms.push_back(corridorBrief(level, zone - t, corridorNet));
            if (c + 1 < corridors)
                made.rooms.back().doors.push_back(firstCorridor + c + 1);
            cx += zone;
        }
        // Doors: to the corridor the room overlaps most, every other room to
        // its row neighbour instead where there is one; the entrance and the
        // stair always to a corridor.
        auto corridorFor = [&](const Slot& slot) {
            int best = -1;
            double most = 0.0, zx = x0;
            for (int c = 0; c < corridors; ++c) {
                const double zone = zones[static_cast<std::size_t>(c)];
                const double overlap = std::min(slot.x + slot.length, zx + zone) - std::max(slot.x, zx);
                if (overlap > most) {
                    most = overlap;
                    best = firstCorridor + c;
                }
                zx += zone;
            }
            // The shared wall must hold the door, an inner wall's thickness and 5 cm to spare;
            // with less the room counts as having no corridor.
            return most >= door + 0.05 ? best : -1;
        };
        int turn = 0;
        for (std::size_t s = 0; s < row.size(); ++s) {
            const Slot& slot = row[s];
            if (slot.room < 0)
                continue;
            const int corridor = corridorFor(slot);
            const bool mustReachCorridor = s == stairSlot || s == entranceSlot;
            // The south test matters where the rows meet in the list: without a stair, the first
            // north slot follows the last south slot, though the two are not side by side.
            const Slot* neighbour = s > 0 && row[s - 1].room >= 0 && row[s - 1].south == slot.south ? &row[s - 1] : nullptr;
            // turn advances only when a room could go either way, because the conditions before it
            // end the evaluation. Of those rooms the first goes to the corridor, the second to its
            // neighbour and so on; a room without a corridor goes to its neighbour and does not
            // disturb the alternation.
            const bool toNeighbour = neighbour && !mustReachCorridor && s - 1 != stairSlot &&
                                     (corridor < 0 || turn++ % 2 == 1);
            if (toNeighbour)
                made.rooms[static_cast<std::size_t>(neighbour->room)].doors.push_back(slot.room);
            else if (corridor >= 0)
                made.rooms[static_cast<std::size_t>(corridor)].doors.push_back(slot.room);
        }
        // One or two facade wishes the planted layout keeps: the south row
        // faces south, a room at the east end of a row whose wall runs the
        // row's whole depth faces east.
        std::vector<std::pair<int, const char*>> candidates;
        for (std::size_t s = 0; s < row.size(); ++s) {
            const Slot& slot = row[s];
            if (slot.room < 0 || s == stairSlot || s == entranceSlot)
                continue;
            if (slot.south)
                candidates.push_back({slot.room, "south"});
            // The edge is a sum of random widths, hence the tolerance. In a notched building the
            // north row ends at the notch instead, so it offers no east candidate.
            if (std::fabs(slot.x + slot.length - (x0 + usableWidth)) < 1e-9 && (slot.south || !notch))
                candidates.push_back({slot.room, "east"});
        }
        const int wishes = 1 + dice.below(2);
        for (int k = 0; k < wishes && !candidates.empty(); ++k) {
            const std::size_t pick = static_cast<std::size_t>(dice.below(static_cast<int>(candidates.size())));
            made.rooms[static_cast<std::size_t>(candidates[pick].first)].wish = candidates[pick].second;
            const int room = candidates[pick].first;
            // The south-east corner room is listed twice, once for each side. Removing all its
            // entries keeps the second wish from overwriting the first.
            candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                            [&](const auto& c) { return c.first == room; }),
                             candidates.end());
        }
    }
    return made;
}

// Draws the rooms without a layout, so nothing here shows that they fit together; only the area is
// balanced. The outline comes last because it depends on the fullest floor.
Made brief(const ProgrammeRecipe& recipe, Dice& dice)
{
    const BuildingParameters& p = getBuildingParameters();
    const double inset = p.outerWallStrength - p.innerWallStrength / 2;
    const std::vector<int> counts = roomsPerFloor(recipe.rooms, recipe.floors);
    const bool office = recipe.rooms > 14;
    const RoomKind* kinds = office ? officeKinds : houseKinds;
    const double fillWish = dice.real(0.70, 0.95);
    Made made;
    Brief stair = briefOf({"Stair", "Stair", 2.4, 3.5, 2.2, 3.2}, 0);
    double largest = 0.0;
    for (int level = 0; level < recipe.floors; ++level) {
        const int count = counts[static_cast<std::size_t>(level)];
        // About one room in five is a corridor, and at least one per floor: 8 rooms give 2
        // corridors and 6 others, from which entrance and stair are then deducted.
        const int corridors = std::max(1, static_cast<int>(std::lround(count / 5.0)));
        const int first = static_cast<int>(made.rooms.size());
        int others = count - corridors;
        if (level == 0) {
            made.rooms.push_back(briefOf({"Entrance", "Entrance", 1.8, 3.5, 1.5, 3}, level));
            --others;
        }
        if (recipe.floors > 1) {
            made.rooms.push_back(stair);
            made.rooms.back().level = level;
            --others;
        }
        for (int r = 0; r < others; ++r) {
            Brief room = briefOf(kinds[dice.below(8)], level);
            room.name += " " + std::to_string(made.rooms.size() + 1);
            made.rooms.push_back(room);
        }
        const int firstCorridor = static_cast<int>(made.rooms.size());
        for (int c = 0; c < corridors; ++c) {
            const double width = dice.real(1.2, 1.6);
            // The target area stays at 7.5 m² or less, inside the corridor's range: a width of 1.5
            // gives a length of 5.
            made.rooms.push_back(corridorBrief(level, std::min(7.0, 7.5 / width), width));
            if (c + 1 < corridors)
                made.rooms.back().doors.push_back(firstCorridor + c + 1);
        }
        // Every other room has a door to one corridor, in turn; the entrance
        // and the stair to the first; now and then a room to the one before.
        int turn = 0;
        // Rooms at an even offset go round the corridors; those at an odd offset get a door to the
        // room before them with a chance of 35%, unless that is the stair, and otherwise none.
        // Only door lists grow in this loop, so the reference to roomType stays valid; adding to
        // made.rooms here would break it.
        for (int r = first; r < firstCorridor; ++r) {
            const std::string& type = made.rooms[static_cast<std::size_t>(r)].roomType;
            if (type == "Entrance" || type == "Stair")
                made.rooms[static_cast<std::size_t>(firstCorridor)].doors.push_back(r);
            else if ((r - first) % 2 == 0)
                made.rooms[static_cast<std::size_t>(firstCorridor + turn++ % corridors)].doors.push_back(r);
            else if (r > first && dice.chance(0.35) && made.rooms[static_cast<std::size_t>(r - 1)].roomType != "Stair")
                made.rooms[static_cast<std::size_t>(r - 1)].doors.push_back(r);
        }
        // One or two rooms wish the south or east facade.
        const int wishes = 1 + dice.below(2);
        for (int k = 0; k < wishes; ++k) {
            // The offset skips the entrance and the stair, which stand first on their floors. If
            // no other rooms exist it lands on the first corridor, which is why the type is
            // checked. Both draws may hit the same room, and then the later wish stands.
            Brief& room = made.rooms[static_cast<std::size_t>(first + (level == 0 ? 1 : 0) + (recipe.floors > 1 ? 1 : 0) +
                                                              dice.below(std::max(1, others)))];
            if (room.roomType != "Corridor")
                room.wish = dice.chance(0.5) ? "south" : "east";
        }
        double area = 0.0;
        for (int r = first; r < static_cast<int>(made.rooms.size()); ++r)
            area += made.rooms[static_cast<std::size_t>(r)].target.first * made.rooms[static_cast<std::size_t>(r)].target.second;
        // All floors get the same outline, so the fullest one sets the size: 60 m² of rooms at a
        // fill of 0.8 need 75 m². Emptier floors end up below the wished fill.
        largest = std::max(largest, area);
    }
    // Two rows of rooms about a band of corridors, or an L of the same area.
    made.usableArea = largest / fillWish;
    // When the clamp takes effect the width makes up the difference, so the usable area is kept.
    const double depth = std::clamp(std::sqrt(made.usableArea) * dice.real(0.75, 1.0), 7.0, 12.5);
    if (recipe.lShaped) {
        const double cutDepth = depth * dice.real(0.35, 0.45);
        const double cutShare = dice.real(0.25, 0.4);
        // width * depth - cutShare * width * cutDepth = the usable area
        const double width = made.usableArea / (depth - cutShare * cutDepth);
        made.building = kovra_test::makeLShapedBuilding(width + 2 * inset, depth + 2 * inset, cutShare * width,
                                                        cutDepth, recipe.floors);
    } else {
        made.building = kovra_test::makeRectBuilding(made.usableArea / depth + 2 * inset, depth + 2 * inset, recipe.floors);
    }
    return made;
}

// A planted recipe with 8 rooms, 1 floor, seed 3, an L shape and mirror 2 becomes p08-1-003Lm2.
// The last two parts are left out for a rectangle and for mirror 0.
std::string programmeId(const ProgrammeRecipe& recipe)
{
    char text[48];
    std::snprintf(text, sizeof text, "%c%02d-%d-%03u", recipe.kind == ProgrammeKind::Planted ? 'p' : 'b', recipe.rooms,
                  recipe.floors, recipe.seed);
    return text + std::string(recipe.lShaped ? "L" : "") + (recipe.mirror ? "m" + std::to_string(recipe.mirror) : "");
}

// The facade word seen in the mirror; transposed, x for y, east and north
// trade places, and south and west.
std::string mirroredWish(const std::string& wish, bool transposed, bool eastWest, bool southNorth)
{
    std::string result = wish;
    // Exchanges one word for its opposite. The else keeps a word just replaced from being turned
    // back, and a wish with neither word, such as whatever, passes unchanged.
    auto swap = [&](const std::string& a, const std::string& b) {
        if (const std::size_t at = result.find(a); at != std::string::npos)
            result.replace(at, a.size(), b);
        else if (const std::size_t other = result.find(b); other != std::string::npos)
            result.replace(other, b.size(), a);
    };
    // The order must match that of mirror(): south, transposed and then mirrored east to west,
    // becomes west and then east.
    if (transposed) {
        swap("east", "north");
        swap("south", "west");
    }
    if (eastWest)
        swap("east", "west");
    if (southNorth)
        swap("south", "north");
    return result;
}

// Transposed first (x for y: the floor's width becomes its depth, each
// room's length its width), then mirrored.
void mirror(Made& made, bool transposed, bool eastWest, bool southNorth)
{
    if (transposed) {
        for (const auto& floor : made.building->getFloors()) {
            std::vector<Vec2> contour = floor->getContour();
            for (Vec2& v : contour)
                std::swap(v.x, v.y);
            // Exchanging x and y is itself a reflection and reverses the outline's direction;
            // going through the points backwards restores it.
            std::reverse(contour.begin(), contour.end());
            floor->setContour(contour);
        }
        for (Brief& room : made.rooms) {
            std::swap(room.length, room.width);
            std::swap(room.target.first, room.target.second);
            // The ratio turns over, so the bounds change places as well: 0.8 to 1.6 becomes 0.625
            // to 1.25.
            room.aspect = {1.0 / room.aspect.second, 1.0 / room.aspect.first};
        }
        for (PlantedRoom& room : made.planted) {
            std::swap(room.x, room.y);
            std::swap(room.length, room.width);
        }
    }
    // Measured after the transposition, when width and depth have already traded places, and over
    // all floors, so that every level is reflected about the same axis and the stairs stay above
    // each other.
    double width = 0.0, depth = 0.0;
    for (const auto& floor : made.building->getFloors())
        for (const Vec2& v : floor->getContour()) {
            width = std::max(width, v.x);
            depth = std::max(depth, v.y);
        }
    for (const auto& floor : made.building->getFloors()) {
        std::vector<Vec2> contour = floor->getContour();
        for (Vec2& v : contour) {
            v.x = eastWest ? width - v.x : v.x;
            v.y = southNorth ? depth - v.y : v.y;
        }
        // One mirror turns the outline clockwise.
        if (eastWest != southNorth)
            std::reverse(contour.begin(), contour.end());
        floor->setContour(contour);
    }
    for (Brief& room : made.rooms)
        room.wish = mirroredWish(room.wish, transposed, eastWest, southNorth);
    for (PlantedRoom& room : made.planted) {
        // A room is stored by its lowest corner, and the mirror makes the far edge the near one.
        // In a width of 12, a room at 1 with length 3 moves to 8, covering 8 to 11 instead of 1 to
        // 4.
        room.x = eastWest ? width - room.x - room.length : room.x;
        room.y = southNorth ? depth - room.y - room.width : room.y;
    }
}

} // namespace

Programme makeProgramme(const ProgrammeRecipe& recipe)
{
    // The mirror is left out of the seed on purpose of comparison: recipes that differ only in it
    // draw the same rooms, and the reflection itself uses no dice.
    Dice dice(recipe.seed * 7919u + static_cast<unsigned>(recipe.rooms) * 31u + static_cast<unsigned>(recipe.floors));
    Made made = recipe.kind == ProgrammeKind::Planted ? planted(recipe, dice) : brief(recipe, dice);
    // Bit 1 mirrors east to west, bit 2 south to north and bit 4 transposes first, so 5 means
    // transposed and then mirrored east to west.
    if (recipe.mirror != 0)
        mirror(made, (recipe.mirror & 4) != 0, (recipe.mirror & 1) != 0, (recipe.mirror & 2) != 0);
    std::vector<std::shared_ptr<bg::Requirement>> requirements;
    double netArea = 0.0;
    for (std::size_t i = 0; i < made.rooms.size(); ++i) {
        const Brief& b = made.rooms[i];
        std::vector<int> adjacency = b.doors;
        // Every list ends with -1, so it is not empty even for a room that holds no doors.
        adjacency.push_back(-1);
        // Length and width targets vary separately, so their product can leave the area range:
        // 1.08 * 1.08 is about 1.17 times the planted area, while the range may end at 1.08.
        const double area = std::clamp(b.target.first * b.target.second, b.area.first, b.area.second);
        netArea += area;
        requirements.push_back(std::make_shared<bg::Requirement>(
            static_cast<int>(i), b.name, adjacency, area, b.roomType, b.target, b.length, b.width, b.aspect,
            Vec2(bg::noExpectedPosition, bg::noExpectedPosition), b.level, std::vector<std::string>{b.wish}, b.area, 0));
    }
    Programme programme;
    programme.recipe = recipe;
    programme.id = programmeId(recipe);
    programme.planted = made.planted;
    // The share of the usable area on all floors that the wished net areas take up. For a brief on
    // one floor this comes back to the fillWish it was sized with.
    programme.fill = netArea / (made.usableArea * recipe.floors);
    made.building->name = "Programme " + programme.id;
    auto set = kovra_test::makeRequirementSet(requirements, "Programme " + programme.id);
    programme.project = std::make_shared<bg::Project>("Programme " + programme.id);
    programme.project->addBuilding(made.building);
    programme.project->addRequirementSet(set);
    programme.project->proposals.push_back(kovra_test::makeProposal(made.building, set, "Programme"));
    return programme;
}

// Puts the known layout into the programme's first proposal, using gross corners and sizes. It
// relies on getRooms() following the order of the requirements; an index beyond the list throws.
// For a brief the planted list is empty and nothing is placed.
void placePlanted(const Programme& programme)
{
    const std::shared_ptr<bg::Proposal>& proposal = programme.project->proposals.front();
    const std::vector<std::shared_ptr<bg::Room>> rooms = proposal->getRooms();
    for (const PlantedRoom& room : programme.planted)
        kovra_test::placeRoom(proposal, rooms.at(static_cast<std::size_t>(room.requirement)), Vec2(room.x, room.y),
                              Vec2(room.length, room.width), room.level);
}

const std::vector<ProgrammeClass>& programmeClasses()
{
    static const std::vector<ProgrammeClass> all = {
        {"6-12/1", 6, 12, 1},  {"6-12/2", 6, 12, 2},  {"16-24/1", 16, 24, 1},
        {"16-24/2", 16, 24, 2}, {"30-40/1", 30, 40, 1}, {"30-40/2", 30, 40, 2},
    };
    return all;
}

std::vector<ProgrammeRecipe> classProgrammes(const ProgrammeClass& programmeClass, int count, unsigned base)
{
    std::vector<ProgrammeRecipe> recipes;
    const int span = programmeClass.maxRooms - programmeClass.minRooms + 1;
    for (int k = 0; k < count; ++k) {
        ProgrammeRecipe recipe;
        recipe.seed = base + static_cast<unsigned>(k);
        // Steps of 5 through the class's range visit every room count before repeating, because 5
        // shares no factor with the spans 7, 9 and 11 of the classes above. For 6 to 12 rooms and
        // base 1 the counts run 7, 12, 10 and so on.
        recipe.rooms = programmeClass.minRooms + (k * 5 + static_cast<int>(base)) % span;
        recipe.floors = programmeClass.floors;
        // Every third recipe of a multi-storey class gets a third floor, provided that leaves at
        // least six rooms per floor, so a recipe's floors may differ from its class's.
        if (recipe.floors > 1 && recipe.rooms >= 18 && k % 3 == 2)
            recipe.floors = 3;
        // Every fourth recipe is an L. Those have an odd k and are therefore briefs, so the
        // planted recipes made here are all rectangles.
        recipe.lShaped = k % 4 == 3;
        recipe.kind = k % 2 == 0 ? ProgrammeKind::Planted : ProgrammeKind::Brief;
        recipes.push_back(recipe);
    }
    return recipes;
}

std::string planSvg(const bg::Proposal& proposal)
{
    // The gap is in plan units like the coordinates, and scale turns both into pixels. All levels
    // use the largest width and depth, so they line up side by side.
    const double scale = 24.0, gap = 2.0;
    double width = 0.0, depth = 0.0;
    int levels = 0;
    for (const auto& floor : proposal.building->getFloors()) {
        for (const Vec2& v : floor->contour) {
            width = std::max(width, v.x);
            depth = std::max(depth, v.y);
        }
        levels = std::max(levels, floor->level + 1);
    }
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << scale * (levels * (width + gap) + gap)
        << "\" height=\"" << scale * (depth + 2 * gap) << "\" font-family=\"sans-serif\" font-size=\"9\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    // y grows north in the plan, south on the screen.
    auto px = [&](int level, double x) { return scale * (gap + level * (width + gap) + x); };
    auto py = [&](double y) { return scale * (gap + depth - y); };
    for (const auto& floor : proposal.building->getFloors()) {
        svg << "<polygon fill=\"#eee\" stroke=\"black\" stroke-width=\"2\" points=\"";
        for (const Vec2& v : floor->contour)
            svg << px(floor->level, v.x) << "," << py(v.y) << " ";
        svg << "\"/>\n<text x=\"" << px(floor->level, 0) << "\" y=\"" << py(depth) - 8 << "\">level " << floor->level
            << "</text>\n";
    }
    for (const auto& room : proposal.getRooms()) {
        // Rooms without a level or a size have no rectangle to draw and are left out.
        if (room->level == bg::notPlaced || room->size.x <= 0.0)
            continue;
        const auto requirement = room->getRequirement();
        const std::string type = requirement ? requirement->getRoomType() : "";
        const char* fill = type == "Corridor" ? "#c8d8f0" : type == "Stair" ? "#f0d0a0" : type == "Entrance" ? "#d0f0c0" : "#ffffff";
        // SVG places a rectangle by its top left corner, which is the room's north edge. At a
        // depth of 10, a room from y = 3 to 7 starts at 24 * (2 + 10 - 7) = 120 and is 96 high.
        svg << "<rect x=\"" << px(room->level, room->position.x) << "\" y=\"" << py(room->position.y + room->size.y)
            << "\" width=\"" << scale * room->size.x << "\" height=\"" << scale * room->size.y << "\" fill=\"" << fill
            << "\" stroke=\"#333\"/>\n<text x=\"" << px(room->level, room->position.x) + 3 << "\" y=\""
            << py(room->position.y + room->size.y) + 11 << "\">" << room->getName() << "</text>\n";
        // Only the first wish is shown, in red under the name, and whatever counts as no wish.
        if (requirement && requirement->getBoundaries().size() > 0 && requirement->getBoundaries()[0] != "whatever")
            svg << "<text x=\"" << px(room->level, room->position.x) + 3 << "\" y=\""
                << py(room->position.y + room->size.y) + 22 << "\" fill=\"#a00\">" << requirement->getBoundaries()[0]
                << "</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

} // namespace bench
