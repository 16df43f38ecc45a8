#include "layouter/start/SlotPlan.h"

#include "layouter/ModelStages.h"
#include "layouter/start/DifferenceSystem.h"
#include "layouter/start/RequirementReading.h"
#include "layouter/start/ThreadClock.h"
#include "layouter/start/Transposition.h"
#include "model/Constants.h"
#include "model/Requirement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>

namespace startlayout {

namespace {

// Lengths within this count as equal (metres); far below what a plan can
// tell apart, far above the rounding of a few hundred additions.
constexpr double eps = 1e-6;

// The most rooms a programme may have for its fullest plan to be mended
// (`Planner::mend`).
constexpr std::size_t mendUpTo = 24;

// A requirement as the plan needs it: gross extents (one inner wall
// included, as the model's l and w), net areas.
struct Need : RoomLimits {
    int index = 0, level = 0;
    int floor = 0; // the plan's floor of its level
    bool corridor = false, stair = false, entrance = false;
    unsigned wish = 0;
    double targetL = 0, targetW = 0;
    std::vector<int> doors; // every room it shares a door with, once
    // The last few answers of `shortestWidth`, by the greatest width it was
    // given: a placement asks for the same few dozens of times, and each
    // answer tries 25 widths.
    struct WidthAnswer {
        double top = std::numeric_limits<double>::quiet_NaN(), t = 0.0, width = 0.0;
    };
    mutable std::array<WidthAnswer, 4> shortestWidths;
    mutable std::size_t nextShortestWidth = 0;
};

// The width up to `top` at which the room needs the least length, the
// nearest to its target among equals (`shortestWidth`).
double leastLengthWidth(const Need& s, double top, double t)
{
    const double bottom = std::min(s.wmin, top);
    double best = std::nan(""), bestLength = std::numeric_limits<double>::infinity(), bestOff = 0.0;
    constexpr int steps = 24;
    for (int k = 0; k <= steps; ++k) {
        const double w = bottom + (top - bottom) * k / steps;
        double lo = 0.0, hi = 0.0;
        if (!lengthRange(s, w, t, lo, hi))
            continue;
        const double off = std::fabs(w - s.targetW);
        if (lo < bestLength - 1e-3 || (lo < bestLength + 1e-3 && off < bestOff)) {
            best = w;
            bestLength = lo;
            bestOff = off;
        }
    }
    return best;
}

// The width within the room's limits and `cap` at which it needs the least
// length, the nearest to its target among equals; NaN where no width up to
// the cap leaves it a length.
double shortestWidth(const Need& s, double cap, double t)
{
    const double top = std::min(s.wmax, cap);
    if (top < s.wmin - eps)
        return std::nan("");
    for (const Need::WidthAnswer& known : s.shortestWidths)
        if (known.top == top && known.t == t)
            return known.width;
    Need::WidthAnswer& answer = s.shortestWidths[s.nextShortestWidth];
    s.nextShortestWidth = (s.nextShortestWidth + 1) % s.shortestWidths.size();
    answer = {top, t, leastLengthWidth(s, top, t)};
    return answer.width;
}

// The width within the room's limits and `cap` at which it may be longest,
// the deepest among equals; NaN where no width up to the cap leaves it a
// length.
double longestWidth(const Need& s, double cap, double t)
{
    const double top = std::min(s.wmax, cap);
    if (top < s.wmin - eps)
        return std::nan("");
    double best = std::nan(""), bestLength = -1.0;
    constexpr int steps = 24;
    for (int k = 0; k <= steps; ++k) {
        const double w = top - (top - s.wmin) * k / steps;
        double lo = 0.0, hi = 0.0;
        if (lengthRange(s, w, t, lo, hi) && hi > bestLength + 1e-3) {
            best = w;
            bestLength = hi;
        }
    }
    return best;
}

// The first of 25 widths evenly from `first` to `last` (either way round)
// that leaves the room a length; NaN where none does.
double firstWidthWithLength(const Need& s, double first, double last, double t)
{
    constexpr int steps = 24;
    for (int k = 0; k <= steps; ++k) {
        const double w = first + (last - first) * k / steps;
        double lo = 0.0, hi = 0.0;
        if (lengthRange(s, w, t, lo, hi))
            return w;
    }
    return std::nan("");
}

// The least width from `from` up to the room's greatest and `cap` that
// leaves it a length; NaN where none does.
double shallowestWidth(const Need& s, double from, double cap, double t)
{
    const double bottom = std::max(s.wmin, from), top = std::min(s.wmax, cap);
    return top < bottom - eps ? std::nan("") : firstWidthWithLength(s, bottom, top, t);
}

// The greatest width within the room's limits and `cap` that leaves it a
// length; NaN where none does.
double deepestWidth(const Need& s, double cap, double t)
{
    const double top = std::min(s.wmax, cap);
    return top < s.wmin - eps ? std::nan("") : firstWidthWithLength(s, top, s.wmin, t);
}

using Floor = FloorFrame;

int sideSlot(unsigned side)
{
    return side == sideEast ? 0 : side == sideSouth ? 1 : side == sideWest ? 2 : 3;
}

enum class Where { none, band, front, back, column };

struct Place {
    Where where = Where::none;
    int zone = 0; // front, back: 0 south of the band, 1 north; column: 0 west, 1 east
    int slot = -1;
    double y = 0, w = 0, lo = 0, hi = 0;
    unsigned facing = 0; // the side an entrance reaches
    // A front made as deep as lets it be longest (where it found no place
    // otherwise): it may also meet a column's room it passes over or under.
    bool longest = false;
};

struct Slot {
    std::vector<int> front, back; // west to east
};

struct Column {
    std::vector<int> rooms;
};

struct LevelPlan {
    int floor = 0;
    std::vector<int> band; // west to east
    double yb = 0.0;       // the band's south side
    double cw = 0.0;       // the band's depth; 0 without one
    std::vector<Slot> slots[2];
    std::vector<Column> columns[2]; // west, east; each west to east
};

struct Plan {
    std::vector<LevelPlan> levels;
    std::vector<Place> places;
};

// The candidate placements of a room, each a copy of the plan with the room
// put in. The copies stay between rounds, so that copying a plan over one
// reuses the memory it held: a placement tries dozens of candidates, each a
// plan of a few dozen lists, and allocating them anew took a third of the
// plan's time. A plan added must not be one of the list's own.
class PlanList {
public:
    void clear() { used = 0; }
    Plan& add(const Plan& from)
    {
        if (used == plans.size())
            plans.emplace_back();
        Plan& c = plans[used++];
        c = from;
        return c;
    }
    // Takes back the plan added last (it did not hold).
    void dropLast() { --used; }
    std::size_t size() const { return used; }
    Plan& operator[](std::size_t k) { return plans[k]; }
    const Plan* begin() const { return plans.data(); }
    const Plan* end() const { return plans.data() + used; }

private:
    std::vector<Plan> plans;
    std::size_t used = 0;
};

class Planner {
public:
    // Transposed, the requirements are read x for y (a room's length its
    // width, an east wish a north one); the floors and obstacles given are
    // then already transposed.
    Planner(const std::vector<std::shared_ptr<bg::Requirement>>& requirements, const modelsupport::FloorData& data,
            const std::vector<ObstacleBox>& obstacles, double t, double doorWidth, unsigned seed, bool transposed);

    bool usable() const { return ok; }
    bool attempt(int number, std::vector<int>& failures, std::vector<PackedRoom>& rooms);
    // Mends the plan that placed the most so far: takes a few rooms out
    // about the room that found no place in it, places that room first and
    // then the others again. Where it fails, the plan it leaves that placed
    // more than any before is the one the next mending starts from.
    bool mend(std::vector<int>& failures, std::vector<PackedRoom>& rooms);
    // The rooms of the plan that placed the most so far, each where it
    // stood; empty where none holds.
    std::vector<PackedRoom> deepestRooms();
    int placedMost() const { return deepestCount; }
    // Attempts in the first round: every height and direction once.
    int roundSize() const { return static_cast<int>(setups.size()); }

private:
    double zoneBottom(const LevelPlan& lp, int zone) const
    {
        return zone == 0 ? floors[static_cast<std::size_t>(lp.floor)].y0 : lp.yb + lp.cw;
    }
    double zoneTop(const LevelPlan& lp, int zone) const
    {
        return zone == 0 ? lp.yb : floors[static_cast<std::size_t>(lp.floor)].y1;
    }
    double depth(const LevelPlan& lp, int zone) const { return zoneTop(lp, zone) - zoneBottom(lp, zone); }
    // How far a room behind the fronts stands from the band: the depth the
    // fronts beneath it may take.
    static double clearance(const LevelPlan& lp, int zone, const Place& back)
    {
        return zone == 0 ? lp.yb - back.y - back.w : back.y - lp.yb - lp.cw;
    }
    bool setPlace(Plan& plan, int i, Where where, int zone, int slot, double y, double w, unsigned facing) const;
    // Whether the room has a door to a corridor, or to its level's band
    // room where the level has no corridor.
    bool joinedToBand(const Need& s) const
    {
        const int hub = hubs[static_cast<std::size_t>(s.floor)];
        return std::any_of(s.doors.begin(), s.doors.end(),
                           [&](int d) { return needs[static_cast<std::size_t>(d)].corridor || hub == d; });
    }

    bool build(const Plan& plan);
    bool door(const Plan& plan, int a, int b);
    bool facades(const Plan& plan, int i);
    double evaluate(const Plan& plan);

    void candidates(const Plan& plan, int i, PlanList& out) const;
    // Of the placements of room i in `all`, the best that hold, as options
    // gives them.
    std::vector<Plan> bestOf(PlanList& all, int i, double temperature);
    // With `longest`, only the fronts of a room bound to the west or east
    // facade as deep as lets it be longest, tried where it has no other
    // place (options).
    void frontCandidates(const Plan& plan, int i, PlanList& out, bool longest = false) const;
    void backCandidates(const Plan& plan, int i, PlanList& out) const;
    // `which` other than the usual places, each tried where a room has no
    // other place (options): only the places from the line of a missing
    // corner's side, or only those beside the band's end as deep as lets
    // the room be longest.
    enum class ColumnPlaces { usual, cornerLines, longestAtBandEnd };
    void columnCandidates(const Plan& plan, int i, PlanList& out, ColumnPlaces which = ColumnPlaces::usual) const;
    // The plan with the stairs added, each way that holds, best first; the
    // plan itself where there are no stairs to join.
    std::vector<Plan> stairOptions(const Plan& plan, std::vector<int>& failures);
    // The best placements of room i, at most `branching`, best first;
    // only those that leave each room it has a door to and that is still
    // to come some place of its own.
    std::vector<Plan> options(const Plan& plan, int i, double temperature);
    bool partnersFit(const Plan& plan, int i);
    // Places the rooms of `sequence` from `next` on, depth first, trying the
    // next best placement of a room when the rooms after it find none, for
    // at most `budget` placements. Where it fails, `culprit` names the room
    // whose next placement to try first (-1: the room just before), and the
    // rooms placed after that one give up their other placements.
    bool search(Plan& plan, const std::vector<int>& sequence, std::size_t next, int& budget, std::vector<int>& failures,
                double temperature, int& culprit);
    // Of room i's door partners, the one placed last before position
    // `next` of the sequence; -1 where none was placed by the search. Where
    // the room found no place in `plan`, also the corridors beyond the band
    // that stand at a band corridor it needs.
    int latestPartner(int i, std::size_t next, const Plan* plan = nullptr) const;
    std::vector<int> order(const Plan& plan, const std::vector<int>& failures);
    bool startPlan(Plan& plan, int number);
    // Whether every corridor of `band` may be `depth` deep.
    bool bandMayBeDeep(const std::vector<int>& band, double depth) const
    {
        return std::all_of(band.begin(), band.end(), [&](int c) {
            double lo = 0.0, hi = 0.0;
            return lengthRange(needs[static_cast<std::size_t>(c)], depth, t, lo, hi);
        });
    }
    // The rectangles of a plan that holds: rooms of the rows as deep as
    // their targets where the plan allows, then from the west each room
    // where it can start first and as long as its target where it can.
    std::vector<PackedRoom> rectangles(Plan plan);

    std::vector<Need> needs;
    std::vector<Floor> floors;
    std::map<int, int> floorOfLevel;
    std::vector<std::vector<int>> corridorChains; // per floor, in the order of their doors
    std::vector<int> hubs;                        // per floor: its band room where it has no corridor, else -1
    std::vector<double> bandDepths;               // per floor
    std::vector<double> bandHeights;              // the band's south sides tried
    // Which part of each floor's chain the band holds: all of it, or the
    // corridors up to or from one that serves a room wishing the west or
    // east facade (or a room joined to one that does), or a room wishing the
    // south or north facade joined to one deeper than it, so that the band
    // can end there, or from any corridor between two ends that both serve such
    // rooms (or where two rooms at the band wish one facade with depths that
    // no one row gives both); the corridors beyond then stand in the rows like
    // rooms, each beside the one before.
    struct BandPart {
        int floor = -1; // -1: every floor's whole chain
        std::size_t first = 0, last = 0;
    };
    std::vector<BandPart> bandParts;
    // The attempts' settings in their first round: each band part at each
    // height, the chain one way and the other.
    struct Setup {
        std::size_t part = 0;
        double yb = 0.0;
        bool reversed = false;
        // With stairs on several levels: 0 the band at yb on every level;
        // 1 on the levels above the first it lies a stair's depth and its
        // own higher, the stair north of the first level's band and south
        // of the others'; -1 the other way round.
        int stairStep = 0;
        // Each level's band deepened towards a facade that a room joined
        // to it wishes, until that room can reach the facade across its row.
        bool deepened = false;
        // With stairs on several levels and a strip beside a missing corner
        // as deep as a stair and a corridor may be (from `stripY`, `strip`
        // deep): 1 on the levels above the first the band fills the strip,
        // the stair beside its end, and on the first the band lies beside
        // the strip, the stair in it; -1 the other way round; 2 the band
        // fills it on every level.
        int stripStep = 0;
        double stripY = 0.0, strip = 0.0;
        // Where a room reaching the south (north) facade across its row is
        // joined to one deeper than that row may be: every level's band as
        // deep as this, from yb up (from its top down), so that the deeper
        // room, in a column beside the band's end from the facade to the
        // band's far side, is deep enough there; 0 for the usual depth.
        double deepBand = 0.0;
        bool deepDown = false;
    };
    // Per floor and row (south, north), the shallowest most depth of the
    // rooms joined to the band that wish the row's facade; infinite where
    // there are none.
    std::vector<std::array<double, 2>> reaches;
    std::vector<Setup> setups;
    std::vector<int> stairs;
    // Whether a room that finds no place beside a band corridor blames the
    // corridors beyond the band standing there (`latestPartner`).
    bool blameBeyondBand = false;
    static constexpr std::size_t branching = 3;
    static constexpr double columnWeight = 0.85;
    // The places beside the band's end as deep as lets a room be longest,
    // up to this many rooms: above it they laid out no programme of the
    // benchmark's population more, and took one of 39 rooms 1.1 s longer
    // (bench/README.md).
    static constexpr std::size_t longestAtBandEndUpTo = 24;
    // A front's door to a column's room it reaches under or over from the
    // band's line, and such places in the columns for rooms with doors, up
    // to this many rooms: above it the placements the door lets hold led
    // the search of b36-1-12714 (36 rooms) away from its layout.
    static constexpr std::size_t underColumnUpTo = 24;
    // Mending the fullest plan: at most this many rooms taken out, from
    // within up to this many metres of the missing room's partners, and
    // placed again with this much noise in their scores (as in the attempts'
    // third round).
    static constexpr std::size_t mendTakesOut = 8;
    static constexpr double mendReach = 6.0;
    static constexpr double mendTemperature = 0.2;
    double t, D;
    bool ok = true;
    std::mt19937 random;
    DifferenceSystem system;
    std::vector<int> p, r; // nodes of each room's west and east side
    std::vector<int> position; // each room's place in the attempt's sequence; -1 outside it
    Plan deepest;              // the plan that placed the most rooms
    int deepestCount = -1;
    int deepestMissing = -1;   // the room it found no place for
    // The candidates of the room being placed, and of its partners while
    // those are checked (`options`, `partnersFit`).
    PlanList placements, partnerPlacements;
    // Scratch of `build`: a level's rooms of the band and the rows, and those
    // nearer the band than a column.
    std::vector<int> rowRooms, nearerRooms;
};

Planner::Planner(const std::vector<std::shared_ptr<bg::Requirement>>& requirements, const modelsupport::FloorData& data,
                 const std::vector<ObstacleBox>& obstacles, double t_, double doorWidth, unsigned seed, bool transposed)
    : t(t_), D(doorWidth + t_), random(seed)
{
    floors = floorFrames(data, obstacles);
    for (std::size_t fi = 0; fi < floors.size(); ++fi)
        floorOfLevel[floors[fi].level] = static_cast<int>(fi);
    const std::size_t n = requirements.size();
    needs.resize(n);
    std::vector<std::set<int>> doors(n);
    for (std::size_t i = 0; i < n; ++i) {
        const bg::Requirement& q = *requirements[i];
        if (q.getIndex() != static_cast<int>(i) || q.getLevel() == bg::anyFloor || !floorOfLevel.count(q.getLevel())) {
            ok = false;
            return;
        }
        Need& s = needs[i];
        s.index = static_cast<int>(i);
        s.level = q.getLevel();
        s.floor = floorOfLevel.at(s.level);
        static_cast<RoomLimits&>(s) = roomLimits(q, t);
        s.corridor = q.getRoomType() == "Corridor";
        s.stair = q.getRoomType() == "Stair";
        s.entrance = q.getRoomType() == "Entrance";
        s.targetL = q.getTargetSize().first + t;
        s.targetW = q.getTargetSize().second + t;
        s.wish = wishedSides(q);
        if (transposed) {
            std::swap(s.lmin, s.wmin);
            std::swap(s.lmax, s.wmax);
            std::swap(s.targetL, s.targetW);
            // The ratio's rows hold l/w or w/l; across the diagonal the other.
            s.horizontal = !s.horizontal;
            s.wish = transposedSides(s.wish);
        }
        for (const int j : q.connectedIndices()) {
            if (j < 0 || j >= static_cast<int>(n) || j == static_cast<int>(i))
                continue;
            doors[i].insert(j);
            doors[static_cast<std::size_t>(j)].insert(static_cast<int>(i));
        }
        if (s.stair)
            stairs.push_back(static_cast<int>(i));
    }
    for (std::size_t i = 0; i < n; ++i)
        needs[i].doors.assign(doors[i].begin(), doors[i].end());
    // A stair alone is a room like any other.
    std::set<int> stairLevels;
    for (const int s : stairs)
        stairLevels.insert(needs[static_cast<std::size_t>(s)].level);
    if (stairLevels.size() < 2 || stairLevels.size() != stairs.size())
        stairs.clear();

    // Each floor's band: its corridors chained by their doors, from an end.
    corridorChains.resize(floors.size());
    hubs.assign(floors.size(), -1);
    bandDepths.assign(floors.size(), 0.0);
    for (std::size_t fi = 0; fi < floors.size(); ++fi) {
        std::vector<int> corridors;
        for (const Need& s : needs)
            if (s.corridor && s.level == floors[fi].level)
                corridors.push_back(s.index);
        auto corridorNeighbours = [&](int c) {
            int count = 0;
            for (const int d : needs[static_cast<std::size_t>(c)].doors)
                count += needs[static_cast<std::size_t>(d)].corridor ? 1 : 0;
            return count;
        };
        std::vector<int>& chain = corridorChains[fi];
        std::set<int> seen;
        while (chain.size() < corridors.size()) {
            int start = -1;
            for (const int c : corridors)
                if (!seen.count(c) && (start < 0 || corridorNeighbours(c) < corridorNeighbours(start)))
                    start = c;
            for (int at = start; at >= 0;) {
                chain.push_back(at);
                seen.insert(at);
                int next = -1;
                for (const int d : needs[static_cast<std::size_t>(at)].doors)
                    if (needs[static_cast<std::size_t>(d)].corridor && !seen.count(d)) {
                        next = d;
                        break;
                    }
                at = next;
            }
        }
        const double floorDepth = floors[fi].y1 - floors[fi].y0;
        if (chain.empty()) {
            // No corridor: the room with the most doors, from three up, is the band.
            int hub = -1;
            for (const Need& s : needs)
                if (s.level == floors[fi].level && s.doors.size() >= 3 &&
                    (hub < 0 || s.doors.size() > needs[static_cast<std::size_t>(hub)].doors.size()))
                    hub = s.index;
            if (hub >= 0) {
                const Need& h = needs[static_cast<std::size_t>(hub)];
                const double w = shortestWidth(h, std::max(h.wmin, 0.3 * floorDepth), t);
                if (!std::isnan(w)) {
                    hubs[fi] = hub;
                    chain.push_back(hub);
                    bandDepths[fi] = w;
                }
            }
        } else {
            // One depth for the chain: the deepest least width, so each can be as long as may be.
            // A corridor whose least width is narrower than a door's wall
            // (its limits cleared, say) counts from that wall, or the least
            // width from there that leaves it a length, where it may be as
            // wide: a room beside it, or the next corridor, shares that wall.
            double cw = 0.0;
            for (const int c : chain) {
                const Need& corridor = needs[static_cast<std::size_t>(c)];
                double w = corridor.wmin;
                if (w < D - eps) {
                    const double wall = shallowestWidth(corridor, D, floorDepth, t);
                    if (!std::isnan(wall))
                        w = wall;
                }
                cw = std::max(cw, w);
            }
            bandDepths[fi] = cw;
        }
        for (const int c : chain) {
            double lo = 0.0, hi = 0.0;
            if (!lengthRange(needs[static_cast<std::size_t>(c)], bandDepths[fi], t, lo, hi))
                ok = false;
        }
    }
    // Heights of the band tried: the rows balanced, the rows fitted to a room
    // that must reach both the band and a facade, and in between.
    const Floor& first = floors.front();
    const double floorDepth = first.y1 - first.y0;
    double cw = 0.0;
    for (double d : bandDepths)
        cw = std::max(cw, d);
    bandHeights.push_back(first.y0 + 0.5 * (floorDepth - cw));
    for (const Need& s : needs) {
        if (!joinedToBand(s) || s.corridor)
            continue;
        // An entrance may reach its facade across its row as well.
        if ((s.wish & sideSouth) || s.entrance)
            bandHeights.push_back(first.y0 + s.wmax);
        if ((s.wish & sideNorth) || s.entrance)
            bandHeights.push_back(first.y1 - cw - s.wmax);
    }
    for (int k = 3; k <= 7; ++k)
        bandHeights.push_back(first.y0 + (floorDepth - cw) * k / 10.0);
    // Level with a missing corner's side, below it or above it: there the
    // rows' rooms may reach the corner's walls and the band pass it.
    for (const Floor& f : floors)
        for (const ObstacleBox& o : f.obstacles) {
            if (o.y - cw > f.y0 + eps)
                bandHeights.push_back(o.y - cw);
            if (o.y + o.height + cw < f.y1 - eps)
                bandHeights.push_back(o.y + o.height);
        }
    // Each once, the balanced first.
    std::vector<double> unique{bandHeights.front()};
    for (const double h : bandHeights)
        if (std::none_of(unique.begin(), unique.end(), [&](double u) { return std::fabs(u - h) < 1e-3; }))
            unique.push_back(h);
    bandHeights = unique;

    bandParts.push_back(BandPart{});
    std::vector<BandPart> entranceParts;
    unsigned deeperSides = 0; // the facades of rooms at the band joined to deeper ones
    for (std::size_t fi = 0; fi < floors.size(); ++fi) {
        const std::vector<int>& chain = corridorChains[fi];
        if (hubs[fi] >= 0)
            continue;
        // A room that reaches the south or north facade across its row
        // keeps that row shallow, too shallow for a room joined to it that
        // is deeper than it may be: the two meet beside the band's end, the
        // deeper one in a column beyond it.
        // The facades (south, north) such rooms of corridor c wish.
        const auto deeperMet = [&](int c) {
            unsigned sides = 0;
            for (const int d : needs[static_cast<std::size_t>(c)].doors) {
                const Need& client = needs[static_cast<std::size_t>(d)];
                if (client.corridor || (client.wish & (sideSouth | sideNorth)) == 0)
                    continue;
                for (const int e : client.doors)
                    if (!needs[static_cast<std::size_t>(e)].corridor &&
                        needs[static_cast<std::size_t>(e)].wmin > client.wmax + eps)
                        sides |= client.wish & (sideSouth | sideNorth);
            }
            return sides;
        };
        const auto meetsDeeper = [&](int c) { return deeperMet(c) != 0; };
        for (const int c : chain)
            deeperSides |= deeperMet(c);
        // A corridor serves a west or east wish through a room it has a
        // door to, or through a room joined to that one; or such a room.
        const auto servesEnd = [&](int c) {
            for (const int d : needs[static_cast<std::size_t>(c)].doors) {
                const Need& client = needs[static_cast<std::size_t>(d)];
                if (client.corridor)
                    continue;
                if ((client.wish & (sideEast | sideWest)) != 0)
                    return true;
                for (const int e : client.doors)
                    if (!needs[static_cast<std::size_t>(e)].corridor &&
                        (needs[static_cast<std::size_t>(e)].wish & (sideEast | sideWest)) != 0)
                        return true;
            }
            return meetsDeeper(c);
        };
        // Two rooms at the band that wish the same facade, south or north,
        // with depths no one row takes (or one of them off the band, behind
        // or beside a deeper one that is at it): a band at one height serves
        // only one of them, and the other's corridor stands in the rows.
        const auto depthsClash = [&]() {
            for (const unsigned side : {sideSouth, sideNorth}) {
                double deepestLeast = 0.0, shallowestMost = std::numeric_limits<double>::infinity();
                for (const int c : chain)
                    for (const int d : needs[static_cast<std::size_t>(c)].doors) {
                        const Need& client = needs[static_cast<std::size_t>(d)];
                        if (client.corridor)
                            continue;
                        // A room off the band that wishes the facade, its
                        // door to this one, which is deeper than it may be:
                        // the row that holds it holds this one too, at the
                        // band, whole.
                        for (const int e : client.doors) {
                            const Need& partner = needs[static_cast<std::size_t>(e)];
                            if ((partner.wish & side) != 0 && !joinedToBand(partner) && client.wmin > partner.wmax + eps)
                                deepestLeast = std::max(deepestLeast, client.wmin);
                        }
                        if ((client.wish & side) == 0)
                            continue;
                        deepestLeast = std::max(deepestLeast, client.wmin);
                        shallowestMost = std::min(shallowestMost, client.wmax);
                    }
                if (deepestLeast > shallowestMost + eps)
                    return true;
            }
            return false;
        };
        // Both ends serving one, or two rooms whose depths clash: the chain
        // folds at any corridor between.
        const bool foldsAnywhere =
            chain.size() >= 3 && ((servesEnd(chain.front()) && servesEnd(chain.back())) || depthsClash());
        // The corridor at the chain's end that serves the entrance, where
        // the band ends short of it: the band without it too. With the band
        // far from the west and east walls, the entrance reaches a facade from
        // the band only across a row no deeper than it may be; from that
        // corridor standing in a row, it stands behind it at the facade.
        const auto servesEntrance = [&](int c) {
            const std::vector<int>& doors = needs[static_cast<std::size_t>(c)].doors;
            return std::any_of(doors.begin(), doors.end(),
                               [&](int d) { return needs[static_cast<std::size_t>(d)].entrance; });
        };
        for (std::size_t k = 1; k + 1 < chain.size(); ++k) {
            if (!foldsAnywhere && !servesEnd(chain[k]))
                continue;
            bandParts.push_back({static_cast<int>(fi), 0, k});
            bandParts.push_back({static_cast<int>(fi), k, chain.size() - 1});
            if (k >= 2 && servesEntrance(chain.front()))
                entranceParts.push_back({static_cast<int>(fi), 1, k});
            if (k + 2 < chain.size() && servesEntrance(chain.back()))
                entranceParts.push_back({static_cast<int>(fi), k, chain.size() - 2});
        }
        // An end corridor whose room meets a deeper one may hold the band
        // alone: its other end is then free for a column of its own.
        if (chain.size() >= 2) {
            if (meetsDeeper(chain.front()))
                bandParts.push_back({static_cast<int>(fi), 0, 0});
            if (meetsDeeper(chain.back()))
                bandParts.push_back({static_cast<int>(fi), chain.size() - 1, chain.size() - 1});
        }
    }
    for (const double yb : bandHeights)
        for (std::size_t part = 0; part < bandParts.size(); ++part)
            for (const bool reversed : {false, true})
                setups.push_back({part, yb, reversed, 0});
    // Levels whose rooms wish one facade, south or north, with depths no
    // one row gives them all, where a room at the band takes the row's
    // whole depth: a level's band, as deep as its corridors may be, keeps
    // its row shallow enough for its own.
    const double none = std::numeric_limits<double>::infinity();
    reaches.assign(floors.size(), {none, none});
    std::vector<std::array<double, 2>> leasts(floors.size(), {0.0, 0.0});
    for (const Need& s : needs) {
        const std::size_t fi = static_cast<std::size_t>(floorOfLevel.at(s.level));
        const bool atBand = joinedToBand(s);
        if (s.corridor)
            continue;
        for (int zone = 0; zone < 2; ++zone)
            if (s.wish & (zone == 0 ? sideSouth : sideNorth)) {
                if (atBand)
                    reaches[fi][static_cast<std::size_t>(zone)] = std::min(reaches[fi][static_cast<std::size_t>(zone)], s.wmax);
                leasts[fi][static_cast<std::size_t>(zone)] = std::max(leasts[fi][static_cast<std::size_t>(zone)], s.wmin);
            }
    }
    bool levelsClash = false;
    for (std::size_t a = 0; a < floors.size(); ++a)
        for (std::size_t b = 0; b < floors.size(); ++b)
            for (std::size_t zone = 0; zone < 2; ++zone)
                levelsClash = levelsClash || (a != b && leasts[a][zone] > reaches[b][zone] + eps);
    if (levelsClash)
        for (const double yb : bandHeights)
            for (const bool reversed : {false, true})
                setups.push_back({0, yb, reversed, 0, true});
    // Levels whose rooms want the band at other heights, joined by the stair.
    if (!stairs.empty())
        for (const double yb : bandHeights)
            for (const int step : {1, -1})
                for (const bool reversed : {false, true})
                    setups.push_back({0, yb, reversed, step});
    // The bands without the entrance's corridor last: the first round's
    // attempts before them go as they would without them.
    for (const BandPart& part : entranceParts) {
        bandParts.push_back(part);
        for (const double yb : bandHeights)
            for (const bool reversed : {false, true})
                setups.push_back({bandParts.size() - 1, yb, reversed, 0});
    }
    // A strip beside a missing corner, at the south or north facade, that
    // a corridor and the stair may each fill: a band there serves the rows
    // on one side only, and the stair stands beside its end, level with it
    // (on an L whose arm leaves the strip a stair's depth, the upper
    // storey's corridor runs along the strip, the stair at one end and a
    // room against the corner's wall at the other).
    if (!stairs.empty()) {
        const Need& stair = needs[static_cast<std::size_t>(stairs.front())];
        const Floor& f = floors.front();
        for (const ObstacleBox& o : f.obstacles) {
            const bool north = o.y + o.height >= f.y1 - eps, south = o.y <= f.y0 + eps;
            if (north == south)
                continue;
            const double y = north ? o.y : f.y0, deep = north ? f.y1 - o.y : o.y + o.height - f.y0;
            if (deep < stair.wmin - eps || deep > stair.wmax + eps)
                continue;
            for (const int step : {1, -1, 2})
                for (const bool reversed : {false, true}) {
                    Setup setup{0, y, reversed, 0};
                    setup.stripStep = step;
                    setup.stripY = y;
                    setup.strip = deep;
                    setups.push_back(setup);
                }
        }
    }
    // The bands as deep as their corridors may be, where a room at the band
    // that reaches the facade across its row is joined to a deeper one.
    if (deeperSides != 0) {
        double deep = std::numeric_limits<double>::infinity();
        for (const std::vector<int>& chain : corridorChains)
            for (const int c : chain)
                deep = std::min(deep, deepestWidth(needs[static_cast<std::size_t>(c)], deep, t));
        double usual = 0.0;
        for (const double d : bandDepths)
            usual = std::max(usual, d);
        if (std::isfinite(deep) && deep > usual + eps)
            for (const unsigned side : {sideSouth, sideNorth}) {
                if ((deeperSides & side) == 0)
                    continue;
                for (const double yb : bandHeights)
                    for (const bool reversed : {false, true}) {
                        Setup setup{0, yb, reversed, 0};
                        setup.deepBand = deep;
                        setup.deepDown = side == sideNorth;
                        setups.push_back(setup);
                    }
            }
    }
}

bool Planner::setPlace(Plan& plan, int i, Where where, int zone, int slot, double y, double w, unsigned facing) const
{
    Place& place = plan.places[static_cast<std::size_t>(i)];
    place.where = where;
    place.zone = zone;
    place.slot = slot;
    place.y = y;
    place.w = w;
    place.facing = facing;
    return lengthRange(needs[static_cast<std::size_t>(i)], w, t, place.lo, place.hi);
}

bool Planner::build(const Plan& plan)
{
    system.clear();
    const std::size_t n = needs.size();
    p.assign(n, -1);
    r.assign(n, -1);
    auto room = [&](int i) {
        const Place& place = plan.places[static_cast<std::size_t>(i)];
        const int a = system.addNode(), b = system.addNode();
        p[static_cast<std::size_t>(i)] = a;
        r[static_cast<std::size_t>(i)] = b;
        system.atLeast(a, b, place.lo);
        system.atMost(a, b, place.hi);
    };
    for (std::size_t li = 0; li < plan.levels.size(); ++li) {
        const LevelPlan& lp = plan.levels[li];
        const Floor& f = floors[static_cast<std::size_t>(lp.floor)];
        const int xw = system.addNode(), xe = system.addNode();
        system.between(xw, f.x0, f.x1);
        system.between(xe, f.x0, f.x1);
        system.atLeast(xw, xe, 0.0);
        for (std::size_t k = 0; k < lp.band.size(); ++k) {
            const int c = lp.band[k];
            room(c);
            system.atLeast(xw, p[static_cast<std::size_t>(c)], 0.0);
            system.atMost(xe, r[static_cast<std::size_t>(c)], 0.0);
            if (k > 0)
                system.exactly(r[static_cast<std::size_t>(lp.band[k - 1])], p[static_cast<std::size_t>(c)], 0.0);
        }
        for (int zone = 0; zone < 2; ++zone) {
            const double d = depth(lp, zone);
            int before = xw;
            for (const Slot& slot : lp.slots[zone]) {
                const int s = system.addNode(), e = system.addNode();
                system.atLeast(before, s, 0.0);
                system.atLeast(s, e, 0.0);
                system.atMost(xe, e, 0.0);
                before = e;
                double deepestFront = 0.0, leastClearance = d;
                for (int part = 0; part < 2; ++part) {
                    const std::vector<int>& list = part == 0 ? slot.front : slot.back;
                    for (std::size_t k = 0; k < list.size(); ++k) {
                        const int i = list[k];
                        room(i);
                        system.atLeast(s, p[static_cast<std::size_t>(i)], 0.0);
                        system.atMost(e, r[static_cast<std::size_t>(i)], 0.0);
                        if (k > 0)
                            system.atLeast(r[static_cast<std::size_t>(list[k - 1])], p[static_cast<std::size_t>(i)], 0.0);
                        const Place& place = plan.places[static_cast<std::size_t>(i)];
                        if (part == 0)
                            deepestFront = std::max(deepestFront, place.w);
                        else
                            leastClearance = std::min(leastClearance, clearance(lp, zone, place));
                    }
                }
                if (deepestFront > leastClearance + eps)
                    return false;
            }
        }
        // Columns stand west and east of the rooms of the band and the rows
        // that lie level with them, and of the columns nearer the band; a
        // row's room above or below a column's room may pass it.
        std::vector<int>& inRows = rowRooms;
        inRows.clear();
        for (const int c : lp.band)
            inRows.push_back(c);
        for (int zone = 0; zone < 2; ++zone)
            for (const Slot& slot : lp.slots[zone])
                for (int part = 0; part < 2; ++part)
                    for (const int i : part == 0 ? slot.front : slot.back)
                        inRows.push_back(i);
        auto level = [&](int a, int b) {
            const Place& pa = plan.places[static_cast<std::size_t>(a)];
            const Place& pb = plan.places[static_cast<std::size_t>(b)];
            return std::min(pa.y + pa.w, pb.y + pb.w) - std::max(pa.y, pb.y) > eps;
        };
        for (int side = 0; side < 2; ++side) {
            const std::vector<Column>& columns = lp.columns[side];
            // The rooms between this column and the band, and east columns
            // east of the west ones.
            std::vector<int>& nearer = nearerRooms;
            nearer = inRows;
            if (side == 1)
                for (const Column& west : lp.columns[0])
                    nearer.insert(nearer.end(), west.rooms.begin(), west.rooms.end());
            for (std::size_t step = 0; step < columns.size(); ++step) {
                const std::size_t k = side == 0 ? columns.size() - 1 - step : step;
                const std::vector<int>& list = columns[k].rooms;
                for (std::size_t m = 0; m < list.size(); ++m) {
                    const int i = list[m];
                    room(i);
                    system.between(p[static_cast<std::size_t>(i)], f.x0, f.x1);
                    system.between(r[static_cast<std::size_t>(i)], f.x0, f.x1);
                    for (std::size_t o = 0; o < m; ++o)
                        if (level(i, list[o]))
                            return false;
                    for (const int j : nearer)
                        if (level(i, j)) {
                            if (side == 0)
                                system.atLeast(r[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(j)], 0.0);
                            else
                                system.atLeast(r[static_cast<std::size_t>(j)], p[static_cast<std::size_t>(i)], 0.0);
                        }
                }
                nearer.insert(nearer.end(), list.begin(), list.end());
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Place& place = plan.places[i];
        if (place.where == Where::none)
            continue;
        const Floor& f = floors[static_cast<std::size_t>(needs[i].floor)];
        if (place.y < f.y0 - eps || place.y + place.w > f.y1 + eps)
            return false;
        // A missing corner of the floor: rooms level with it keep to its side.
        for (const ObstacleBox& o : f.obstacles) {
            if (std::min(place.y + place.w, o.y + o.height) - std::max(place.y, o.y) <= eps)
                continue;
            if (o.x + o.width >= f.x1 - eps)
                system.atMost(0, r[i], o.x);
            else if (o.x <= f.x0 + eps)
                system.atLeast(0, p[i], o.x + o.width);
            else
                return false;
        }
        if (!facades(plan, static_cast<int>(i)))
            return false;
        for (const int j : needs[i].doors)
            if (j > static_cast<int>(i) && plan.places[static_cast<std::size_t>(j)].where != Where::none &&
                !door(plan, static_cast<int>(i), j))
                return false;
    }
    // The stairs: one rectangle on every level.
    for (std::size_t k = 1; k < stairs.size(); ++k) {
        const int a = stairs[k - 1], b = stairs[k];
        const Place& pa = plan.places[static_cast<std::size_t>(a)];
        const Place& pb = plan.places[static_cast<std::size_t>(b)];
        if (pa.where == Where::none || pb.where == Where::none)
            continue;
        if (std::fabs(pa.y - pb.y) > eps || std::fabs(pa.w - pb.w) > eps)
            return false;
        system.exactly(p[static_cast<std::size_t>(a)], p[static_cast<std::size_t>(b)], 0.0);
        system.exactly(r[static_cast<std::size_t>(a)], r[static_cast<std::size_t>(b)], 0.0);
    }
    return true;
}

bool Planner::facades(const Plan& plan, int i)
{
    const Place& place = plan.places[static_cast<std::size_t>(i)];
    const Need& s = needs[static_cast<std::size_t>(i)];
    const Floor& f = floors[static_cast<std::size_t>(s.floor)];
    const unsigned sides = s.wish | place.facing;
    const int a = p[static_cast<std::size_t>(i)], b = r[static_cast<std::size_t>(i)];
    const double y = place.y, top = place.y + place.w;
    for (const unsigned side : {sideEast, sideSouth, sideWest, sideNorth}) {
        if (!(sides & side))
            continue;
        // The wall the room's side lies on, or reaches: the longest that can
        // take it. A south or north side lies on its wall's line: a wall of a
        // missing corner nearer the middle is no facade of a room that
        // stands beside the corner, however long.
        const PolygonEdge* wall = nullptr;
        double longest = -1.0;
        for (const PolygonEdge& edge : f.walls[sideSlot(side)]) {
            const double length = std::fabs(edge.end.x - edge.start.x) + std::fabs(edge.end.y - edge.start.y);
            bool fits = false;
            if (side == sideEast)
                fits = y >= edge.start.y - eps && top <= edge.end.y + eps;
            else if (side == sideWest)
                fits = top <= edge.start.y + eps && y >= edge.end.y - eps;
            else if (side == sideSouth)
                fits = std::fabs(y - edge.start.y) <= eps;
            else
                fits = std::fabs(top - edge.start.y) <= eps;
            if (fits && length > longest) {
                wall = &edge;
                longest = length;
            }
        }
        if (!wall)
            return false;
        if (side == sideEast) {
            system.atLeast(0, b, wall->start.x);
        } else if (side == sideWest) {
            system.atMost(0, a, wall->start.x);
        } else if (side == sideSouth) {
            system.atLeast(0, a, wall->start.x);
            system.atMost(0, b, wall->end.x);
        } else {
            system.atLeast(0, a, wall->end.x);
            system.atMost(0, b, wall->start.x);
        }
    }
    return true;
}

// Whether rooms a and b of one row stand next to each other along it: side
// by side in one list of one slot, or one last of its slot's list and the
// other first of the next slot's; `west` and `east` say which is which.
bool alongRow(const std::vector<Slot>& slots, int a, const Place& pa, int b, const Place& pb, int& west, int& east)
{
    auto list = [&](const Place& place) -> const std::vector<int>& {
        const Slot& slot = slots[static_cast<std::size_t>(place.slot)];
        return place.where == Where::front ? slot.front : slot.back;
    };
    const std::vector<int>& la = list(pa);
    const std::vector<int>& lb = list(pb);
    const int ka = static_cast<int>(std::find(la.begin(), la.end(), a) - la.begin());
    const int kb = static_cast<int>(std::find(lb.begin(), lb.end(), b) - lb.begin());
    if (pa.slot == pb.slot && pa.where == pb.where && std::abs(ka - kb) == 1) {
        west = ka < kb ? a : b;
        east = ka < kb ? b : a;
        return true;
    }
    if (pb.slot == pa.slot + 1 && ka + 1 == static_cast<int>(la.size()) && kb == 0) {
        west = a;
        east = b;
        return true;
    }
    if (pa.slot == pb.slot + 1 && kb + 1 == static_cast<int>(lb.size()) && ka == 0) {
        west = b;
        east = a;
        return true;
    }
    return false;
}

bool Planner::door(const Plan& plan, int a, int b)
{
    const Need& sa = needs[static_cast<std::size_t>(a)];
    const Need& sb = needs[static_cast<std::size_t>(b)];
    if (sa.level != sb.level)
        return false;
    const Place* pa = &plan.places[static_cast<std::size_t>(a)];
    const Place* pb = &plan.places[static_cast<std::size_t>(b)];
    // Order the pair by kind: band < front < back < column.
    if (static_cast<int>(pa->where) > static_cast<int>(pb->where)) {
        std::swap(pa, pb);
        std::swap(a, b);
    }
    const LevelPlan& lp = plan.levels[static_cast<std::size_t>(sa.floor)];
    const std::size_t ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    auto overlapX = [&]() {
        system.atLeast(p[ua], r[ub], D);
        system.atLeast(p[ub], r[ua], D);
    };
    auto overlapY = [&]() { return std::min(pa->y + pa->w, pb->y + pb->w) - std::max(pa->y, pb->y) >= D - eps; };
    auto position = [](const std::vector<int>& list, int i) {
        return static_cast<int>(std::find(list.begin(), list.end(), i) - list.begin());
    };
    if (pa->where == Where::band && pb->where == Where::band)
        return std::abs(position(lp.band, a) - position(lp.band, b)) == 1;
    if (pa->where == Where::band && pb->where == Where::front) {
        overlapX();
        return true;
    }
    if (pa->where == Where::band && pb->where == Where::column) {
        // At an end of the band, from a column beside it.
        const bool end = pb->zone == 0 ? lp.band.front() == a : lp.band.back() == a;
        if (!end || !overlapY())
            return false;
        if (pb->zone == 0)
            system.exactly(r[ub], p[ua], 0.0);
        else
            system.exactly(r[ua], p[ub], 0.0);
        return true;
    }
    if (pa->where == Where::front && pb->where == Where::front && pa->zone != pb->zone) {
        // Across the line between the rows of a level without a band.
        if (lp.cw > eps)
            return false;
        overlapX();
        return true;
    }
    if ((pa->where == Where::front || pa->where == Where::back) && pb->where == Where::back) {
        if (pa->zone != pb->zone)
            return false;
        if (pa->where == Where::front && pa->slot == pb->slot) {
            // One behind the other, through the wall between them.
            if (std::fabs(pa->w - clearance(lp, pa->zone, *pb)) > eps)
                return false;
            overlapX();
            return true;
        }
    }
    if ((pa->where == Where::front || pa->where == Where::back) && pb->where != Where::column) {
        // Neighbours along the row, wall to wall: a front beside a front, a
        // back beside a back, or a front reaching down past the room behind
        // the next slot's fronts.
        int west = -1, east = -1;
        if (!alongRow(lp.slots[pa->zone], a, *pa, b, *pb, west, east) || !overlapY())
            return false;
        system.exactly(r[static_cast<std::size_t>(west)], p[static_cast<std::size_t>(east)], 0.0);
        return true;
    }
    if ((pa->where == Where::front || pa->where == Where::back) && pb->where == Where::column) {
        // A room of a row beside a column's room, wall to wall; or, made
        // longest to get there, above or below one that ends where the row
        // begins, passing over it.
        const int side = pb->zone;
        if (pa->longest && (std::fabs(pa->y - pb->y - pb->w) <= eps || std::fabs(pb->y - pa->y - pa->w) <= eps)) {
            overlapX();
            return true;
        }
        // A front reaching past the band's end, under or over a column's
        // room that stands level with the band from its side: they meet on
        // the band's line, whatever depth the front is given later.
        if (pa->where == Where::front && needs.size() <= underColumnUpTo &&
            (pa->zone == 0 ? std::fabs(pb->y - lp.yb) <= eps : std::fabs(pb->y + pb->w - lp.yb - lp.cw) <= eps)) {
            overlapX();
            return true;
        }
        if (!overlapY())
            return false;
        if (side == 0)
            system.exactly(r[ub], p[ua], 0.0);
        else
            system.exactly(r[ua], p[ub], 0.0);
        return true;
    }
    if (pa->where == Where::column && pb->where == Where::column) {
        if (pa->zone != pb->zone)
            return false;
        if (pa->slot == pb->slot) {
            // One above the other, touching.
            if (std::fabs(pa->y + pa->w - pb->y) > eps && std::fabs(pb->y + pb->w - pa->y) > eps)
                return false;
            overlapX();
            return true;
        }
        if (std::abs(pa->slot - pb->slot) != 1 || !overlapY())
            return false;
        const int west = pa->slot < pb->slot ? a : b, east = pa->slot < pb->slot ? b : a;
        system.exactly(r[static_cast<std::size_t>(west)], p[static_cast<std::size_t>(east)], 0.0);
        return true;
    }
    return false;
}

// How much room the plan leaves: the mean over its nodes of how far each can
// still move; -infinity where it does not hold.
double Planner::evaluate(const Plan& plan)
{
    if (!build(plan) || !system.solve())
        return -std::numeric_limits<double>::infinity();
    const std::vector<double>& high = system.latest();
    const std::vector<double>& low = system.earliest();
    double sum = 0.0;
    for (std::size_t v = 1; v < high.size(); ++v)
        sum += high[v] - low[v];
    return sum / static_cast<double>(std::max<std::size_t>(1, high.size() - 1));
}

// Renumbers the slots of a zone after one was put in.
void renumber(Plan& plan, int li, int zone)
{
    std::vector<Slot>& slots = plan.levels[static_cast<std::size_t>(li)].slots[zone];
    for (std::size_t m = 0; m < slots.size(); ++m)
        for (int part = 0; part < 2; ++part)
            for (const int j : part == 0 ? slots[m].front : slots[m].back)
                plan.places[static_cast<std::size_t>(j)].slot = static_cast<int>(m);
}

void Planner::frontCandidates(const Plan& plan, int i, PlanList& out, bool longest) const
{
    const Need& s = needs[static_cast<std::size_t>(i)];
    const int li = s.floor;
    const LevelPlan& lp = plan.levels[static_cast<std::size_t>(li)];
    for (int zone = 0; zone < 2; ++zone) {
        const double d = depth(lp, zone);
        if (d < s.wmin - eps)
            continue;
        const unsigned facade = zone == 0 ? sideSouth : sideNorth;
        const std::vector<Slot>& slots = lp.slots[zone];
        auto y = [&](double w) { return zone == 0 ? lp.yb - w : lp.yb + lp.cw; };
        // A room that wishes this row's facade takes the whole depth; an
        // entrance may, and so reaches the facade anywhere along the row.
        std::vector<double> widths;
        const double shortest = shortestWidth(s, d, t);
        if (s.wish & facade)
            widths.push_back(d);
        else if (!std::isnan(shortest))
            widths.push_back(shortest);
        if (s.entrance && !(s.wish & facade) && d <= s.wmax + eps && (widths.empty() || std::fabs(widths.back() - d) > eps))
            widths.push_back(d);
        // Only as deep as lets it be longest, for a room that must reach
        // the west or east facade from the band, joined to it, and found no
        // place otherwise.
        if (longest) {
            widths.clear();
            const double w = longestWidth(s, d, t);
            const bool atBand = std::any_of(s.doors.begin(), s.doors.end(), [&](int j) {
                return plan.places[static_cast<std::size_t>(j)].where == Where::band;
            });
            if (atBand && (s.wish & (sideEast | sideWest)) && !(s.wish & facade) && !std::isnan(w) &&
                (std::isnan(shortest) || std::fabs(w - shortest) > eps))
                widths.push_back(w);
        }
        for (const double w : widths) {
            const bool full = std::fabs(w - d) <= eps;
            for (std::size_t k = 0; k <= slots.size(); ++k) {
                std::array<unsigned, 2> facings{0u, 0u};
                std::size_t facingCount = 1;
                if (s.entrance) {
                    facingCount = 0;
                    if (full)
                        facings[facingCount++] = facade;
                    else if (k == 0)
                        facings[facingCount++] = sideWest;
                    if (!full && k == slots.size())
                        facings[facingCount++] = sideEast;
                }
                for (std::size_t m = 0; m < facingCount; ++m) {
                    Plan& c = out.add(plan);
                    std::vector<Slot>& cs = c.levels[static_cast<std::size_t>(li)].slots[zone];
                    cs.insert(cs.begin() + static_cast<std::ptrdiff_t>(k), Slot{{i}, {}});
                    renumber(c, li, zone);
                    c.places[static_cast<std::size_t>(i)].longest = longest;
                    if (!setPlace(c, i, Where::front, zone, static_cast<int>(k), y(w), w, facings[m]))
                        out.dropLast();
                }
            }
        }
        // Beside the fronts of a slot that has rooms behind.
        if (s.entrance || (s.wish & facade) || longest)
            continue;
        for (std::size_t k = 0; k < slots.size(); ++k) {
            if (slots[k].back.empty())
                continue;
            double room = d;
            for (const int j : slots[k].back)
                room = std::min(room, clearance(lp, zone, plan.places[static_cast<std::size_t>(j)]));
            const double w = shortestWidth(s, room, t);
            if (std::isnan(w))
                continue;
            for (int end = 0; end < 2; ++end) {
                Plan& c = out.add(plan);
                std::vector<int>& front = c.levels[static_cast<std::size_t>(li)].slots[zone][k].front;
                front.insert(end == 0 ? front.begin() : front.end(), i);
                if (!setPlace(c, i, Where::front, zone, static_cast<int>(k), y(w), w, 0u))
                    out.dropLast();
            }
        }
    }
}

void Planner::backCandidates(const Plan& plan, int i, PlanList& out) const
{
    const Need& s = needs[static_cast<std::size_t>(i)];
    const int li = s.floor;
    const LevelPlan& lp = plan.levels[static_cast<std::size_t>(li)];
    for (int zone = 0; zone < 2; ++zone) {
        const double d = depth(lp, zone);
        const unsigned facade = zone == 0 ? sideSouth : sideNorth;
        const std::vector<Slot>& slots = lp.slots[zone];
        for (std::size_t k = 0; k < slots.size(); ++k) {
            const Slot& slot = slots[k];
            if (slot.front.empty())
                continue;
            // The room behind the slot's fronts, after its rooms behind or before them.
            // `c` is the list's last plan.
            const auto putBehind = [&](Plan& c, int end, double y, double w, unsigned facing) {
                std::vector<int>& back = c.levels[static_cast<std::size_t>(li)].slots[zone][k].back;
                back.insert(end == 0 ? back.end() : back.begin(), i);
                if (!setPlace(c, i, Where::back, zone, static_cast<int>(k), y, w, facing))
                    out.dropLast();
            };
            double deepestFront = 0.0, leastFront = 0.0;
            int partner = -1;
            for (const int j : slot.front) {
                const Place& fp = plan.places[static_cast<std::size_t>(j)];
                deepestFront = std::max(deepestFront, fp.w);
                const Need& fs = needs[static_cast<std::size_t>(j)];
                leastFront = std::max(leastFront, (fs.wish & facade) ? fp.w : fs.wmin);
                if (std::find(s.doors.begin(), s.doors.end(), j) != s.doors.end())
                    partner = j;
            }
            std::vector<double> widths;
            if (partner >= 0) {
                // Through the wall between them: the two fill the depth.
                widths.push_back(d - plan.places[static_cast<std::size_t>(partner)].w);
                const double w = shortestWidth(s, d - leastFront, t);
                if (!std::isnan(w))
                    widths.push_back(w);
            } else {
                double w = shortestWidth(s, d - deepestFront, t);
                if (std::isnan(w))
                    w = shortestWidth(s, d - leastFront, t);
                if (!std::isnan(w))
                    widths.push_back(w);
            }
            for (const double w : widths) {
                if (w < s.wmin - eps || w > s.wmax + eps)
                    continue;
                for (int end = 0; end < 2; ++end) {
                    if (end == 1 && slot.back.empty())
                        break;
                    Plan& c = out.add(plan);
                    Slot& cs = c.levels[static_cast<std::size_t>(li)].slots[zone][k];
                    // Fronts deeper than the room leaves give way, where their limits let them.
                    bool fits = true;
                    for (const int j : cs.front) {
                        Place& fp = c.places[static_cast<std::size_t>(j)];
                        const double room = d - w;
                        const double fw = j == partner ? room : std::min(fp.w, room);
                        if (std::fabs(fw - fp.w) > eps || j == partner) {
                            const double y = zone == 0 ? lp.yb - fw : lp.yb + lp.cw;
                            fits = fits && setPlace(c, j, Where::front, zone, static_cast<int>(k), y, fw, fp.facing);
                        }
                    }
                    if (!fits) {
                        out.dropLast();
                        continue;
                    }
                    const double y = zone == 0 ? floors[static_cast<std::size_t>(lp.floor)].y0
                                               : floors[static_cast<std::size_t>(lp.floor)].y1 - w;
                    putBehind(c, end, y, w, s.entrance ? facade : 0u);
                }
            }
            // Or, joined to a front it cannot meet from the facade, standing
            // on that front short of the facade: where the row is deeper
            // than the two can fill, or a missing corner leaves it
            // shallower than the floor, it can only stand so. The front
            // must be the slot's deepest. A room bound to this facade, or an
            // entrance, needs the facade itself.
            if (partner < 0 || s.entrance || (s.wish & facade))
                continue;
            const double partnerDepth = plan.places[static_cast<std::size_t>(partner)].w;
            double lo = 0.0, hi = 0.0;
            if (partnerDepth < deepestFront - eps || lengthRange(s, d - partnerDepth, t, lo, hi))
                continue;
            const double w = shortestWidth(s, d - deepestFront, t);
            if (std::isnan(w) || std::fabs(deepestFront + w - d) <= eps)
                continue;
            for (int end = 0; end < 2 && (end == 0 || !slot.back.empty()); ++end)
                putBehind(out.add(plan), end, zone == 0 ? lp.yb - deepestFront - w : lp.yb + lp.cw + deepestFront, w, 0u);
        }
    }
}

void Planner::columnCandidates(const Plan& plan, int i, PlanList& out, ColumnPlaces which) const
{
    const bool cornerLines = which == ColumnPlaces::cornerLines;
    const Need& s = needs[static_cast<std::size_t>(i)];
    const int li = s.floor;
    const LevelPlan& lp = plan.levels[static_cast<std::size_t>(li)];
    const Floor& f = floors[static_cast<std::size_t>(lp.floor)];
    auto facingAt = [&](double y, double width, int side, bool outer) -> std::vector<unsigned> {
        if (!s.entrance)
            return {0u};
        std::vector<unsigned> facings;
        if (std::fabs(y - f.y0) <= eps)
            facings.push_back(sideSouth);
        if (std::fabs(y + width - f.y1) <= eps)
            facings.push_back(sideNorth);
        if (outer)
            facings.push_back(side == 0 ? sideWest : sideEast);
        return facings;
    };
    bool atBandEnd[2] = {false, false};
    for (const int d : s.doors) {
        if (!lp.band.empty() && d == lp.band.front())
            atBandEnd[0] = true;
        if (!lp.band.empty() && d == lp.band.back())
            atBandEnd[1] = true;
    }
    // A corridor serving a room still to come that must reach the south or
    // north facade (or the entrance).
    bool servesFacade = false;
    if (s.corridor)
        for (const int d : s.doors) {
            const Need& partner = needs[static_cast<std::size_t>(d)];
            servesFacade = servesFacade || (plan.places[static_cast<std::size_t>(d)].where == Where::none &&
                                            (partner.entrance || (partner.wish & (sideSouth | sideNorth)) != 0));
        }
    const double bandBottom = lp.yb, bandTop = lp.yb + lp.cw;
    // Where the room may stand in a free stretch of a column, from `bottom`
    // to `top`: at either end, the whole stretch deep or no deeper than
    // keeps it clear of the band or of the far row; beside the band's end,
    // level with it.
    auto spans = [&](double bottom, double top, int side) {
        std::vector<std::pair<double, double>> found; // y, w
        auto add = [&](double y, double w) {
            if (std::isnan(w) || y < bottom - eps || y + w > top + eps)
                return;
            for (const auto& [fy, fw] : found)
                if (std::fabs(fy - y) <= eps && std::fabs(fw - w) <= eps)
                    return;
            found.push_back({y, w});
        };
        // Only a room bound to a facade, or an entrance, keeps clear of the
        // band or the far row: any other may stand in the rows themselves.
        // A missing corner's side bounds every room's place, so that it can
        // pass the corner or reach the wall beside it: a room level with the
        // corner could not stand beyond it.
        const bool bound = s.wish != 0 || s.entrance;
        std::vector<double> below{top - bottom}, above{top - bottom};
        if (bound) {
            below.insert(below.end(), {bandBottom - bottom, bandTop - bottom});
            above.insert(above.end(), {top - bandTop, top - bandBottom});
        }
        for (const ObstacleBox& o : f.obstacles) {
            below.push_back(o.y - bottom);
            above.push_back(top - o.y - o.height);
        }
        // From the line of a missing corner's side: any room clear of the
        // corner, and a room bound to the west or east facade (or the
        // entrance) level with it, so that it reaches the corner's wall;
        // each as deep as the stretch or the band's sides leave. These come
        // only where a room has no other place (`cornerLines`), but for such
        // a bound room joined to the band's end: beside that end, level with
        // the corner, it reaches the wall the band itself cannot.
        const bool reaches = (s.wish & (sideEast | sideWest)) != 0 || s.entrance;
        // Such a room joined to the band's end, beside it as deep as lets it
        // be longest: the band and the rooms beside its two ends may have to
        // span the floor, and at the depth that leaves it shortest its
        // length may fall short of the wall.
        if (which == ColumnPlaces::longestAtBandEnd) {
            const double w = reaches && atBandEnd[side] ? longestWidth(s, top - bottom, t) : std::nan("");
            if (!std::isnan(w))
                for (const double y : {0.5 * (bandBottom + bandTop - w), bandTop - w, bandBottom})
                    add(std::clamp(y, bottom, top - w), w);
            return found;
        }
        if (cornerLines || (reaches && atBandEnd[side])) {
            for (const ObstacleBox& o : f.obstacles)
                for (const double line : {o.y, o.y + o.height}) {
                    if (line <= bottom + eps || line >= top - eps)
                        continue;
                    const bool cornerAbove = line == o.y;
                    for (const double edge : {bottom, bandBottom, bandTop, top}) {
                        const bool up = edge > line + eps && edge <= top + eps;
                        const bool down = edge < line - eps && edge >= bottom - eps;
                        if ((!up && !down) || (up == cornerAbove ? !reaches : !cornerLines))
                            continue;
                        const double w = shortestWidth(s, std::fabs(edge - line), t);
                        if (!std::isnan(w))
                            add(up ? line : line - w, w);
                    }
                }
            if (cornerLines)
                return found;
        }
        for (const double cap : below)
            if (cap > 0.0)
                add(bottom, shortestWidth(s, std::min(cap, top - bottom), t));
        for (const double cap : above)
            if (cap > 0.0) {
                const double w = shortestWidth(s, std::min(cap, top - bottom), t);
                add(top - w, w);
            }
        // A room joined by a door to a room of the rows: from the band's
        // line up or down, where that room may reach under or over it.
        if (!s.doors.empty() && needs.size() <= underColumnUpTo) {
            if (bandBottom >= bottom - eps && bandBottom < top - eps)
                add(bandBottom, shortestWidth(s, top - bandBottom, t));
            if (bandTop <= top + eps && bandTop > bottom + eps) {
                const double w = shortestWidth(s, bandTop - bottom, t);
                add(bandTop - w, w);
            }
        }
        if (atBandEnd[side]) {
            const double w = shortestWidth(s, top - bottom, t);
            if (!std::isnan(w))
                for (const double y : {0.5 * (bandBottom + bandTop - w), bandTop - w, bandBottom})
                    add(std::clamp(y, bottom, top - w), w);
            // Such a corridor beside the band's end, as deep as it may,
            // leaves the stretch beyond it for that room.
            if (servesFacade) {
                const double deep = deepestWidth(s, top - bottom, t);
                if (!std::isnan(deep) && deep > w + eps) {
                    add(std::clamp(bandTop - deep, bottom, top - deep), deep);
                    add(std::clamp(bandBottom, bottom, top - deep), deep);
                }
            }
        }
        return found;
    };
    for (int side = 0; side < 2; ++side) {
        const std::vector<Column>& columns = lp.columns[side];
        // A new column, innermost or outermost.
        const auto whole = spans(f.y0, f.y1, side);
        for (int inner = 0; inner < 2; ++inner) {
            if (inner == 1 && columns.empty())
                break;
            const std::size_t k = (side == 0) == (inner == 0) ? columns.size() : 0;
            const bool outer = side == 0 ? k == 0 : k == columns.size();
            for (const auto& [y, w] : whole) {
                for (const unsigned facing : facingAt(y, w, side, outer)) {
                    Plan& c = out.add(plan);
                    std::vector<Column>& cc = c.levels[static_cast<std::size_t>(li)].columns[side];
                    cc.insert(cc.begin() + static_cast<std::ptrdiff_t>(k), Column{{i}});
                    for (std::size_t m = 0; m < cc.size(); ++m)
                        for (const int j : cc[m].rooms)
                            c.places[static_cast<std::size_t>(j)].slot = static_cast<int>(m);
                    if (!setPlace(c, i, Where::column, side, static_cast<int>(k), y, w, facing))
                        out.dropLast();
                }
            }
        }
        // Into a free stretch of a column.
        for (std::size_t k = 0; k < columns.size(); ++k) {
            std::vector<std::pair<double, double>> taken;
            for (const int j : columns[k].rooms) {
                const Place& q = plan.places[static_cast<std::size_t>(j)];
                taken.push_back({q.y, q.y + q.w});
            }
            std::sort(taken.begin(), taken.end());
            double bottom = f.y0;
            taken.push_back({f.y1, f.y1});
            const bool outer = side == 0 ? k == 0 : k + 1 == columns.size();
            for (const auto& [from, to] : taken) {
                if (from - bottom >= s.wmin - eps)
                    for (const auto& [y, w] : spans(bottom, from, side))
                        for (const unsigned facing : facingAt(y, w, side, outer)) {
                            Plan& c = out.add(plan);
                            c.levels[static_cast<std::size_t>(li)].columns[side][k].rooms.push_back(i);
                            if (!setPlace(c, i, Where::column, side, static_cast<int>(k), y, w, facing))
                                out.dropLast();
                        }
                bottom = std::max(bottom, to);
            }
        }
    }
}

void Planner::candidates(const Plan& plan, int i, PlanList& out) const
{
    out.clear();
    frontCandidates(plan, i, out);
    const Need& s = needs[static_cast<std::size_t>(i)];
    bool needsBand = false;
    for (const int d : s.doors)
        needsBand = needsBand || plan.places[static_cast<std::size_t>(d)].where == Where::band;
    if (!needsBand)
        backCandidates(plan, i, out);
    columnCandidates(plan, i, out);
}

std::vector<Plan> Planner::options(const Plan& plan, int i, double temperature)
{
    PlanList& all = placements;
    candidates(plan, i, all);
    std::vector<Plan> best = bestOf(all, i, temperature);
    // No place at all: a column's place from a missing corner's side, a
    // front as deep as lets the room be longest, or beside the band's end
    // as deep as lets it be longest.
    if (best.empty()) {
        all.clear();
        columnCandidates(plan, i, all, ColumnPlaces::cornerLines);
        best = bestOf(all, i, temperature);
    }
    if (best.empty()) {
        all.clear();
        frontCandidates(plan, i, all, true);
        best = bestOf(all, i, temperature);
    }
    if (best.empty() && needs.size() <= longestAtBandEndUpTo) {
        all.clear();
        columnCandidates(plan, i, all, ColumnPlaces::longestAtBandEnd);
        best = bestOf(all, i, temperature);
    }
    return best;
}

std::vector<Plan> Planner::bestOf(PlanList& all, int i, double temperature)
{
    std::vector<std::pair<double, std::size_t>> scored;
    std::normal_distribution<double> noise(0.0, 1.0);
    for (std::size_t k = 0; k < all.size(); ++k) {
        double score = evaluate(all[k]);
        if (score == -std::numeric_limits<double>::infinity())
            continue;
        // A column beside the rows comes after the rows' own places where
        // they leave as much room: it narrows every row it stands level with.
        if (all[k].places[static_cast<std::size_t>(i)].where == Where::column)
            score *= columnWeight;
        scored.push_back({score * (1.0 + temperature * noise(random)), k});
    }
    std::sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Plan> best;
    for (std::size_t k = 0; k < scored.size() && best.size() < branching; ++k)
        if (partnersFit(all[scored[k].second], i))
            best.push_back(std::move(all[scored[k].second]));
    return best;
}

bool Planner::partnersFit(const Plan& plan, int i)
{
    PlanList& trial = partnerPlacements;
    for (const int j : needs[static_cast<std::size_t>(i)].doors) {
        if (plan.places[static_cast<std::size_t>(j)].where != Where::none)
            continue;
        bool fits = false;
        for (const bool cornerLines : {false, true}) {
            if (cornerLines) {
                trial.clear();
                columnCandidates(plan, j, trial, ColumnPlaces::cornerLines);
            } else {
                candidates(plan, j, trial);
            }
            for (const Plan& c : trial)
                if ((fits = evaluate(c) > -std::numeric_limits<double>::infinity()))
                    break;
            if (fits)
                break;
        }
        if (!fits)
            return false;
    }
    return true;
}

int Planner::latestPartner(int i, std::size_t next, const Plan* plan) const
{
    int latest = -1;
    const auto consider = [&](int d) {
        const int at = position[static_cast<std::size_t>(d)];
        if (at >= 0 && static_cast<std::size_t>(at) < next && (latest < 0 || at > position[static_cast<std::size_t>(latest)]))
            latest = d;
    };
    for (const int d : needs[static_cast<std::size_t>(i)].doors)
        consider(d);
    if (plan == nullptr)
        return latest;
    // A band corridor has no place of the search's to go back to. The
    // corridors beyond the band go first and stand as fronts at the band,
    // each at the corridor it has a door to, often over its neighbour in the
    // band as well: where a room finds no side of a band corridor free, they
    // are what took it.
    const auto inBand = [&](int c) { return plan->places[static_cast<std::size_t>(c)].where == Where::band; };
    for (const int d : needs[static_cast<std::size_t>(i)].doors) {
        if (!inBand(d))
            continue;
        const Place& band = plan->places[static_cast<std::size_t>(d)];
        for (std::size_t e = 0; e < needs.size(); ++e) {
            if (!needs[e].corridor || inBand(static_cast<int>(e)) || plan->places[e].where == Where::none)
                continue;
            const bool beside = std::any_of(needs[e].doors.begin(), needs[e].doors.end(), [&](int c) {
                return inBand(c) && needs[static_cast<std::size_t>(c)].floor == needs[static_cast<std::size_t>(d)].floor &&
                       std::abs(plan->places[static_cast<std::size_t>(c)].slot - band.slot) <= 1;
            });
            if (beside)
                consider(static_cast<int>(e));
        }
    }
    return latest;
}

bool Planner::search(Plan& plan, const std::vector<int>& sequence, std::size_t next, int& budget,
                     std::vector<int>& failures, double temperature, int& culprit)
{
    while (next < sequence.size() && plan.places[static_cast<std::size_t>(sequence[next])].where != Where::none)
        ++next;
    if (next == sequence.size())
        return true;
    const int i = sequence[next];
    if (--budget < 0)
        return false;
    std::vector<Plan> choices = options(plan, i, temperature);
    if (choices.empty()) {
        ++failures[static_cast<std::size_t>(i)];
        const int placed = static_cast<int>(std::count_if(plan.places.begin(), plan.places.end(),
                                                          [](const Place& q) { return q.where != Where::none; }));
        if (placed > deepestCount) {
            deepestCount = placed;
            deepest = plan;
            deepestMissing = i;
        }
    }
    for (Plan& choice : choices) {
        int blamed = -1;
        if (search(choice, sequence, next + 1, budget, failures, temperature, blamed)) {
            plan = std::move(choice);
            return true;
        }
        if (budget < 0)
            return false;
        // A room that found no place blames its door partner placed last,
        // and the search goes back to that partner's next place at once:
        // the placements in between rarely give it the side it needs.
        if (blamed >= 0 && blamed != i && position[static_cast<std::size_t>(blamed)] < static_cast<int>(next)) {
            culprit = blamed;
            return false;
        }
    }
    culprit = latestPartner(i, next, choices.empty() && blameBeyondBand ? &plan : nullptr);
    return false;
}

std::vector<Plan> Planner::stairOptions(const Plan& plan, std::vector<int>& failures)
{
    if (stairs.empty())
        return {plan};
    // The stair's rectangle in height, y and w, from where it stands at a
    // level's band: south of it (its top at the band) or north of it (its
    // bottom there), as deep as needs least length, or as deep as joins two
    // levels whose bands lie apart.
    std::vector<std::pair<double, double>> spans;
    auto add = [&](double y, double w) {
        for (const auto& [sy, sw] : spans)
            if (std::fabs(sy - y) <= eps && std::fabs(sw - w) <= eps)
                return;
        spans.push_back({y, w});
    };
    for (const int s : stairs) {
        const Need& need = needs[static_cast<std::size_t>(s)];
        const LevelPlan& lp = plan.levels[static_cast<std::size_t>(floorOfLevel.at(need.level))];
        for (int zone = 0; zone < 2; ++zone) {
            const double w = shortestWidth(need, depth(lp, zone), t);
            if (!std::isnan(w))
                add(zone == 0 ? lp.yb - w : lp.yb + lp.cw, w);
        }
        // Beside the band's end, level with it, where the band is as deep
        // as the stair may be.
        if (!lp.band.empty() && lp.cw >= need.wmin - eps && lp.cw <= need.wmax + eps)
            add(lp.yb, lp.cw);
        for (const int other : stairs) {
            const LevelPlan& op = plan.levels[static_cast<std::size_t>(
                floorOfLevel.at(needs[static_cast<std::size_t>(other)].level))];
            const double w = lp.yb - op.yb - op.cw;
            if (w >= need.wmin - eps && w <= need.wmax + eps)
                add(op.yb + op.cw, w);
        }
    }
    std::vector<std::pair<double, Plan>> options;
    for (const auto& [y, w] : spans)
        for (int side = 0; side < 2; ++side) {
            Plan c = plan;
            bool fits = true, beside = false;
            for (const int s : stairs) {
                LevelPlan& lp =
                    c.levels[static_cast<std::size_t>(floorOfLevel.at(needs[static_cast<std::size_t>(s)].level))];
                int zone = -1;
                if (std::fabs(y + w - lp.yb) <= eps && w <= depth(lp, 0) + eps)
                    zone = 0;
                else if (std::fabs(y - lp.yb - lp.cw) <= eps && w <= depth(lp, 1) + eps)
                    zone = 1;
                if (zone < 0 && !lp.band.empty() && std::fabs(y - lp.yb) <= eps && std::fabs(w - lp.cw) <= eps) {
                    // Beside the band's west end or its east end.
                    lp.columns[side].push_back(Column{{s}});
                    fits = fits && setPlace(c, s, Where::column, side, 0, y, w, 0u);
                    beside = true;
                    continue;
                }
                if (zone < 0) {
                    fits = false;
                    break;
                }
                lp.slots[zone].insert(lp.slots[zone].begin(), Slot{{s}, {}});
                renumber(c, lp.floor, zone);
                fits = fits && setPlace(c, s, Where::front, zone, 0, y, w, 0u);
            }
            // Without a stair beside a band's end, the two sides are one plan.
            if (side == 1 && !beside)
                break;
            const double score = fits ? evaluate(c) : -std::numeric_limits<double>::infinity();
            if (score > -std::numeric_limits<double>::infinity())
                options.push_back({score + std::uniform_real_distribution<double>(0.0, 0.5)(random), std::move(c)});
        }
    if (options.empty())
        for (const int s : stairs)
            ++failures[static_cast<std::size_t>(s)];
    std::sort(options.begin(), options.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Plan> plans;
    for (std::size_t k = 0; k < options.size() && k < 2; ++k)
        plans.push_back(std::move(options[k].second));
    return plans;
}

std::vector<int> Planner::order(const Plan& plan, const std::vector<int>& failures)
{
    const std::size_t n = needs.size();
    std::uniform_real_distribution<double> noise(0.0, 4.0);
    std::vector<std::pair<double, int>> keyed;
    std::vector<char> satellite(n, 0);
    // The corridors beyond the band first, nearest it first.
    std::vector<int> reach(n, -1);
    std::vector<int> frontier;
    for (std::size_t i = 0; i < n; ++i)
        if (plan.places[i].where == Where::band) {
            reach[i] = 0;
            frontier.push_back(static_cast<int>(i));
        }
    for (std::size_t k = 0; k < frontier.size(); ++k)
        for (const int d : needs[static_cast<std::size_t>(frontier[k])].doors)
            if (needs[static_cast<std::size_t>(d)].corridor && reach[static_cast<std::size_t>(d)] < 0) {
                reach[static_cast<std::size_t>(d)] = reach[static_cast<std::size_t>(frontier[k])] + 1;
                frontier.push_back(d);
            }
    for (std::size_t i = 0; i < n; ++i) {
        const Need& s = needs[i];
        const bool band = joinedToBand(s);
        if (plan.places[i].where == Where::band || (s.stair && !stairs.empty()))
            continue;
        // A room whose doors all go to rooms follows its partner.
        satellite[i] = !band && !s.doors.empty() && s.wish == 0 && !s.entrance;
        double key = s.corridor ? 1000.0 - reach[i] : s.entrance ? 50.0 : s.wish ? 40.0 : band ? 30.0 : !s.doors.empty() ? 20.0 : 10.0;
        key += s.corridor ? 0.0 : std::min(10.0, 0.1 * s.amin) + 12.0 * failures[i] + noise(random);
        if (!satellite[i])
            keyed.push_back({key, s.index});
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> result;
    std::vector<char> taken(n, 0);
    std::function<void(int)> take = [&](int i) {
        if (taken[static_cast<std::size_t>(i)])
            return;
        taken[static_cast<std::size_t>(i)] = 1;
        // A room without a door to the band goes after its partners that
        // have one: it stands behind such a partner or beside it, so the
        // partner's place at the band comes first.
        const Need& s = needs[static_cast<std::size_t>(i)];
        if (!s.corridor && !joinedToBand(s))
            for (const int d : s.doors)
                if (plan.places[static_cast<std::size_t>(d)].where == Where::none &&
                    !needs[static_cast<std::size_t>(d)].corridor && joinedToBand(needs[static_cast<std::size_t>(d)]))
                    take(d);
        result.push_back(i);
        // A corridor beyond the band brings the rooms it serves along, while
        // there is room about it; any room its satellites.
        const bool corridor = needs[static_cast<std::size_t>(i)].corridor;
        for (const int d : needs[static_cast<std::size_t>(i)].doors)
            if (satellite[static_cast<std::size_t>(d)] || (corridor && !needs[static_cast<std::size_t>(d)].corridor &&
                                                         plan.places[static_cast<std::size_t>(d)].where == Where::none))
                take(d);
    };
    for (const auto& [key, i] : keyed)
        take(i);
    for (std::size_t i = 0; i < n; ++i)
        if (satellite[i])
            take(static_cast<int>(i));
    return result;
}

bool Planner::startPlan(Plan& plan, int number)
{
    plan.places.assign(needs.size(), Place{});
    plan.levels.assign(floors.size(), LevelPlan{});
    // Each setup in turn, then any of them, now and then the band moved a little.
    Setup setup = setups[static_cast<std::size_t>(number) % setups.size()];
    if (number >= static_cast<int>(setups.size())) {
        setup = setups[random() % setups.size()];
        if (random() % 3 == 0)
            setup.yb += std::uniform_real_distribution<double>(-0.6, 0.6)(random);
    }
    const BandPart& part = bandParts[setup.part];
    // The stair's depth between the bands of levels a stair step apart.
    double stairDepth = 0.0;
    if (setup.stairStep != 0) {
        const Need& stair = needs[static_cast<std::size_t>(stairs.front())];
        stairDepth = std::clamp(stair.targetW, stair.wmin, stair.wmax);
    }
    const int firstLevel = stairs.empty() ? 0 : floorOfLevel.at(needs[static_cast<std::size_t>(stairs.front())].level);
    // Later rounds now and then let the levels differ: each band its own
    // way round, and each level's band on the one or the other side of a
    // stair as deep as its limits allow (without stairs, at any height).
    std::vector<char> reversed(floors.size(), setup.reversed ? 1 : 0);
    std::vector<char> stepped(floors.size(), setup.stairStep != 0 ? 1 : 0);
    std::vector<double> heights(floors.size(), setup.yb);
    if (number >= static_cast<int>(setups.size()) && floors.size() > 1 && setup.stripStep == 0 &&
        random() % 2 == 0) {
        for (std::size_t fi = 0; fi < floors.size(); ++fi) {
            reversed[fi] = static_cast<char>(random() % 2);
            if (stairs.empty() && static_cast<int>(fi) != firstLevel)
                heights[fi] = bandHeights[random() % bandHeights.size()];
        }
        if (!stairs.empty()) {
            const Need& stair = needs[static_cast<std::size_t>(stairs.front())];
            setup.stairStep = random() % 2 == 0 ? 1 : -1;
            stairDepth = std::uniform_real_distribution<double>(stair.wmin, stair.wmax)(random);
            for (std::size_t fi = 0; fi < floors.size(); ++fi)
                stepped[fi] = static_cast<char>(random() % 2);
        }
    }
    for (std::size_t fi = 0; fi < floors.size(); ++fi) {
        LevelPlan& lp = plan.levels[fi];
        lp.floor = static_cast<int>(fi);
        lp.band = corridorChains[fi];
        lp.yb = heights[fi];
        if (part.floor == static_cast<int>(fi))
            lp.band = std::vector<int>(lp.band.begin() + static_cast<std::ptrdiff_t>(part.first),
                                       lp.band.begin() + static_cast<std::ptrdiff_t>(part.last) + 1);
        if (reversed[fi])
            std::reverse(lp.band.begin(), lp.band.end());
        lp.cw = lp.band.empty() ? 0.0 : bandDepths[fi];
        if (stepped[fi] && static_cast<int>(fi) != firstLevel) {
            const double cw0 = corridorChains[static_cast<std::size_t>(firstLevel)].empty()
                                   ? 0.0
                                   : bandDepths[static_cast<std::size_t>(firstLevel)];
            lp.yb = setup.stairStep > 0 ? setup.yb + cw0 + stairDepth : setup.yb - stairDepth - lp.cw;
        }
        const Floor& f = floors[fi];
        if (setup.deepBand > lp.cw + eps && !lp.band.empty() && bandMayBeDeep(lp.band, setup.deepBand)) {
            if (setup.deepDown)
                lp.yb -= setup.deepBand - lp.cw;
            lp.cw = setup.deepBand;
        }
        if (setup.deepened && !lp.band.empty()) {
            // Down to where the south row is as deep as its shallowest
            // room may be, up to where the north row is; as far as every
            // corridor of the band may be that deep.
            const double bottom = std::min(lp.yb, f.y0 + reaches[fi][0]);
            const double top = std::max(lp.yb + lp.cw, f.y1 - reaches[fi][1]);
            if (bandMayBeDeep(lp.band, top - bottom)) {
                lp.yb = bottom;
                lp.cw = top - bottom;
            }
        }
        if (setup.stripStep != 0 && !lp.band.empty()) {
            const bool inStrip =
                setup.stripStep == 2 || (static_cast<int>(fi) != firstLevel) == (setup.stripStep == 1);
            if (inStrip) {
                if (!bandMayBeDeep(lp.band, setup.strip))
                    return false;
                lp.yb = setup.stripY;
                lp.cw = setup.strip;
            } else {
                lp.yb = setup.stripY > f.y0 + eps ? setup.stripY - lp.cw : setup.stripY + setup.strip;
            }
        }
        if (lp.yb < f.y0 || lp.yb + lp.cw > f.y1)
            return false;
        for (std::size_t k = 0; k < lp.band.size(); ++k)
            if (!setPlace(plan, lp.band[k], Where::band, 0, static_cast<int>(k), lp.yb, lp.cw, 0u))
                return false;
    }
    return true;
}

std::vector<PackedRoom> Planner::rectangles(Plan plan)
{
    std::vector<PackedRoom> rooms;
    if (!build(plan) || !system.solve())
        return rooms;
    // The rooms of the rows as deep as their targets where the plan allows:
    // each was given the depth at which it needs the least length.
    for (std::size_t i = 0; i < needs.size(); ++i) {
        const Place was = plan.places[i];
        if (was.where != Where::front && was.where != Where::back)
            continue;
        const Need& s = needs[i];
        const LevelPlan& lp = plan.levels[static_cast<std::size_t>(floorOfLevel.at(s.level))];
        const Slot& slot = lp.slots[was.zone][static_cast<std::size_t>(was.slot)];
        double other = 0.0; // the deepest room on the slot's other side
        for (const int j : was.where == Where::front ? slot.back : slot.front)
            other = std::max(other, plan.places[static_cast<std::size_t>(j)].w);
        const double w = std::clamp(s.targetW, s.wmin, std::min(s.wmax, depth(lp, was.zone) - other));
        if (std::fabs(w - was.w) <= eps)
            continue;
        const bool south = was.zone == 0, front = was.where == Where::front;
        const double y = front ? (south ? lp.yb - w : lp.yb + lp.cw)
                               : (south ? floors[static_cast<std::size_t>(lp.floor)].y0
                                        : floors[static_cast<std::size_t>(lp.floor)].y1 - w);
        if (!setPlace(plan, static_cast<int>(i), was.where, was.zone, was.slot, y, w, was.facing) || !build(plan) ||
            !system.solve())
            plan.places[i] = was;
    }
    if (!build(plan) || !system.solve())
        return rooms;
    // Then from the west, each room where it can start first and as long as
    // its target where it can: the rows close up, their free space at
    // their ends.
    // (Only the rooms placed: a plan that placed not all of them is drawn too.)
    std::vector<std::size_t> byStart;
    for (std::size_t i = 0; i < needs.size(); ++i)
        if (plan.places[i].where != Where::none)
            byStart.push_back(i);
    const std::vector<double> first = system.earliest();
    std::sort(byStart.begin(), byStart.end(), [&](std::size_t a, std::size_t b) {
        return first[static_cast<std::size_t>(p[a])] < first[static_cast<std::size_t>(p[b])];
    });
    for (const std::size_t i : byStart) {
        const int west = p[i], east = r[i];
        const double x0 = system.earliest()[static_cast<std::size_t>(west)];
        system.exactly(0, west, x0);
        if (!system.solve())
            return {};
        const double x1 = std::clamp(x0 + std::clamp(needs[i].targetL, plan.places[i].lo, plan.places[i].hi),
                                     system.earliest()[static_cast<std::size_t>(east)],
                                     system.latest()[static_cast<std::size_t>(east)]);
        system.exactly(0, east, x1);
        if (!system.solve())
            return {};
    }
    // In index order.
    for (std::size_t i = 0; i < needs.size(); ++i) {
        if (plan.places[i].where == Where::none)
            continue;
        const double x0 = system.earliest()[static_cast<std::size_t>(p[i])];
        const double x1 = system.earliest()[static_cast<std::size_t>(r[i])];
        rooms.push_back({static_cast<int>(i), x0, plan.places[i].y, x1 - x0, plan.places[i].w});
    }
    return rooms;
}

bool Planner::attempt(int number, std::vector<int>& failures, std::vector<PackedRoom>& rooms)
{
    Plan plan;
    if (!startPlan(plan, number) || evaluate(plan) == -std::numeric_limits<double>::infinity())
        return false;

    // The first round of heights and directions goes by the scores alone;
    // later ones weigh them with some noise.
    const int round = number / static_cast<int>(setups.size());
    const double temperature = round == 0 ? 0.0 : std::min(0.5, 0.1 * round);
    // Only in the later rounds: the first round's attempts search as they
    // always did, and some layouts come only from that search.
    blameBeyondBand = round > 0;
    const std::vector<int> sequence = order(plan, failures);
    position.assign(needs.size(), -1);
    for (std::size_t k = 0; k < sequence.size(); ++k)
        position[static_cast<std::size_t>(sequence[k])] = static_cast<int>(k);
    // The stairs first, one rectangle on every level, in the rows south of
    // the band or north of it.
    for (Plan& start : stairOptions(plan, failures)) {
        int budget = 3 * static_cast<int>(sequence.size()) + 10;
        int culprit = -1;
        if (search(start, sequence, 0, budget, failures, temperature, culprit)) {
            rooms = rectangles(start);
            return !rooms.empty();
        }
    }
    return false;
}

// Takes room i out of the plan, and its slot or column where that held
// nothing else.
void takeOut(Plan& plan, int i)
{
    for (LevelPlan& lp : plan.levels) {
        for (int zone = 0; zone < 2; ++zone) {
            std::vector<Slot>& slots = lp.slots[zone];
            for (std::size_t k = 0; k < slots.size(); ++k)
                for (std::vector<int>* list : {&slots[k].front, &slots[k].back}) {
                    const auto at = std::find(list->begin(), list->end(), i);
                    if (at == list->end())
                        continue;
                    list->erase(at);
                    plan.places[static_cast<std::size_t>(i)] = Place{};
                    if (slots[k].front.empty() && slots[k].back.empty()) {
                        slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(k));
                        renumber(plan, lp.floor, zone);
                    }
                    return;
                }
            std::vector<Column>& columns = lp.columns[zone];
            for (std::size_t k = 0; k < columns.size(); ++k) {
                std::vector<int>& list = columns[k].rooms;
                const auto at = std::find(list.begin(), list.end(), i);
                if (at == list.end())
                    continue;
                list.erase(at);
                plan.places[static_cast<std::size_t>(i)] = Place{};
                if (list.empty()) {
                    columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(k));
                    for (std::size_t m = 0; m < columns.size(); ++m)
                        for (const int j : columns[m].rooms)
                            plan.places[static_cast<std::size_t>(j)].slot = static_cast<int>(m);
                }
                return;
            }
        }
    }
}

bool Planner::mend(std::vector<int>& failures, std::vector<PackedRoom>& rooms)
{
    if (deepestMissing < 0)
        return false;
    Plan plan = deepest;
    if (!build(plan) || !system.solve())
        return false;
    // Where each room stands at the earliest, west to east.
    const std::vector<double>& earliest = system.earliest();
    std::vector<double> from(needs.size(), 0.0), to(needs.size(), 0.0);
    for (std::size_t i = 0; i < needs.size(); ++i)
        if (plan.places[i].where != Where::none) {
            from[i] = earliest[static_cast<std::size_t>(p[i])];
            to[i] = earliest[static_cast<std::size_t>(r[i])];
        }
    // Of the rooms that stand within a few metres (along the band) of the
    // missing room's placed door partners, or anywhere on its level where
    // none has a place, a few at random are taken out; the band's corridors
    // and the stairs stay.
    const int missing = deepestMissing;
    const Need& s = needs[static_cast<std::size_t>(missing)];
    std::vector<int> partners;
    for (const int d : s.doors)
        if (plan.places[static_cast<std::size_t>(d)].where != Where::none)
            partners.push_back(d);
    const double reach = std::uniform_real_distribution<double>(0.0, mendReach)(random);
    std::vector<int> near;
    for (std::size_t i = 0; i < needs.size(); ++i) {
        const Place& q = plan.places[i];
        if (q.where == Where::none || q.where == Where::band || needs[i].stair || needs[i].floor != s.floor)
            continue;
        const bool close = partners.empty() || std::any_of(partners.begin(), partners.end(), [&](int d) {
                               const std::size_t ud = static_cast<std::size_t>(d);
                               return from[i] <= to[ud] + reach && to[i] >= from[ud] - reach;
                           });
        if (close)
            near.push_back(static_cast<int>(i));
    }
    if (near.empty())
        return false;
    std::shuffle(near.begin(), near.end(), random);
    const std::size_t taken = 1 + random() % std::min(near.size(), mendTakesOut);
    for (std::size_t k = 0; k < taken; ++k)
        takeOut(plan, near[k]);
    std::vector<int> sequence{missing};
    for (const int i : order(plan, failures))
        if (i != missing && plan.places[static_cast<std::size_t>(i)].where == Where::none)
            sequence.push_back(i);
    position.assign(needs.size(), -1);
    for (std::size_t k = 0; k < sequence.size(); ++k)
        position[static_cast<std::size_t>(sequence[k])] = static_cast<int>(k);
    blameBeyondBand = true;
    int budget = 3 * static_cast<int>(sequence.size()) + 10;
    int culprit = -1;
    if (!search(plan, sequence, 0, budget, failures, mendTemperature, culprit))
        return false;
    rooms = rectangles(plan);
    return !rooms.empty();
}

std::vector<PackedRoom> Planner::deepestRooms()
{
    return deepestCount < 0 ? std::vector<PackedRoom>{} : rectangles(deepest);
}

} // namespace

SlotPlanResult planSlots(const std::vector<std::shared_ptr<bg::Requirement>>& requirements,
                         const modelsupport::FloorData& floors, const std::vector<ObstacleBox>& obstacles, double t,
                         double doorWidth, const SlotPlanOptions& options)
{
    SlotPlanResult result;
    result.failures.assign(requirements.size(), 0);
    if (requirements.empty() || floors.levels.empty())
        return result;
    // Two ways: the floors as they stand, the bands running west to east,
    // and across their diagonal, x for y, the bands running south to north
    // (the rectangles turned back after). The band along the longer side
    // comes first: a floor deeper than wide goes across its diagonal. Neither
    // way is always the better: a row house's narrow floor takes a band
    // across its width.
    const double wide = floors.modelBox.max.x - floors.modelBox.min.x;
    const double deep = floors.modelBox.max.y - floors.modelBox.min.y;
    struct Way {
        std::unique_ptr<Planner> planner;
        bool transposed = false;
        int number = 0;
        std::vector<int> failures;
    };
    std::vector<Way> ways;
    for (const bool transposed : {deep > wide, deep <= wide}) {
        Way way;
        way.transposed = transposed;
        way.failures.assign(requirements.size(), 0);
        if (transposed) {
            way.planner = std::make_unique<Planner>(requirements, transposedFloors(floors),
                                                    transposedObstacles(obstacles), t, doorWidth, options.seed, true);
        } else {
            way.planner = std::make_unique<Planner>(requirements, floors, obstacles, t, doorWidth, options.seed, false);
        }
        if (way.planner->usable())
            ways.push_back(std::move(way));
    }
    if (ways.empty())
        return result;
    // The first way takes three attempts in four, the other the fourth;
    // once both have been through their first rounds (each height and
    // direction once), the one whose fullest attempt placed more rooms leads.
    const auto rounds = [&ways] {
        return std::all_of(ways.begin(), ways.end(),
                           [](const Way& way) { return way.number >= way.planner->roundSize(); });
    };
    auto nextWay = [](const std::vector<Way>& all, int number, bool rounds) -> std::size_t {
        if (all.size() == 1)
            return 0;
        const std::size_t leader = rounds && all[1].planner->placedMost() > all[0].planner->placedMost() ? 1 : 0;
        return number % 4 == 3 ? 1 - leader : leader;
    };
    const auto fullestWay = [&ways]() -> Way& {
        Way* most = &ways.front();
        for (Way& way : ways)
            if (way.planner->placedMost() > most->planner->placedMost())
                most = &way;
        return *most;
    };
    const auto fullest = [&fullestWay] {
        const Way& most = fullestWay();
        std::vector<PackedRoom> rooms = most.planner->deepestRooms();
        return most.transposed ? transposedRooms(std::move(rooms)) : rooms;
    };
    const auto placedMost = [&ways] {
        int most = -1;
        for (const Way& way : ways)
            most = std::max(most, way.planner->placedMost());
        return most;
    };
    // Offers the fullest attempt to `acceptPartial`, its time not counted
    // (nor the quick check's: both go to asideTime).
    double asideTime = 0.0;
    int offeredPlaced = -1;
    const auto offerPartial = [&] {
        const double before = threadSeconds();
        result.partial = fullest();
        offeredPlaced = placedMost();
        result.partialTaken = !result.partial.empty() && options.acceptPartial(result.partial);
        asideTime += threadSeconds() - before;
        return result.partialTaken;
    };
    const double start = threadSeconds();
    double taken = 0.0; // the accepting callback's time
    double limit = options.seconds, searchLimit = options.searchSeconds;
    bool more = false; // the attempts after the first offer of the fullest
    int fresh = 0;     // the attempts that set out anew
    bool quickAsked = !options.afterQuick, endedAfterQuick = false;
    for (int number = 0; number < options.attempts; ++number) {
        if (!quickAsked && number > 0 && threadSeconds() - start - asideTime - taken >= options.quickSeconds) {
            quickAsked = true;
            const double before = threadSeconds();
            endedAfterQuick = options.afterQuick();
            asideTime += threadSeconds() - before;
            if (endedAfterQuick)
                break;
        }
        const double spent = threadSeconds() - start - asideTime;
        const bool stopped = number > 0 && options.stopped && options.stopped();
        if (number > 0 && (spent >= limit || spent - taken >= searchLimit || stopped)) {
            if (stopped || more || !options.acceptPartial || options.moreSeconds <= 0.0 || offerPartial())
                break;
            more = true;
            limit = spent + options.moreSeconds;
            searchLimit = spent - taken + options.moreSeconds;
        }
        ++result.attempts;
        std::vector<PackedRoom> rooms;
        // Up to 24 rooms, once every way has been through its first round,
        // every second attempt mends the fullest plan instead: the attempts
        // rarely place a room that found no place in the first rounds, and
        // mending often gives it the side it needs, taken by rooms that could
        // stand elsewhere. Above 24 rooms it laid out none of the briefs the
        // attempts leave, and the attempts it took lost two layouts
        // (bench/README.md).
        const bool afterRounds = rounds();
        Way* way = nullptr;
        bool found = false;
        if (requirements.size() <= mendUpTo && afterRounds && number % 2 == 1) {
            way = &fullestWay();
            found = way->planner->mend(way->failures, rooms);
        } else {
            way = &ways[static_cast<std::size_t>(nextWay(ways, fresh++, afterRounds))];
            found = way->planner->attempt(way->number++, way->failures, rooms);
        }
        if (found) {
            if (way->transposed)
                rooms = transposedRooms(std::move(rooms));
            const double before = threadSeconds();
            const bool accepted = !options.accept || options.accept(rooms);
            taken += threadSeconds() - before;
            if (accepted) {
                result.rooms = std::move(rooms);
                break;
            }
        }
    }
    for (const Way& way : ways)
        for (std::size_t i = 0; i < result.failures.size(); ++i)
            result.failures[i] += way.failures[i];
    if (result.rooms.empty() && !result.partialTaken && !endedAfterQuick) {
        if (!options.acceptPartial)
            result.partial = fullest();
        else if (placedMost() > offeredPlaced && !(options.stopped && options.stopped()))
            offerPartial();
    }
    return result;
}

} // namespace startlayout
