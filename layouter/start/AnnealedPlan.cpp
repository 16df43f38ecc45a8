#include "layouter/start/AnnealedPlan.h"

#include "layouter/start/ConstraintPaths.h"
#include "layouter/start/DifferenceSystem.h"
#include "layouter/start/RequirementReading.h"
#include "layouter/start/ThreadClock.h"
#include "model/Constants.h"
#include "model/Requirement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>

namespace startlayout {

namespace {

// What a constraint left out costs besides how far short it falls: a state
// whose constraints all hold by a hair's breadth is not a layout yet.
constexpr double leftOut = 0.1;
// The share of moves that mend a constraint left out, where there is one:
// with none, the search lays out a third fewer of the benchmark's 16-24-room
// programmes in 2 s; with half or more, it wanders less (bench/README.md).
constexpr double repairShare = 0.4;
// How far a room's depth may stray from the state's, as a share of its
// range each way.
constexpr double depthSpread = 0.1;
// The share of the other moves that go to the rooms of the levels that fall
// short, where others hold together: a level that holds gains nothing by
// its moves but what the stairs carry over.
constexpr double shortLevelShare = 0.8;

struct Room {
    int level = 0;
    RoomLimits limits;
    bool stair = false, entrance = false;
    double targetL = 0.0, targetW = 0.0;
    // The facades it must reach: its wished sides, then for the entrance
    // one side of any (its side chosen in the state).
    std::vector<unsigned> sides;
    std::vector<int> doors; // partners of higher index: each door once
};

// A facade contact of the state: the side reached and which of its walls.
struct Contact {
    unsigned side = 0;
    int wall = 0;
};

struct State {
    // Per level, its rooms in the two orders; per room its place in each.
    std::vector<std::vector<int>> first, second;
    std::vector<int> inFirst, inSecond;
    std::vector<double> depth;
    // Per room, per obstacle of its level: west, east, south or north of it.
    std::vector<std::vector<int>> clear;
    std::vector<std::vector<Contact>> contacts;
};

class Annealer {
public:
    Annealer(const std::vector<std::shared_ptr<bg::Requirement>>& requirements, const modelsupport::FloorData& data,
             const std::vector<ObstacleBox>& obstacles, double t, double doorWidth, unsigned seed);
    bool usable() const { return ok; }
    AnnealResult run(const AnnealOptions& options);

private:
    using Level = FloorFrame;
    static int slotOf(unsigned side) { return side == sideEast ? 0 : side == sideSouth ? 1 : side == sideWest ? 2 : 3; }
    int px(int i) const { return 1 + 2 * i; }
    int rx(int i) const { return 2 + 2 * i; }
    int yb(int i) const { return 1 + 2 * i; } // south side
    int yt(int i) const { return 2 + 2 * i; } // north side
    // a west of b (1), a south of b (2), b west of a (-1), b south of a (-2).
    int relation(const State& s, int a, int b) const
    {
        const bool first = s.inFirst[static_cast<std::size_t>(a)] < s.inFirst[static_cast<std::size_t>(b)];
        const bool second = s.inSecond[static_cast<std::size_t>(a)] < s.inSecond[static_cast<std::size_t>(b)];
        if (first && second)
            return 1;
        if (!first && !second)
            return -1;
        return second ? 2 : -2;
    }
    // The room's depths about the state's: a spread of them, so that rooms
    // stacked between two walls can make up the depth between exactly, and
    // the lengths that every depth of the spread allows.
    void depths(const State& s, int i, double& w1, double& w2, double& lo, double& hi) const;
    double randomDepth(int i);
    // Each level's rooms in orders drawn at random, each room at its target
    // depth where it can.
    State initial();
    // The constraints along x and along y: those that always hold together
    // (sizes, pairs apart, stairs), then the rest in order of weight.
    void constraints(const State& s, std::vector<Bound>& fixedX, std::vector<Bound>& fixedY, std::vector<Bound>& softX,
                     std::vector<Bound>& softY) const;
    // How far short the state's constraints fall; those left out into
    // `missed` where given. Past `limit` it stops counting: the state is
    // not taken then, whatever the rest falls short.
    double shortfall(const State& s, std::vector<Bound>* missed = nullptr,
                     double limit = std::numeric_limits<double>::infinity());
    void move(State& s, const std::vector<Bound>& missed);
    // Puts room i beside `anchor` in both orders: east of it (0), west (1),
    // north (2) or south (3); with anchor −1 at that end of its level.
    void place(State& s, int i, int anchor, int way);
    void renumber(State& s, std::size_t level);
    // The rectangles of a state whose constraints all hold together (of the
    // rooms not set aside).
    std::vector<PackedRoom> rectangles(const State& s) const;
    // The rectangles of a state that falls short, without the rooms of the
    // constraints left out, set aside until the rest hold together.
    std::vector<PackedRoom> partialRectangles(const State& s);

    double t = 0.0, D = 0.0;
    bool ok = true;
    std::vector<Room> rooms;
    std::map<int, int> levelOf; // level number to index
    std::vector<Level> levels;
    std::vector<std::vector<int>> roomsOf; // per level index
    std::vector<int> stairs;
    std::mt19937 random;
    ConstraintPaths alongX, alongY;
    std::vector<Bound> fixedX, fixedY, softX, softY;
    // Per room, whether it is set aside: its constraints with the others
    // are left out. None while searching.
    std::vector<char> aside;
    std::vector<int> shortLevelRooms; // the moves' choice of rooms
    bool isAside(int i) const { return !aside.empty() && aside[static_cast<std::size_t>(i)]; }
};

Annealer::Annealer(const std::vector<std::shared_ptr<bg::Requirement>>& requirements,
                   const modelsupport::FloorData& data, const std::vector<ObstacleBox>& obstacles, double t_,
                   double doorWidth, unsigned seed)
    : t(t_), D(doorWidth + t_), random(seed)
{
    levels = floorFrames(data, obstacles);
    for (std::size_t li = 0; li < levels.size(); ++li)
        levelOf[levels[li].level] = static_cast<int>(li);
    roomsOf.resize(levels.size());
    const std::size_t n = requirements.size();
    rooms.resize(n);
    std::set<int> stairLevels;
    std::set<std::pair<int, int>> pairs;
    for (std::size_t i = 0; i < n && ok; ++i) {
        const bg::Requirement& q = *requirements[i];
        if (q.getIndex() != static_cast<int>(i) || q.getLevel() == bg::anyFloor || !levelOf.count(q.getLevel())) {
            ok = false;
            break;
        }
        Room& room = rooms[i];
        room.level = levelOf.at(q.getLevel());
        room.limits = roomLimits(q, t);
        room.stair = q.getRoomType() == "Stair";
        room.entrance = q.getRoomType() == "Entrance";
        room.targetL = q.getTargetSize().first + t;
        room.targetW = q.getTargetSize().second + t;
        const unsigned wish = wishedSides(q);
        for (const unsigned side : {sideEast, sideSouth, sideWest, sideNorth})
            if (wish & side)
                room.sides.push_back(side);
        if (room.entrance)
            room.sides.push_back(0);
        for (const int j : q.connectedIndices())
            if (j >= 0 && j < static_cast<int>(n) && j != static_cast<int>(i))
                pairs.insert({std::min(static_cast<int>(i), j), std::max(static_cast<int>(i), j)});
        roomsOf[static_cast<std::size_t>(room.level)].push_back(static_cast<int>(i));
        if (room.stair) {
            stairs.push_back(static_cast<int>(i));
            stairLevels.insert(room.level);
        }
        double lo = 0.0, hi = 0.0;
        bool sized = false;
        for (int k = 0; k <= 24 && !sized; ++k)
            sized = lengthRange(room.limits, room.limits.wmin + (room.limits.wmax - room.limits.wmin) * k / 24, t, lo,
                                hi);
        // A wish for a side without walls, or an entrance on a level without
        // any, has no wall to reach.
        const auto& walls = levels[static_cast<std::size_t>(room.level)].walls;
        for (const unsigned side : room.sides)
            if (side != 0 ? walls[static_cast<std::size_t>(slotOf(side))].empty()
                          : std::all_of(walls.begin(), walls.end(), [](const auto& w) { return w.empty(); }))
                sized = false;
        ok = ok && sized;
    }
    // Stairs stand one above the other; a stair alone is a room like any other.
    if (stairLevels.size() < 2 || stairLevels.size() != stairs.size())
        stairs.clear();
    // Each door once, with the room of the lower index.
    for (const auto& [a, b] : pairs)
        rooms[static_cast<std::size_t>(a)].doors.push_back(b);
}

void Annealer::depths(const State& s, int i, double& w1, double& w2, double& lo, double& hi) const
{
    const RoomLimits& limits = rooms[static_cast<std::size_t>(i)].limits;
    const double w = s.depth[static_cast<std::size_t>(i)];
    // The lengths each depth allows narrow towards both ends of the spread
    // (the area's limits one way, the aspect ratio's the other), so those
    // at its two ends hold for all of it; a spread that leaves no length
    // is halved until one does.
    for (double spread = depthSpread * (limits.wmax - limits.wmin);; spread *= 0.5) {
        w1 = std::max(limits.wmin, w - spread);
        w2 = std::min(limits.wmax, w + spread);
        double lo1 = 0.0, hi1 = 0.0, lo2 = 0.0, hi2 = 0.0;
        const bool low = lengthRange(limits, w1, t, lo1, hi1), high = lengthRange(limits, w2, t, lo2, hi2);
        lo = std::max(lo1, lo2);
        hi = std::min(hi1, hi2);
        if ((low && high && lo <= hi) || spread < 1e-4)
            break;
    }
    if (lo > hi) {
        w1 = w2 = w;
        lengthRange(limits, w, t, lo, hi);
    }
}

double Annealer::randomDepth(int i)
{
    const RoomLimits& s = rooms[static_cast<std::size_t>(i)].limits;
    std::uniform_real_distribution<double> depth(s.wmin, s.wmax);
    for (int k = 0; k < 16; ++k) {
        const double w = depth(random);
        double lo = 0.0, hi = 0.0;
        if (lengthRange(s, w, t, lo, hi))
            return w;
    }
    for (int k = 0; k <= 24; ++k) {
        const double w = s.wmin + (s.wmax - s.wmin) * k / 24;
        double lo = 0.0, hi = 0.0;
        if (lengthRange(s, w, t, lo, hi))
            return w;
    }
    return s.wmin;
}

State Annealer::initial()
{
    const std::size_t n = rooms.size();
    State s;
    s.inFirst.assign(n, 0);
    s.inSecond.assign(n, 0);
    s.depth.assign(n, 0.0);
    s.clear.resize(n);
    s.contacts.resize(n);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    s.first.resize(levels.size());
    s.second.resize(levels.size());
    for (std::size_t li = 0; li < levels.size(); ++li) {
        // Each room at a point drawn at random: west of another is before
        // it in both orders, south of it after it in the first.
        std::vector<std::pair<double, int>> first, second;
        const Level& level = levels[li];
        const double span = (level.x1 - level.x0) + (level.y1 - level.y0);
        for (const int i : roomsOf[li]) {
            const double x = level.x0 + unit(random) * (level.x1 - level.x0);
            const double y = level.y0 + unit(random) * (level.y1 - level.y0);
            first.push_back({x - y + 1e-6 * span * unit(random), i});
            second.push_back({x + y + 1e-6 * span * unit(random), i});
        }
        std::sort(first.begin(), first.end());
        std::sort(second.begin(), second.end());
        for (const auto& [key, i] : first) {
            s.inFirst[static_cast<std::size_t>(i)] = static_cast<int>(s.first[li].size());
            s.first[li].push_back(i);
        }
        for (const auto& [key, i] : second) {
            s.inSecond[static_cast<std::size_t>(i)] = static_cast<int>(s.second[li].size());
            s.second[li].push_back(i);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Room& room = rooms[i];
        double lo = 0.0, hi = 0.0;
        const double target = std::clamp(room.targetW, room.limits.wmin, room.limits.wmax);
        s.depth[i] = lengthRange(room.limits, target, t, lo, hi) ? target : randomDepth(static_cast<int>(i));
        const Level& level = levels[static_cast<std::size_t>(room.level)];
        for (std::size_t k = 0; k < level.obstacles.size(); ++k)
            s.clear[i].push_back(static_cast<int>(random() % 4));
        for (const unsigned side : room.sides) {
            Contact c;
            c.side = side;
            if (side == 0) {
                // The entrance: any side with a wall.
                do
                    c.side = 1u << (random() % 4);
                while (level.walls[static_cast<std::size_t>(slotOf(c.side))].empty());
            }
            const std::size_t walls = level.walls[static_cast<std::size_t>(slotOf(c.side))].size();
            c.wall = static_cast<int>(random() % walls);
            s.contacts[i].push_back(c);
        }
    }
    // The stairs share the first one's depth.
    for (const int i : stairs)
        s.depth[static_cast<std::size_t>(i)] = s.depth[static_cast<std::size_t>(stairs.front())];
    return s;
}

void Annealer::constraints(const State& s, std::vector<Bound>& fx, std::vector<Bound>& fy, std::vector<Bound>& sx,
                           std::vector<Bound>& sy) const
{
    fx.clear();
    fy.clear();
    sx.clear();
    sy.clear();
    const int n = static_cast<int>(rooms.size());
    // x_v − x_u ≤ c.
    int kind = 0, room = -1, other = -1;
    const auto atMost = [&](std::vector<Bound>& to, int u, int v, double c) {
        to.push_back({u, v, c, kind, room, other});
    };
    for (int i = 0; i < n; ++i) {
        double w1 = 0.0, w2 = 0.0, lo = 0.0, hi = 0.0;
        depths(s, i, w1, w2, lo, hi);
        atMost(fx, px(i), rx(i), hi);
        atMost(fx, rx(i), px(i), -lo);
        atMost(fy, yb(i), yt(i), w2);
        atMost(fy, yt(i), yb(i), -w1);
    }
    for (const std::vector<int>& level : roomsOf)
        for (std::size_t ka = 0; ka < level.size(); ++ka)
            for (std::size_t kb = ka + 1; kb < level.size(); ++kb) {
                int a = level[ka], b = level[kb];
                if (isAside(a) || isAside(b))
                    continue;
                int rel = relation(s, a, b);
                if (rel < 0) {
                    std::swap(a, b);
                    rel = -rel;
                }
                if (rel == 1)
                    atMost(fx, px(b), rx(a), 0.0); // r_a ≤ p_b
                else
                    atMost(fy, yb(b), yt(a), 0.0); // top_a ≤ y_b
            }
    for (std::size_t k = 1; k < stairs.size(); ++k) {
        const int a = stairs.front(), b = stairs[k];
        if (isAside(a) || isAside(b))
            continue;
        atMost(fx, px(a), px(b), 0.0);
        atMost(fx, px(b), px(a), 0.0);
        atMost(fx, rx(a), rx(b), 0.0);
        atMost(fx, rx(b), rx(a), 0.0);
        atMost(fy, yb(a), yb(b), 0.0);
        atMost(fy, yb(b), yb(a), 0.0);
        atMost(fy, yt(a), yt(b), 0.0);
        atMost(fy, yt(b), yt(a), 0.0);
    }
    // The floor's box.
    kind = 1;
    for (int i = 0; i < n; ++i) {
        if (isAside(i))
            continue;
        room = i;
        const Level& level = levels[static_cast<std::size_t>(rooms[static_cast<std::size_t>(i)].level)];
        atMost(sx, px(i), 0, -level.x0);
        atMost(sx, 0, rx(i), level.x1);
        atMost(sy, yb(i), 0, -level.y0);
        atMost(sy, 0, yt(i), level.y1);
    }
    // The missing corners kept clear.
    kind = 2;
    for (int i = 0; i < n; ++i) {
        if (isAside(i))
            continue;
        room = i;
        const Level& level = levels[static_cast<std::size_t>(rooms[static_cast<std::size_t>(i)].level)];
        for (std::size_t k = 0; k < level.obstacles.size(); ++k) {
            const ObstacleBox& o = level.obstacles[k];
            other = static_cast<int>(k);
            switch (s.clear[static_cast<std::size_t>(i)][k]) {
            case 0:
                atMost(sx, 0, rx(i), o.x);
                break;
            case 1:
                atMost(sx, px(i), 0, -(o.x + o.width));
                break;
            case 2:
                atMost(sy, 0, yt(i), o.y);
                break;
            default:
                atMost(sy, yb(i), 0, -(o.y + o.height));
                break;
            }
        }
    }
    // The facades: the side's line reached, the room within the wall.
    kind = 3;
    for (int i = 0; i < n; ++i) {
        if (isAside(i))
            continue;
        room = i;
        const Level& level = levels[static_cast<std::size_t>(rooms[static_cast<std::size_t>(i)].level)];
        for (const Contact& c : s.contacts[static_cast<std::size_t>(i)]) {
            other = static_cast<int>(c.side);
            const PolygonEdge& wall =
                level.walls[static_cast<std::size_t>(slotOf(c.side))][static_cast<std::size_t>(c.wall)];
            if (c.side == sideEast) {
                atMost(sx, rx(i), 0, -wall.start.x);
                atMost(sy, yb(i), 0, -wall.start.y);
                atMost(sy, 0, yt(i), wall.end.y);
            } else if (c.side == sideWest) {
                atMost(sx, 0, px(i), wall.start.x);
                atMost(sy, 0, yt(i), wall.start.y);
                atMost(sy, yb(i), 0, -wall.end.y);
            } else if (c.side == sideSouth) {
                atMost(sy, 0, yb(i), wall.start.y);
                atMost(sx, px(i), 0, -wall.start.x);
                atMost(sx, 0, rx(i), wall.end.x);
            } else {
                atMost(sy, yt(i), 0, -wall.start.y);
                atMost(sx, 0, rx(i), wall.start.x);
                atMost(sx, px(i), 0, -wall.end.x);
            }
        }
    }
    // The doors: a shared wall at least D long, along the side the pair's
    // relation puts between them.
    for (int i = 0; i < n; ++i)
        for (const int j : rooms[static_cast<std::size_t>(i)].doors) {
            if (isAside(i) || isAside(j))
                continue;
            int a = i, b = j;
            int rel = relation(s, a, b);
            if (rel < 0) {
                std::swap(a, b);
                rel = -rel;
            }
            kind = 4 + rel;
            room = a;
            other = b;
            if (rel == 1) {
                atMost(sx, rx(a), px(b), 0.0);     // p_b ≤ r_a: touching
                atMost(sy, yt(a), yb(b), -D); // y_b ≤ top_a − D
                atMost(sy, yt(b), yb(a), -D); // y_a ≤ top_b − D
            } else {
                atMost(sy, yt(a), yb(b), 0.0); // y_b ≤ top_a: touching
                atMost(sx, rx(a), px(b), -D);      // p_b ≤ r_a − D
                atMost(sx, rx(b), px(a), -D);      // p_a ≤ r_b − D
            }
        }
}

double Annealer::shortfall(const State& s, std::vector<Bound>* missed, double limit)
{
    if (missed)
        missed->clear();
    constraints(s, fixedX, fixedY, softX, softY);
    const int n = static_cast<int>(rooms.size());
    double total = 0.0;
    const auto axis = [&total, missed, limit](ConstraintPaths& paths, int nodes, const std::vector<Bound>& fixed,
                                              const std::vector<Bound>& soft) {
        paths.closeFixed(nodes, fixed);
        for (const Bound& b : soft) {
            const double short_ = paths.add(b.u, b.v, b.c);
            if (short_ > 0.0) {
                total += short_ + leftOut;
                if (missed)
                    missed->push_back(b);
                if (total > limit)
                    return false;
            }
        }
        return true;
    };
    if (axis(alongX, 2 * n + 1, fixedX, softX))
        axis(alongY, 2 * n + 1, fixedY, softY);
    return total;
}

void Annealer::renumber(State& s, std::size_t li)
{
    for (std::size_t k = 0; k < s.first[li].size(); ++k)
        s.inFirst[static_cast<std::size_t>(s.first[li][k])] = static_cast<int>(k);
    for (std::size_t k = 0; k < s.second[li].size(); ++k)
        s.inSecond[static_cast<std::size_t>(s.second[li][k])] = static_cast<int>(k);
}

void Annealer::place(State& s, int i, int anchor, int way)
{
    const std::size_t li = static_cast<std::size_t>(rooms[static_cast<std::size_t>(i)].level);
    std::vector<int>& first = s.first[li];
    std::vector<int>& second = s.second[li];
    first.erase(std::find(first.begin(), first.end(), i));
    second.erase(std::find(second.begin(), second.end(), i));
    // West of b: before it in both; south of b: after it in the first,
    // before it in the second.
    std::ptrdiff_t f = 0, g = 0;
    if (anchor < 0) {
        const std::ptrdiff_t endF = static_cast<std::ptrdiff_t>(first.size());
        const std::ptrdiff_t endS = static_cast<std::ptrdiff_t>(second.size());
        f = way == 0 || way == 3 ? endF : 0;
        g = way == 0 || way == 2 ? endS : 0;
    } else {
        const std::ptrdiff_t at = std::find(first.begin(), first.end(), anchor) - first.begin();
        const std::ptrdiff_t as = std::find(second.begin(), second.end(), anchor) - second.begin();
        f = way == 0 || way == 3 ? at + 1 : at;
        g = way == 0 || way == 2 ? as + 1 : as;
    }
    first.insert(first.begin() + f, i);
    second.insert(second.begin() + g, i);
    renumber(s, li);
}

void Annealer::move(State& s, const std::vector<Bound>& missed)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::size_t n = rooms.size();
    if (!missed.empty() && unit(random) < repairShare) {
        // Mends one constraint left out: a door's pair side by side, a
        // facade's room at that end, a room out of the floor elsewhere, the
        // other side of an obstacle.
        const Bound& b = missed[random() % missed.size()];
        if (b.kind >= 4 && b.kind <= 6) {
            const bool first = random() % 2 == 0;
            const int way = static_cast<int>(random() % 4);
            // A door between levels (the model's rows hold it all the same)
            // has no order in common to mend.
            if (rooms[static_cast<std::size_t>(b.room)].level == rooms[static_cast<std::size_t>(b.other)].level)
                place(s, first ? b.room : b.other, first ? b.other : b.room, way);
        } else if (b.kind == 3) {
            const int way = b.other == static_cast<int>(sideEast)    ? 0
                            : b.other == static_cast<int>(sideWest)  ? 1
                            : b.other == static_cast<int>(sideNorth) ? 2
                                                                     : 3;
            place(s, b.room, -1, way);
        } else if (b.kind == 2) {
            const int side = static_cast<int>(random() % 4);
            s.clear[static_cast<std::size_t>(b.room)][static_cast<std::size_t>(b.other)] = side;
        } else if (b.room >= 0) {
            const std::size_t li = static_cast<std::size_t>(rooms[static_cast<std::size_t>(b.room)].level);
            const std::vector<int>& level = roomsOf[li];
            const int anchor = level[random() % level.size()];
            if (anchor != b.room)
                place(s, b.room, anchor, static_cast<int>(random() % 4));
        }
        return;
    }
    // The rooms the move may take: most of the time those of the levels
    // that fall short, else any.
    shortLevelRooms.clear();
    if (levels.size() > 1 && !missed.empty() && unit(random) < shortLevelShare) {
        std::vector<char> shortLevel(levels.size(), 0);
        for (const Bound& b : missed)
            shortLevel[static_cast<std::size_t>(rooms[static_cast<std::size_t>(b.room)].level)] = 1;
        for (std::size_t li = 0; li < levels.size(); ++li)
            if (shortLevel[li])
                shortLevelRooms.insert(shortLevelRooms.end(), roomsOf[li].begin(), roomsOf[li].end());
    }
    const auto anyRoom = [&] {
        return shortLevelRooms.empty() ? static_cast<int>(random() % n)
                                       : shortLevelRooms[random() % shortLevelRooms.size()];
    };
    const double kind = unit(random);
    if (kind < 0.75) {
        // Two rooms of one level trade places in one order or both, or one
        // room goes elsewhere in both.
        const int i = anyRoom();
        const std::size_t li = static_cast<std::size_t>(rooms[static_cast<std::size_t>(i)].level);
        std::vector<int>& first = s.first[li];
        std::vector<int>& second = s.second[li];
        if (first.size() < 2)
            return;
        if (kind < 0.65) {
            int j = i;
            while (j == i)
                j = first[random() % first.size()];
            const double which = unit(random);
            const auto trade = [i, j](std::vector<int>& order, std::vector<int>& at) {
                int& a = at[static_cast<std::size_t>(i)];
                int& b = at[static_cast<std::size_t>(j)];
                std::swap(order[static_cast<std::size_t>(a)], order[static_cast<std::size_t>(b)]);
                std::swap(a, b);
            };
            if (which < 0.4 || which >= 0.7)
                trade(first, s.inFirst);
            if (which >= 0.4)
                trade(second, s.inSecond);
        } else {
            const auto reinsert = [&](std::vector<int>& order, std::vector<int>& at) {
                order.erase(order.begin() + at[static_cast<std::size_t>(i)]);
                order.insert(order.begin() + static_cast<std::ptrdiff_t>(random() % (order.size() + 1)), i);
                for (std::size_t k = 0; k < order.size(); ++k)
                    at[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
            };
            reinsert(first, s.inFirst);
            reinsert(second, s.inSecond);
        }
        return;
    }
    if (kind < 0.92) {
        // A room's depth, near where it was or anywhere.
        const int i = anyRoom();
        const RoomLimits& limits = rooms[static_cast<std::size_t>(i)].limits;
        double w = randomDepth(i);
        if (unit(random) < 0.5) {
            const double near = s.depth[static_cast<std::size_t>(i)] +
                                (unit(random) - 0.5) * 0.4 * std::max(0.5, limits.wmax - limits.wmin);
            double lo = 0.0, hi = 0.0;
            if (lengthRange(limits, std::clamp(near, limits.wmin, limits.wmax), t, lo, hi))
                w = std::clamp(near, limits.wmin, limits.wmax);
        }
        if (rooms[static_cast<std::size_t>(i)].stair && !stairs.empty()) {
            for (const int k : stairs)
                s.depth[static_cast<std::size_t>(k)] = w;
        } else {
            s.depth[static_cast<std::size_t>(i)] = w;
        }
        return;
    }
    // A side of a missing corner, or a facade's wall (and the entrance's side).
    const int i = anyRoom();
    const Level& level = levels[static_cast<std::size_t>(rooms[static_cast<std::size_t>(i)].level)];
    std::vector<int>& clear = s.clear[static_cast<std::size_t>(i)];
    std::vector<Contact>& contacts = s.contacts[static_cast<std::size_t>(i)];
    const std::size_t choices = clear.size() + contacts.size();
    if (choices == 0)
        return;
    const std::size_t k = random() % choices;
    if (k < clear.size()) {
        clear[k] = static_cast<int>(random() % 4);
        return;
    }
    Contact& c = contacts[k - clear.size()];
    const bool anySide = rooms[static_cast<std::size_t>(i)].sides[k - clear.size()] == 0;
    if (anySide)
        do
            c.side = 1u << (random() % 4);
        while (level.walls[static_cast<std::size_t>(slotOf(c.side))].empty());
    c.wall = static_cast<int>(random() % level.walls[static_cast<std::size_t>(slotOf(c.side))].size());
}

std::vector<PackedRoom> Annealer::rectangles(const State& s) const
{
    std::vector<Bound> fx, fy, sx, sy;
    constraints(s, fx, fy, sx, sy);
    const int n = static_cast<int>(rooms.size());
    DifferenceSystem x, y;
    for (int k = 0; k < 2 * n; ++k)
        x.addNode();
    for (int k = 0; k < 2 * n; ++k)
        y.addNode();
    for (const std::vector<Bound>* bounds : {&fx, &sx})
        for (const Bound& b : *bounds)
            x.atMost(b.u, b.v, b.c);
    for (const std::vector<Bound>* bounds : {&fy, &sy})
        for (const Bound& b : *bounds)
            y.atMost(b.u, b.v, b.c);
    if (!x.solve() || !y.solve())
        return {};
    // Along each axis, each room where it can start first (from the west,
    // from the south) and as long (as deep) as its target where it can. A
    // room's sides are the same two nodes along both.
    const auto settle = [&](DifferenceSystem& axis, bool alongX) {
        std::vector<int> byStart(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            byStart[static_cast<std::size_t>(i)] = i;
        const std::vector<double> first = axis.earliest();
        std::sort(byStart.begin(), byStart.end(), [&](int a, int b) {
            return first[static_cast<std::size_t>(px(a))] < first[static_cast<std::size_t>(px(b))];
        });
        for (const int i : byStart) {
            if (isAside(i))
                continue;
            const double start = axis.earliest()[static_cast<std::size_t>(px(i))];
            axis.exactly(0, px(i), start);
            if (!axis.solve())
                return false;
            const Room& room = rooms[static_cast<std::size_t>(i)];
            const double end = std::clamp(start + (alongX ? room.targetL : room.targetW),
                                          axis.earliest()[static_cast<std::size_t>(rx(i))],
                                          axis.latest()[static_cast<std::size_t>(rx(i))]);
            axis.exactly(0, rx(i), end);
            if (!axis.solve())
                return false;
        }
        return true;
    };
    if (!settle(x, true) || !settle(y, false))
        return {};
    std::vector<PackedRoom> out;
    for (int i = 0; i < n; ++i) {
        if (isAside(i))
            continue;
        const double x0 = x.earliest()[static_cast<std::size_t>(px(i))];
        const double x1 = x.earliest()[static_cast<std::size_t>(rx(i))];
        const double y0 = y.earliest()[static_cast<std::size_t>(yb(i))];
        const double y1 = y.earliest()[static_cast<std::size_t>(yt(i))];
        out.push_back({i, x0, y0, x1 - x0, y1 - y0});
    }
    return out;
}

std::vector<PackedRoom> Annealer::partialRectangles(const State& s)
{
    // Each constraint left out sets its room aside (a door's, the one west
    // or south); without theirs, others may then fall short in turn.
    aside.assign(rooms.size(), 0);
    std::vector<Bound> missed;
    while (shortfall(s, &missed) > 0.0)
        for (const Bound& b : missed)
            aside[static_cast<std::size_t>(b.room)] = 1;
    std::vector<PackedRoom> out;
    if (std::count(aside.begin(), aside.end(), 0) > 0)
        out = rectangles(s);
    aside.clear();
    return out;
}

AnnealResult Annealer::run(const AnnealOptions& options)
{
    AnnealResult result;
    const double start = threadSeconds();
    const auto spent = [&] { return threadSeconds() - start; };
    State current = initial();
    std::vector<Bound> missed, nextMissed, bestMissed;
    double cost = shortfall(current, &missed);
    State best = current;
    double bestCost = cost;
    bestMissed = missed;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The first temperature: what an uphill move costs, on the average, from
    // where the search sets out.
    double uphill = 0.0;
    int ups = 0;
    for (int k = 0; k < 30; ++k) {
        State next = current;
        move(next, missed);
        const double c = shortfall(next);
        if (c > cost) {
            uphill += c - cost;
            ++ups;
        }
    }
    const double hot = ups > 0 ? uphill / ups : 1.0;
    // The share of the budget spent: its time, or its moves where they are
    // limited (the same search on every machine).
    const bool byMoves = options.moves > 0;
    const auto used = [&] {
        return byMoves ? static_cast<double>(result.moves) / static_cast<double>(options.moves)
                       : spent() / options.seconds;
    };
    // Rounds of cooling, each from the best state so far and half as hot:
    // quarters of the budget, at most a second each. After every four, where
    // the budget holds three more, the search sets out again a quarter as
    // hot as at first: the coldest rounds seldom leave the state they start
    // from, and the layouts a longer search finds come after the heat
    // again (bench/README.md).
    const double round = byMoves ? 0.25 : std::min(0.25, 1.0 / options.seconds);
    int rounds = 0;
    double roundStart = 0.0;
    // The best state's partial rectangles, where they are wanted and it has
    // bettered since they were last offered: whether they were taken.
    double offeredCost = std::numeric_limits<double>::infinity();
    const auto offer = [&] {
        if (!options.acceptPartial || bestCost >= offeredCost)
            return false;
        offeredCost = bestCost;
        const std::vector<PackedRoom> partial = partialRectangles(best);
        return !partial.empty() && options.acceptPartial(partial);
    };
    double top = hot;
    // The thread's clock is a system call, which took a sixth of the time
    // when read at every move: by time, it is read every 16 moves, a few
    // hundredths of a millisecond apart.
    double now = 0.0;
    while (bestCost > 0.0) {
        if (byMoves || (result.moves & 15) == 0)
            now = used();
        if (now >= 1.0)
            break;
        if ((result.moves & 63) == 0 && options.stopped && options.stopped())
            break;
        if (now - roundStart >= round) {
            if (offer()) {
                result.shortfall = bestCost;
                return result;
            }
            // The copy's time, where it was offered the partial rectangles.
            now = used();
            current = best;
            cost = bestCost;
            missed = bestMissed;
            ++rounds;
            top = rounds % 4 == 0 && 1.0 - now >= 3.0 * round ? 0.25 * hot : 0.5 * top;
            roundStart = now;
        }
        const double progress = (now - roundStart) / round;
        const double temperature = top * std::pow(1e-3, progress);
        State next = current;
        move(next, missed);
        ++result.moves;
        // Taken when it falls short by less than the chance drawn allows
        // (the rule of Metropolis, the chance drawn first).
        const double threshold = cost - temperature * std::log(1.0 - unit(random));
        const double c = shortfall(next, &nextMissed, threshold);
        if (c <= threshold) {
            current = std::move(next);
            cost = c;
            std::swap(missed, nextMissed);
            if (cost < bestCost) {
                best = current;
                bestCost = cost;
                bestMissed = missed;
            }
        }
    }
    result.shortfall = bestCost;
    if (bestCost <= 0.0)
        result.rooms = rectangles(best);
    else
        offer();
    return result;
}

} // namespace

AnnealResult planAnnealed(const std::vector<std::shared_ptr<bg::Requirement>>& requirements,
                          const modelsupport::FloorData& floors, const std::vector<ObstacleBox>& obstacles, double t,
                          double doorWidth, const AnnealOptions& options)
{
    if (requirements.empty() || floors.levels.empty())
        return {};
    Annealer annealer(requirements, floors, obstacles, t, doorWidth, options.seed);
    if (!annealer.usable())
        return {};
    return annealer.run(options);
}

} // namespace startlayout
