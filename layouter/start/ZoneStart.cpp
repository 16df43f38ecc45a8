#include "layouter/start/ZoneStart.h"

#include "layouter/ModelNames.h"
#include "layouter/start/RequirementReading.h"
#include "model/Constants.h"
#include "model/Requirement.h"


#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

namespace startlayout {

namespace {

constexpr double eps = 1e-7;

enum Band { southBand = 0, corridorBand = 1, northBand = 2, looseBand = 3 };

struct Member {
    int index = 0;
    double area = 0.0;
    double lmin = 0.0, lmax = 0.0, wmin = 0.0, wmax = 0.0; // gross
    double leastArea = 0.0; // net
    bool corridor = false, stair = false, entrance = false;
    std::string wish;
};

Member memberOf(const bg::Requirement& requirement, double t)
{
    Member m;
    m.index = requirement.getIndex();
    m.area = std::max(requirement.getArea(), 1.0);
    const GrossExtents extents = grossExtents(requirement, t);
    m.lmin = extents.lmin;
    m.lmax = extents.lmax;
    m.wmin = extents.wmin;
    m.wmax = extents.wmax;
    m.leastArea = std::max(requirement.getAreaErrorRange().first, 0.0);
    m.corridor = requirement.getRoomType() == "Corridor";
    m.stair = requirement.getRoomType() == "Stair";
    m.entrance = requirement.getRoomType() == "Entrance";
    const std::vector<std::string> boundaries = requirement.getBoundaries();
    m.wish = boundaries.empty() ? "" : boundaries.front();
    return m;
}

bool wishes(const Member& m, const char* side)
{
    return m.wish.find(side) != std::string::npos;
}

// The least length a room takes in a row no deeper than `depth` (gross):
// its least length, or what its least area needs at the depth it can have.
double leastLength(const Member& m, double depth, double t)
{
    const double w = std::min(depth, m.wmax) - t;
    if (w <= 0.0)
        return m.lmax;
    return std::max(m.lmin, std::min(m.leastArea / w + t, m.lmax));
}

struct Zone {
    const Member* corridor = nullptr;
    std::vector<const Member*> rows[2]; // south, north; west to east
    double width = 0.0;
};

double rowArea(const std::vector<const Member*>& row)
{
    double sum = 0.0;
    for (const Member* m : row)
        sum += m->area;
    return sum;
}

// The corridors of a level in the order of the doors between them: walks
// from a corridor with at most one corridor neighbour (the one serving the
// stair first, so that the stair keeps to the west on every level).
std::vector<const Member*> chainCorridors(const std::vector<const Member*>& corridors,
                                          const std::set<std::pair<int, int>>& doors,
                                          const std::set<int>& servesStair)
{
    std::vector<const Member*> order;
    std::set<int> seen;
    auto neighbours = [&](const Member* c) {
        std::vector<const Member*> next;
        for (const Member* other : corridors)
            if (other != c && doors.count({c->index, other->index}))
                next.push_back(other);
        return next;
    };
    while (order.size() < corridors.size()) {
        // An end of a chain first, the stair's corridor before the others.
        const Member* start = nullptr;
        int bestRank = 3;
        for (const Member* c : corridors) {
            if (seen.count(c->index))
                continue;
            int open = 0;
            for (const Member* n : neighbours(c))
                open += seen.count(n->index) ? 0 : 1;
            const int rank = open <= 1 ? (servesStair.count(c->index) ? 0 : 1) : 2;
            if (rank < bestRank) {
                bestRank = rank;
                start = c;
            }
        }
        for (const Member* at = start; at != nullptr;) {
            order.push_back(at);
            seen.insert(at->index);
            const Member* next = nullptr;
            for (const Member* n : neighbours(at))
                if (!seen.count(n->index)) {
                    next = n;
                    break;
                }
            at = next;
        }
    }
    return order;
}

std::vector<double> uniqueSorted(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end(), [](double a, double b) { return std::fabs(a - b) < eps; }), v.end());
    return v;
}

// The widest box of the floor's whole depth, where its polygon has one;
// else `fallback`. An L's rooms then keep the depth for two rows.
BoundingBox fullDepthBox(const std::vector<Vec2>& points, const BoundingBox& bounds, const BoundingBox& fallback)
{
    std::vector<double> xs, ys;
    for (const Vec2& p : points) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    xs = uniqueSorted(xs);
    ys = uniqueSorted(ys);
    auto wholeColumn = [&](std::size_t i) {
        for (std::size_t j = 0; j + 1 < ys.size(); ++j)
            if (!insidePolygon(points, 0.5 * (xs[i] + xs[i + 1]), 0.5 * (ys[j] + ys[j + 1])))
                return false;
        return true;
    };
    BoundingBox best = fallback;
    double bestWidth = 0.0;
    for (std::size_t i = 0; i + 1 < xs.size();) {
        if (!wholeColumn(i)) {
            ++i;
            continue;
        }
        std::size_t k = i;
        while (k + 1 < xs.size() && wholeColumn(k))
            ++k;
        if (xs[k] - xs[i] > bestWidth) {
            bestWidth = xs[k] - xs[i];
            best = {Vec2(xs[i], bounds.min.y), Vec2(xs[k], bounds.max.y)};
        }
        i = k;
    }
    // Not worth it where the whole depth is a sliver of the floor.
    if (bestWidth < 0.4 * (bounds.max.x - bounds.min.x))
        return fallback;
    return best;
}

// The floor's parts east and west of `box` over the box's whole width
// beyond it: per side the longest run of depth that lies inside the polygon.
void floorArms(const std::vector<Vec2>& points, const BoundingBox& bounds, const BoundingBox& box,
               std::vector<BoundingBox>& arms)
{
    std::vector<double> ys;
    for (const Vec2& p : points)
        ys.push_back(p.y);
    ys = uniqueSorted(ys);
    const std::pair<double, double> sides[2] = {{bounds.min.x, box.min.x}, {box.max.x, bounds.max.x}};
    for (const auto& [x0, x1] : sides) {
        if (x1 - x0 < 1.0)
            continue;
        double bestDepth = 0.0, from = 0.0, to = 0.0;
        for (std::size_t j = 0; j + 1 < ys.size();) {
            std::size_t k = j;
            while (k + 1 < ys.size() && insidePolygon(points, 0.5 * (x0 + x1), 0.5 * (ys[k] + ys[k + 1])) &&
                   insidePolygon(points, x0 + 1e-3, 0.5 * (ys[k] + ys[k + 1])) && insidePolygon(points, x1 - 1e-3, 0.5 * (ys[k] + ys[k + 1])))
                ++k;
            if (k == j) {
                ++j;
                continue;
            }
            if (ys[k] - ys[j] > bestDepth) {
                bestDepth = ys[k] - ys[j];
                from = ys[j];
                to = ys[k];
            }
            j = k;
        }
        if (bestDepth >= 1.5)
            arms.push_back({Vec2(x0, from), Vec2(x1, to)});
    }
}

// Rooms without doors in columns, stacked south to north within each, the
// columns side by side from one end of `regions` (in order) inwards: from
// the west edge of the first eastwards, or from the east edge of the first
// westwards. A room that wishes the facade the columns start from goes
// first, south and north wishes to the foot and the head of their column.
// Returns the width taken in the first region; the plan is only an
// arrangement, so columns that do not fit are pressed into the last region.
double placeColumns(std::vector<const Member*> rooms, const std::vector<BoundingBox>& regions, bool fromWest,
                    double t, ZonePlan& plan)
{
    if (rooms.empty() || regions.empty())
        return 0.0;
    const char* facade = fromWest ? "west" : "east";
    std::stable_sort(rooms.begin(), rooms.end(), [&](const Member* a, const Member* b) {
        if (wishes(*a, facade) != wishes(*b, facade))
            return wishes(*a, facade);
        return a->wmin > b->wmin;
    });
    struct Column {
        std::size_t region = 0;
        std::vector<const Member*> rooms;
        double width = 0.0;
    };
    std::vector<Column> columns;
    std::vector<double> used(regions.size(), 0.0);
    std::size_t region = 0;
    std::vector<bool> placed(rooms.size(), false);
    for (std::size_t left = rooms.size(); left > 0;) {
        const BoundingBox& box = regions[region];
        const double depth = box.max.y - box.min.y;
        Column column;
        column.region = region;
        double stack = 0.0;
        for (std::size_t i = 0; i < rooms.size(); ++i)
            if (!placed[i] && (column.rooms.empty() || stack + rooms[i]->wmin <= depth + 1e-9)) {
                placed[i] = true;
                --left;
                column.rooms.push_back(rooms[i]);
                stack += rooms[i]->wmin;
                column.width = std::max(column.width, std::clamp(std::sqrt(rooms[i]->area) + t, rooms[i]->lmin, rooms[i]->lmax));
            }
        // A column past its region's end goes to the next region, if any.
        if (region + 1 < regions.size() && used[region] > 0.0 &&
            used[region] + column.width > box.max.x - box.min.x + 1e-9) {
            for (const Member* m : column.rooms)
                for (std::size_t i = 0; i < rooms.size(); ++i)
                    if (rooms[i] == m) {
                        placed[i] = false;
                        ++left;
                    }
            ++region;
            continue;
        }
        used[region] += column.width;
        columns.push_back(column);
    }
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const BoundingBox& box = regions[r];
        const double span = box.max.x - box.min.x;
        const double squeeze = used[r] > span && used[r] > eps ? span / used[r] : 1.0;
        double at = 0.0;
        for (const Column& column : columns) {
            if (column.region != r)
                continue;
            const double cw = column.width * squeeze;
            const double x = fromWest ? box.min.x + at : box.max.x - at - cw;
            at += cw;
            // South wishes at the foot, north wishes at the head.
            std::vector<const Member*> stack = column.rooms;
            std::stable_sort(stack.begin(), stack.end(), [](const Member* a, const Member* b) {
                const int ra = wishes(*a, "south") ? 0 : wishes(*a, "north") ? 2 : 1;
                const int rb = wishes(*b, "south") ? 0 : wishes(*b, "north") ? 2 : 1;
                return ra < rb;
            });
            double least = 0.0;
            for (const Member* m : stack)
                least += m->wmin;
            const double depth = box.max.y - box.min.y;
            double y = box.min.y;
            for (const Member* m : stack) {
                const double h = depth * m->wmin / std::max(least, eps);
                plan.rooms[static_cast<std::size_t>(m->index)] = {m->index, x, y, cw, h};
                plan.bands[static_cast<std::size_t>(m->index)] = looseBand;
                y += h;
            }
        }
    }
    return std::min(used[0], regions[0].max.x - regions[0].min.x);
}

// The width the columns of `rooms` take at `depth`, stacked as placeColumns
// stacks them (the deepest first, each column as wide as its widest room).
double columnsWidth(std::vector<const Member*> rooms, double depth, double t)
{
    std::stable_sort(rooms.begin(), rooms.end(), [](const Member* a, const Member* b) { return a->wmin > b->wmin; });
    std::vector<bool> placed(rooms.size(), false);
    double width = 0.0;
    for (std::size_t left = rooms.size(); left > 0;) {
        double stack = 0.0, column = 0.0;
        bool any = false;
        for (std::size_t i = 0; i < rooms.size(); ++i)
            if (!placed[i] && (!any || stack + rooms[i]->wmin <= depth + 1e-9)) {
                placed[i] = true;
                any = true;
                --left;
                stack += rooms[i]->wmin;
                column = std::max(column, std::clamp(std::sqrt(rooms[i]->area) + t, rooms[i]->lmin, rooms[i]->lmax));
            }
        width += column;
    }
    return width;
}

// Plans one level into `box`; false when the level has no corridor.
// `deep` holds the deepest least width of a room in the south and the north
// rows so far, over every level: the stair, one rectangle on every level,
// ties the corridors' band to one height on all of them. For the same reason
// `tied` caps the rows' depths on every level where one level's doored
// facade wish caps its own (1e9 where none does).
bool planLevel(const std::vector<const Member*>& members, const std::set<std::pair<int, int>>& doors,
               const BoundingBox& box, const std::vector<BoundingBox>& arms, double t, int variant, ZoneEnds ends,
               std::mt19937& random, double (&deep)[2], const double (&tied)[2], ZonePlan& plan)
{
    std::vector<const Member*> corridors;
    std::set<int> servesStair;
    for (const Member* m : members)
        if (m->corridor) {
            corridors.push_back(m);
            for (const Member* r : members)
                if (r->stair && doors.count({m->index, r->index}))
                    servesStair.insert(m->index);
        }
    if (corridors.empty())
        return false;
    corridors = chainCorridors(corridors, doors, servesStair);
    // A room wishing the east facade with a door to a corridor needs that
    // corridor's zone at the east end: the chain is read the other way round
    // when that corridor is nearer its west end, unless the stair keeps it.
    for (std::size_t k = 0; k < corridors.size(); ++k)
        for (const Member* r : members)
            if (!r->corridor && wishes(*r, "east") && doors.count({r->index, corridors[k]->index}) &&
                2 * k + 1 < corridors.size() && !servesStair.count(corridors.front()->index)) {
                std::reverse(corridors.begin(), corridors.end());
                k = corridors.size();
                break;
            }
    std::vector<Zone> zones(corridors.size());
    std::map<int, std::size_t> zoneOf;
    for (std::size_t k = 0; k < corridors.size(); ++k) {
        zones[k].corridor = corridors[k];
        zoneOf[corridors[k]->index] = k;
    }
    // Each room joins the zone of a corridor it has a door to, else that of
    // a room it has a door to, else the zone with the least area.
    std::vector<const Member*> rooms;
    for (const Member* m : members)
        if (!m->corridor)
            rooms.push_back(m);
    std::map<int, std::size_t> roomZone;
    for (const Member* r : rooms)
        for (const Member* c : corridors)
            if (doors.count({r->index, c->index})) {
                roomZone[r->index] = zoneOf[c->index];
                break;
            }
    for (bool changed = true; changed;) {
        changed = false;
        for (const Member* r : rooms) {
            if (roomZone.count(r->index))
                continue;
            for (const Member* o : rooms)
                if (roomZone.count(o->index) && doors.count({r->index, o->index})) {
                    roomZone[r->index] = roomZone[o->index];
                    changed = true;
                    break;
                }
        }
    }
    std::vector<double> zoneArea(zones.size(), 0.0);
    for (const auto& [index, k] : roomZone)
        for (const Member* r : rooms)
            if (r->index == index)
                zoneArea[k] += r->area;
    std::vector<const Member*> loose;
    for (const Member* r : rooms)
        if (!roomZone.count(r->index) && ends != ZoneEnds::none)
            loose.push_back(r);
    for (const Member* r : rooms)
        if (!roomZone.count(r->index) && ends == ZoneEnds::none) {
            // A room with no door may go where the zones' rows have room:
            // the least area, or in later variants the first or the last
            // zone, at the floor's west or east end; east wishes go east.
            std::size_t k = static_cast<std::size_t>(std::min_element(zoneArea.begin(), zoneArea.end()) - zoneArea.begin());
            if (variant % 3 == 1)
                k = 0;
            else if (variant % 3 == 2 || wishes(*r, "east"))
                k = zones.size() - 1;
            else if (wishes(*r, "west"))
                k = 0;
            roomZone[r->index] = k;
            zoneArea[k] += r->area;
        }
    // Rows: rooms joined by doors between them form a block, side by side
    // in one row; the stair's block goes to the west end of the north row,
    // facade wishes to their row (east to the row's east end, west to its
    // west end), entrances south; the other blocks to the row with the
    // shorter least length, or in later variants at random and in random
    // order.
    double corridorLeast = 0.0;
    for (const Member* c : corridors)
        corridorLeast = std::max(corridorLeast, c->wmin);
    const double height = box.max.y - box.min.y;
    // With the ends planned apart, a room wishing the east facade ends its
    // row: the later zones keep to the other row where they can.
    int closedRow = -1;
    // With the rooms without doors east, the rows are balanced over the
    // level, not zone by zone: the floor's width holds each row whole.
    double levelLoad[2] = {0.0, 0.0};
    // Rooms without doors, where the ends are planned apart, stand in
    // columns of the whole depth west and east of the zones (and in the
    // floor's arms beyond its box): the zones' rows then hold only the rooms
    // that need their corridor, within the corridors' reach. A room of the
    // zones that wishes the east facade needs the east end of the box free
    // of columns (the arms may take them), one that wishes the west facade
    // the west end; so does the entrance at either end.
    double armArea = 0.0;
    for (const BoundingBox& arm : arms)
        if (arm.min.x >= box.max.x - eps)
            armArea += (arm.max.x - arm.min.x) * (arm.max.y - arm.min.y);
    bool eastInZones = false, westInZones = false;
    for (const Member* r : rooms) {
        const auto zone = roomZone.find(r->index);
        if (zone == roomZone.end())
            continue;
        eastInZones = eastInZones || wishes(*r, "east") ||
                      (r->entrance && zone->second + 1 == zones.size() && zone->second > 0 && armArea == 0.0);
        westInZones = westInZones || wishes(*r, "west") || (r->entrance && zone->second == 0);
    }
    std::vector<const Member*> westLoose, eastLoose, behindLoose;
    if (ends == ZoneEnds::behind) {
        // Behind the rows only rooms that need no facade and no neighbour:
        // the others stand in columns east.
        for (const Member* m : loose) {
            const bool wish = wishes(*m, "south") || wishes(*m, "east") || wishes(*m, "west") || wishes(*m, "north");
            const bool joined = std::any_of(members.begin(), members.end(),
                                            [&](const Member* o) { return doors.count({m->index, o->index}) > 0; });
            (wish || joined ? eastLoose : behindLoose).push_back(m);
        }
    } else {
        double westArea = 0.0, eastArea = 0.0;
        std::vector<const Member*> sorted = loose;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Member* a, const Member* b) { return a->area > b->area; });
        for (const Member* m : sorted) {
            bool west = wishes(*m, "west");
            if (!west && !wishes(*m, "east") && ends == ZoneEnds::split) {
                if (eastInZones)
                    west = eastArea + m->area > 0.8 * armArea;
                else if (westInZones)
                    west = false;
                else
                    west = westArea < eastArea;
            }
            (west ? westArea : eastArea) += m->area;
            (west ? westLoose : eastLoose).push_back(m);
        }
    }
    // With the columns at the east end, the zones' own east wish would find
    // it taken: the columns then stand west, where the zones need no facade.
    if ((ends == ZoneEnds::behind || ends == ZoneEnds::east) && eastInZones && !westInZones) {
        std::vector<const Member*> stay;
        for (const Member* m : eastLoose)
            (wishes(*m, "east") ? stay : westLoose).push_back(m);
        eastLoose = stay;
    }
    // The entrance reaches a facade at the end of its row, or else spans
    // the south row.
    const bool entranceWest = westLoose.empty();
    const bool entranceEast = eastLoose.empty() && armArea == 0.0;
    // A room with a door to its corridor that wishes the row's facade spans
    // the row's depth: no room of that row may need more than its widest.
    double cap[2] = {1e9, 1e9};
    if (ends != ZoneEnds::none) {
        cap[0] = tied[0];
        cap[1] = tied[1];
    }
    if (ends != ZoneEnds::none)
        for (const Member* r : rooms)
            for (const Member* c : corridors)
                if (doors.count({r->index, c->index})) {
                    const std::size_t k = zoneOf[c->index];
                    if (r->entrance && !(k == 0 && entranceWest) && !(k + 1 == zones.size() && entranceEast))
                        cap[0] = std::min(cap[0], r->wmax);
                    if (wishes(*r, "south"))
                        cap[0] = std::min(cap[0], r->wmax);
                    if (wishes(*r, "north"))
                        cap[1] = std::min(cap[1], r->wmax);
                }
    for (std::size_t k = 0; k < zones.size(); ++k) {
        std::vector<const Member*> inZone;
        for (const Member* r : rooms) {
            const auto zone = roomZone.find(r->index);
            if (zone != roomZone.end() && zone->second == k)
                inZone.push_back(r);
        }
        std::vector<std::vector<const Member*>> blocks;
        std::set<int> used;
        for (const Member* first : inZone) {
            if (used.count(first->index))
                continue;
            // The block's rooms, walked from an end of its chain of doors.
            std::vector<const Member*> component{first};
            used.insert(first->index);
            for (std::size_t at = 0; at < component.size(); ++at)
                for (const Member* o : inZone)
                    if (!used.count(o->index) && doors.count({component[at]->index, o->index})) {
                        component.push_back(o);
                        used.insert(o->index);
                    }
            auto degree = [&](const Member* m) {
                int d = 0;
                for (const Member* o : component)
                    d += o != m && doors.count({m->index, o->index}) ? 1 : 0;
                return d;
            };
            const Member* end = component.front();
            for (const Member* m : component)
                if (degree(m) < degree(end))
                    end = m;
            std::vector<const Member*> path{end};
            std::set<int> walked{end->index};
            while (path.size() < component.size()) {
                const Member* next = nullptr;
                for (const Member* o : component)
                    if (!walked.count(o->index) && doors.count({path.back()->index, o->index})) {
                        next = o;
                        break;
                    }
                if (next == nullptr)
                    for (const Member* o : component)
                        if (!walked.count(o->index)) {
                            next = o;
                            break;
                        }
                path.push_back(next);
                walked.insert(next->index);
            }
            blocks.push_back(path);
        }
        auto has = [](const std::vector<const Member*>& block, auto test) {
            return std::any_of(block.begin(), block.end(), test);
        };
        auto forcedRow = [&](const std::vector<const Member*>& block) {
            if (has(block, [](const Member* m) { return m->stair || wishes(*m, "north"); }))
                return 1;
            if (has(block, [](const Member* m) { return wishes(*m, "south") || m->entrance; }))
                return 0;
            return -1;
        };
        auto leastDepth = [](const std::vector<const Member*>& block) {
            double w = 0.0;
            for (const Member* m : block)
                w = std::max(w, m->wmin);
            return w;
        };
        // Forced blocks first, then the deepest (in later variants at
        // random), while both rows still have the depth for them.
        if (variant > 0)
            std::shuffle(blocks.begin(), blocks.end(), random);
        else
            std::stable_sort(blocks.begin(), blocks.end(),
                             [&](const auto& a, const auto& b) { return leastDepth(a) > leastDepth(b); });
        std::stable_sort(blocks.begin(), blocks.end(), [&](const auto& a, const auto& b) {
            return (forcedRow(a) >= 0) > (forcedRow(b) >= 0);
        });
        double load[2] = {0.0, 0.0};
        std::vector<std::vector<const Member*>> rowBlocks[2];
        for (const auto& block : blocks) {
            const double w = leastDepth(block);
            // Across every zone of the level the two rows and the corridors
            // share the floor's depth.
            auto fits = [&](int r) {
                return std::max(deep[r], w) + corridorLeast + deep[1 - r] <= height + 1e-9 && w <= cap[r] + 1e-9;
            };
            // A row capped by a doored facade wish is shallow: its rooms
            // need the length their least areas take at that depth.
            auto adds = [&](int r) {
                double sum = 0.0;
                for (const Member* m : block)
                    sum += cap[r] < 1e8 ? leastLength(*m, cap[r], t) : m->lmin;
                return sum;
            };
            int row = forcedRow(block);
            if (row < 0) {
                row = load[0] + adds(0) <= load[1] + adds(1) ? 0 : 1;
                if (ends == ZoneEnds::east || ends == ZoneEnds::behind)
                    row = levelLoad[0] + adds(0) <= levelLoad[1] + adds(1) ? 0 : 1;
                if (variant > 0 && std::fabs(load[0] - load[1]) < zones[k].corridor->lmax * 0.5)
                    row = static_cast<int>(random() % 2);
                if (!fits(row) && fits(1 - row))
                    row = 1 - row;
                if (closedRow >= 0 && row == closedRow && fits(1 - row))
                    row = 1 - row;
            }
            const double added = adds(row);
            load[row] += added;
            levelLoad[row] += added;
            if (ends != ZoneEnds::none && has(block, [](const Member* m) { return wishes(*m, "east"); }))
                closedRow = row;
            deep[row] = std::max(deep[row], w);
            rowBlocks[row].push_back(block);
        }
        for (int row = 0; row < 2; ++row) {
            // Rooms without doors keep to the floor's ends, out of the way of
            // those that need the corridor.
            auto doorless = [&](const Member* m) {
                return std::none_of(members.begin(), members.end(),
                                    [&](const Member* o) { return doors.count({m->index, o->index}) > 0; });
            };
            auto rank = [&](const std::vector<const Member*>& block) {
                if (has(block, [](const Member* m) { return m->stair; }))
                    return 0;
                if (has(block, [](const Member* m) { return wishes(*m, "west"); }))
                    return 1;
                // The entrance at the floor's end reaches its facade there.
                if (ends != ZoneEnds::none && has(block, [](const Member* m) { return m->entrance; }))
                    return k == 0 && entranceWest ? 1 : k + 1 == zones.size() && entranceEast ? 5 : 3;
                if (has(block, [](const Member* m) { return wishes(*m, "east"); }))
                    return 5;
                if (k == 0 && has(block, doorless))
                    return 2;
                if (k + 1 == zones.size() && has(block, doorless))
                    return 4;
                return 3;
            };
            std::stable_sort(rowBlocks[row].begin(), rowBlocks[row].end(),
                             [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
            for (const auto& block : rowBlocks[row]) {
                // A wish for the east end reads the block east to west.
                const bool reverse = block.size() > 1 && wishes(*block.front(), "east");
                if (reverse)
                    zones[k].rows[row].insert(zones[k].rows[row].end(), block.rbegin(), block.rend());
                else
                    zones[k].rows[row].insert(zones[k].rows[row].end(), block.begin(), block.end());
            }
        }
    }
    // The section: the corridors' depth, the rows' depths in proportion to
    // their areas.
    const double width = box.max.x - box.min.x;
    double corridorDepth = 0.0;
    for (const Member* c : corridors)
        corridorDepth = std::max(corridorDepth, std::clamp(c->area / std::max(c->lmin, std::min(c->lmax, width / corridors.size())) + t, c->wmin, c->wmax));
    double south = 0.0, north = 0.0;
    for (const Zone& z : zones) {
        south += rowArea(z.rows[0]);
        north += rowArea(z.rows[1]);
    }
    const double rest = std::max(height - corridorDepth, 1.0);
    double southDepth = south + north > 0.0 ? rest * south / (south + north) : rest / 2;
    if (north > 0.0 && south > 0.0)
        southDepth = std::clamp(southDepth, 0.3 * rest, 0.7 * rest);
    // A doored facade wish spans its row: the plan keeps that row within
    // the room's depth, the other row takes the rest.
    if (cap[0] < rest && cap[1] >= rest)
        southDepth = std::min(southDepth, cap[0]);
    else if (cap[1] < rest && cap[0] >= rest)
        southDepth = std::max(southDepth, rest - cap[1]);
    const double northDepth = rest - southDepth;
    // Behind the rows, a room whose one door goes to a room of its row (and
    // no corridor) stands behind that room where the row's depth holds both:
    // the row keeps only the rooms that need the corridor.
    std::vector<std::pair<const Member*, const Member*>> partners;
    if (ends == ZoneEnds::behind)
        for (Zone& z : zones)
            for (int row = 0; row < 2; ++row) {
                const double depth = row == 0 ? southDepth : northDepth;
                std::set<int> hosting;
                std::vector<const Member*> kept;
                for (const Member* m : z.rows[row]) {
                    std::vector<const Member*> joined;
                    for (const Member* o : members)
                        if (doors.count({m->index, o->index}))
                            joined.push_back(o);
                    const Member* host = joined.size() == 1 ? joined.front() : nullptr;
                    const bool movable = host != nullptr && !host->corridor && !m->stair && !m->entrance &&
                                         (m->wish.empty() || m->wish == "whatever");
                    const bool inRow = host != nullptr && std::find(z.rows[row].begin(), z.rows[row].end(), host) != z.rows[row].end();
                    if (movable && inRow && !hosting.count(host->index) && !hosting.count(m->index) &&
                        std::none_of(partners.begin(), partners.end(), [&](const auto& pm) { return pm.first == host; }) &&
                        !host->stair && !host->entrance && (host->wish.empty() || host->wish == "whatever") &&
                        depth - host->wmin >= m->wmin && host->lmax >= m->lmin) {
                        hosting.insert(host->index);
                        partners.push_back({m, host});
                        continue;
                    }
                    kept.push_back(m);
                }
                z.rows[row] = kept;
            }
    // Zone widths: what its wider row needs at the rows' depths, within the
    // corridor's length limits, then scaled to the floor's width where they
    // do not fit.
    const double westWidth = placeColumns(westLoose, {box}, true, t, plan);
    // The east columns keep their width in the box, beyond what the floor's
    // arms east of it hold: squeezed by the zones, their rooms would stand
    // in slivers the copy cannot widen past the zones' rooms.
    double eastWidth = 0.0;
    if (!eastLoose.empty()) {
        eastWidth = columnsWidth(eastLoose, height, t);
        for (const BoundingBox& arm : arms)
            if (arm.min.x >= box.max.x - eps)
                eastWidth -= arm.max.x - arm.min.x;
        eastWidth = std::clamp(eastWidth, 0.0, 0.5 * width);
    }
    const double zonesWidth = std::max(width - westWidth - eastWidth, 1.0);
    double total = 0.0;
    for (Zone& z : zones) {
        double need = 0.0;
        for (int row = 0; row < 2; ++row) {
            const double depth = row == 0 ? southDepth : northDepth;
            double sum = 0.0;
            for (const Member* m : z.rows[row])
                sum += m->area / std::max(std::min(depth, m->wmax) - t, 0.5) + t;
            need = std::max(need, sum);
        }
        z.width = std::clamp(need, z.corridor->lmin, z.corridor->lmax);
        total += z.width;
    }
    if (total > zonesWidth) {
        for (Zone& z : zones)
            z.width *= zonesWidth / total;
    } else if (westLoose.empty() && eastLoose.empty()) {
        // Spare width goes to the zones that can still take it.
        double spare = width - total;
        for (int pass = 0; pass < 3 && spare > eps; ++pass) {
            double room = 0.0;
            for (const Zone& z : zones)
                room += std::max(0.0, z.corridor->lmax - z.width);
            if (room < eps)
                break;
            const double share = std::min(1.0, spare / room);
            for (Zone& z : zones) {
                const double add = std::max(0.0, z.corridor->lmax - z.width) * share;
                z.width += add;
                spare -= add;
            }
        }
    }
    // The rectangles: rooms fill their zone's row west to east, each as deep
    // as its row or its own width limit allows, against the corridor.
    double x = box.min.x + westWidth;
    const double corridorY = box.min.y + southDepth;
    const double zonesEnd = x + std::min(total, zonesWidth);
    // Row rooms that may take a room without doors behind them, between
    // them and the facade: not those that span their row.
    struct Host {
        const Member* m;
        int row;
        double depth;
        bool taken = false;
    };
    std::vector<Host> hosts;
    for (const Zone& z : zones) {
        plan.rooms[static_cast<std::size_t>(z.corridor->index)] = {z.corridor->index, x, corridorY, z.width, corridorDepth};
        plan.bands[static_cast<std::size_t>(z.corridor->index)] = corridorBand;
        for (int row = 0; row < 2; ++row) {
            const double depth = row == 0 ? southDepth : northDepth;
            double need = 0.0;
            std::vector<double> lengths;
            for (const Member* m : z.rows[row]) {
                lengths.push_back(m->area / std::max(std::min(depth, m->wmax) - t, 0.5) + t);
                need += lengths.back();
            }
            double rx = x;
            for (std::size_t i = 0; i < z.rows[row].size(); ++i) {
                const Member* m = z.rows[row][i];
                const double l = lengths[i] * z.width / std::max(need, eps);
                // Facade rooms and the stair take the whole depth, the others
                // what their width limit allows.
                const bool whole = m->stair || (row == 0 && wishes(*m, "south")) || (row == 1 && wishes(*m, "north")) || m->entrance;
                const double w = whole ? depth : std::min(depth, m->wmax);
                const double y = row == 0 ? corridorY - w : corridorY + corridorDepth;
                plan.rooms[static_cast<std::size_t>(m->index)] = {m->index, rx, y, l, w};
                plan.bands[static_cast<std::size_t>(m->index)] = row == 0 ? southBand : northBand;
                if (!whole)
                    hosts.push_back({m, row, depth});
                rx += l;
            }
        }
        x += z.width;
    }
    // `m` behind the row room `h`, between it and the facade: the row room
    // keeps its own least width against the corridor, `m` the rest of the
    // row's depth.
    auto standBehind = [&](Host& h, const Member* m) {
        h.taken = true;
        PackedRoom& host = plan.rooms[static_cast<std::size_t>(h.m->index)];
        host.w = std::max(h.m->wmin, std::min(host.w, h.depth - m->wmin));
        const double w = h.depth - host.w;
        double y = corridorY + corridorDepth + host.w;
        if (h.row == 0) {
            host.y = corridorY - host.w;
            y = corridorY - h.depth;
        }
        plan.rooms[static_cast<std::size_t>(m->index)] = {m->index, host.x, y, host.l, w};
        plan.bands[static_cast<std::size_t>(m->index)] = looseBand;
    };
    for (const auto& [m, partner] : partners)
        for (Host& h : hosts)
            if (h.m == partner && !h.taken)
                standBehind(h, m);
    // Rooms without doors behind the rows' rooms, the largest first, each
    // behind the row room that leaves it the most depth; the row room keeps
    // its own least width against the corridor. Where none leaves enough,
    // the room goes to the columns east.
    std::stable_sort(behindLoose.begin(), behindLoose.end(), [](const Member* a, const Member* b) { return a->area > b->area; });
    for (const Member* m : behindLoose) {
        Host* best = nullptr;
        double bestSpare = 0.0;
        for (Host& h : hosts) {
            const double spare = h.depth - h.m->wmin - m->wmin;
            if (h.taken || spare < 0.0 || h.m->lmax < m->lmin)
                continue;
            if (best == nullptr || spare > bestSpare) {
                best = &h;
                bestSpare = spare;
            }
        }
        if (best == nullptr) {
            eastLoose.push_back(m);
            continue;
        }
        standBehind(*best, m);
    }
    {
        // The east columns from the floor's east end westwards, down to the
        // zones' east end.
        std::vector<BoundingBox> regions;
        for (const BoundingBox& arm : arms)
            if (arm.min.x >= box.max.x - eps)
                regions.push_back(arm);
        std::sort(regions.begin(), regions.end(), [](const BoundingBox& a, const BoundingBox& b) { return a.min.x > b.min.x; });
        BoundingBox rest = box;
        rest.min.x = std::min(zonesEnd, box.max.x - 0.5);
        if (regions.empty() || !eastInZones || ends == ZoneEnds::east || ends == ZoneEnds::behind)
            regions.push_back(rest);
        placeColumns(eastLoose, regions, false, t, plan);
    }
    return true;
}

} // namespace

ZonePlan planZones(const std::vector<std::shared_ptr<bg::Requirement>>& requirements,
                   const modelsupport::FloorData& floors, double t, int variant, ZoneEnds ends)
{
    ZonePlan plan;
    std::mt19937 random(static_cast<unsigned>(variant) * 2654435761u + 1u);
    double deep[2] = {0.0, 0.0};
    std::vector<Member> members;
    std::set<std::pair<int, int>> doors;
    for (const std::shared_ptr<bg::Requirement>& requirement : requirements) {
        if (requirement->getLevel() == bg::anyFloor || !floors.boxes.count(requirement->getLevel()))
            return {};
        members.push_back(memberOf(*requirement, t));
        for (const int j : requirement->connectedIndices()) {
            doors.insert({requirement->getIndex(), j});
            doors.insert({j, requirement->getIndex()});
        }
    }
    plan.rooms.assign(requirements.size(), PackedRoom{});
    plan.bands.assign(requirements.size(), -1);
    // A room with a door to its corridor that wishes the south (north)
    // facade spans its row, so its corridor's band lies within the room's
    // widest from that facade. Where stairs on several levels tie the bands
    // together, that holds for the rows of every level.
    double tied[2] = {1e9, 1e9};
    std::set<int> stairLevels;
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].stair)
            stairLevels.insert(requirements[i]->getLevel());
    if (stairLevels.size() > 1)
        for (std::size_t i = 0; i < members.size(); ++i)
            for (std::size_t j = 0; j < members.size(); ++j)
                if (members[j].corridor && !members[i].corridor &&
                    requirements[i]->getLevel() == requirements[j]->getLevel() &&
                    doors.count({members[i].index, members[j].index})) {
                    if (wishes(members[i], "south"))
                        tied[0] = std::min(tied[0], members[i].wmax);
                    if (wishes(members[i], "north"))
                        tied[1] = std::min(tied[1], members[i].wmax);
                }
    for (const int level : floors.levels) {
        std::vector<const Member*> onLevel;
        for (std::size_t i = 0; i < members.size(); ++i)
            if (requirements[i]->getLevel() == level)
                onLevel.push_back(&members[i]);
        if (onLevel.empty())
            continue;
        BoundingBox box = floors.box(level);
        const auto area = floors.areas.find(level);
        const double boxArea = (box.max.x - box.min.x) * (box.max.y - box.min.y);
        if (area != floors.areas.end() && std::fabs(area->second - boxArea) > 1e-6 * boxArea) {
            const auto polygon = floors.polygons.find(level);
            if (polygon == floors.polygons.end())
                return {};
            box = largestInnerBox(polygon->second.points);
            if (ends != ZoneEnds::none)
                box = fullDepthBox(polygon->second.points, floors.box(level), box);
            if (box.max.x - box.min.x < eps || box.max.y - box.min.y < eps)
                return {};
        }
        std::vector<BoundingBox> arms;
        if (ends != ZoneEnds::none && area != floors.areas.end() && std::fabs(area->second - boxArea) > 1e-6 * boxArea)
            floorArms(floors.polygons.find(level)->second.points, floors.box(level), box, arms);
        if (!planLevel(onLevel, doors, box, arms, t, variant, ends, random, deep, tied, plan))
            return {};
    }
    for (std::size_t i = 0; i < plan.rooms.size(); ++i)
        if (plan.bands[i] < 0)
            return {};
    return plan;
}

std::unordered_map<std::string, double> zoneBinaries(const std::vector<std::shared_ptr<bg::Requirement>>& requirements,
                                                     const ZonePlan& plan, const std::vector<ObstacleBox>& obstacles)
{
    using namespace modelnames;
    // A room of a column or behind a row lies from the others the way its
    // rectangle does; the rooms of the bands lie across bands north-south,
    // within one west-east.
    std::unordered_map<std::string, double> values = arrangementBinaries(requirements, plan.rooms, obstacles);
    if (plan.rooms.empty() || requirements.size() != plan.rooms.size())
        return values;
    const int n = static_cast<int>(plan.rooms.size());
    const auto banded = [&](int i, int j) { return plan.bands[i] != looseBand && plan.bands[j] != looseBand; };
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            if (requirements[i]->getLevel() != requirements[j]->getLevel() || !banded(i, j))
                continue;
            for (const char* side : {sideLeft, sideRight, sideBottom, sideTop})
                values.erase(overlapVarName(i, j, side));
            const char* side = plan.bands[i] != plan.bands[j]
                                   ? (plan.bands[i] > plan.bands[j] ? sideBottom : sideTop)
                                   : (plan.rooms[i].x > plan.rooms[j].x ? sideLeft : sideRight);
            values[overlapVarName(i, j, side)] = 1.0;
        }
    for (const std::shared_ptr<bg::Requirement>& requirement : requirements) {
        const int i = requirement->getIndex();
        for (const int j : requirement->connectedIndices())
            if (j >= 0 && j < n && banded(i, j))
                values[doorVarName(i, j)] = plan.bands[i] != plan.bands[j] ? 1.0 : 0.0;
    }
    return values;
}

SCIP_RETCODE solveZones(CopyCompletion& completion, const std::vector<std::shared_ptr<bg::Requirement>>& requirements,
                        const modelsupport::FloorData& floors, const std::vector<ObstacleBox>& obstacles, double t,
                        int variants, double seconds, std::unordered_map<SCIP_VAR*, double>& found)
{
    found.clear();
    if (requirements.empty())
        return SCIP_OKAY;
    const double start = completion.spent();
    bool oneLevel = true;
    for (const std::shared_ptr<bg::Requirement>& requirement : requirements)
        oneLevel = oneLevel && requirement->getLevel() == requirements.front()->getLevel();
    // The arrangements in turn. Up to 12 rooms the rows' first, the rooms
    // behind the rows, then the rows' eleven later variants: small
    // programmes have few rooms without doors, and within their quarter of
    // a second columns found a layout for one in twenty, later than its
    // target, and cost the others' search time; behind the rows, those few
    // leave the rows the floor's width (bench/README.md). Above that, on one level the rows' first, columns east,
    // columns split, the rooms behind the rows, then the later variants
    // with and without columns in turn; on several levels the rows'
    // variants with one arrangement of columns east and one behind the
    // rows after the first, thirteen in all, since the storeys one at a time
    // come after the zones and need the time.
    std::vector<std::pair<int, ZoneEnds>> schedule;
    if (requirements.size() <= 12) {
        schedule = {{0, ZoneEnds::none}, {0, ZoneEnds::behind}};
        for (int variant = 1; variant < 12; ++variant)
            schedule.push_back({variant, ZoneEnds::none});
    } else if (!oneLevel) {
        schedule = {{0, ZoneEnds::none}, {0, ZoneEnds::east}, {0, ZoneEnds::behind}};
        for (int variant = 1; variant < 11; ++variant)
            schedule.push_back({variant, ZoneEnds::none});
    } else {
        schedule = {{0, ZoneEnds::none}, {0, ZoneEnds::east}, {0, ZoneEnds::split}, {0, ZoneEnds::behind}};
        for (int variant = 1; static_cast<int>(schedule.size()) < variants; ++variant) {
            schedule.push_back({variant, ZoneEnds::none});
            schedule.push_back({variant, variant % 2 == 0 ? ZoneEnds::split : ZoneEnds::east});
        }
    }
    if (schedule.size() > static_cast<std::size_t>(std::max(variants, 0)))
        schedule.resize(static_cast<std::size_t>(std::max(variants, 0)));
    for (const auto& [variant, ends] : schedule) {
        const double left = seconds - (completion.spent() - start);
        if (left <= 0.0 || completion.stopped())
            break;
        const ZonePlan plan = planZones(requirements, floors, t, variant, ends);
        if (plan.rooms.empty())
            continue;
        // No arrangement takes more than half the time.
        SCIP_CALL(completion.complete(zoneBinaries(requirements, plan, obstacles), std::min(left, seconds / 2), found));
        if (!found.empty())
            break;
    }
    return SCIP_OKAY;
}

} // namespace startlayout
