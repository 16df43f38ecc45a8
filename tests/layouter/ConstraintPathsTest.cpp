// The annealing's shortest paths: closed by the rooms' order they are those
// of the closure over every node, and the constraints added after (those at
// the origin kept apart until another comes) fall short and leave the paths
// as over a plain matrix; constraints of any other shape are refused and
// leave the paths as they were.

#include "layouter/start/ConstraintPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using startlayout::Bound;
using startlayout::ConstraintPaths;

int nearSide(int room) { return 1 + 2 * room; }
int farSide(int room) { return 2 + 2 * room; }

// One axis of rooms in two random orders (a sequence pair): each room's
// length within limits, and for a before b in both orders b's near side at
// least a's far side plus `gap` (0, a wall apart, or overlapping a little).
std::vector<Bound> sequencePairAxis(int rooms, std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<int> first(static_cast<std::size_t>(rooms)), second(static_cast<std::size_t>(rooms));
    std::iota(first.begin(), first.end(), 0);
    std::iota(second.begin(), second.end(), 0);
    std::shuffle(first.begin(), first.end(), random);
    std::shuffle(second.begin(), second.end(), random);
    std::vector<int> inFirst(first.size()), inSecond(second.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
        inFirst[static_cast<std::size_t>(first[k])] = static_cast<int>(k);
        inSecond[static_cast<std::size_t>(second[k])] = static_cast<int>(k);
    }
    std::vector<Bound> fixed;
    for (int i = 0; i < rooms; ++i) {
        const double lo = 1.0 + 5.0 * unit(random);
        const double hi = lo + (unit(random) < 0.2 ? 0.0 : 3.0 * unit(random));
        fixed.push_back({nearSide(i), farSide(i), hi});
        fixed.push_back({farSide(i), nearSide(i), -lo});
    }
    const double gaps[] = {0.0, 0.0, -0.1, 0.3};
    for (int a = 0; a < rooms; ++a)
        for (int b = 0; b < rooms; ++b) {
            const std::size_t ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
            if (a != b && inFirst[ia] < inFirst[ib] && inSecond[ia] < inSecond[ib])
                fixed.push_back({nearSide(b), farSide(a), -gaps[random() % 4]});
        }
    return fixed;
}

// Every path as a plain matrix, each constraint added over all pairs of
// nodes: the slow and obvious way.
struct PlainPaths {
    std::vector<std::vector<double>> d;
    double add(int u, int v, double c)
    {
        const std::size_t nodes = d.size(), from = static_cast<std::size_t>(u), to = static_cast<std::size_t>(v);
        const double back = d[to][from];
        if (back + c < -ConstraintPaths::tolerance)
            return -(back + c);
        const std::vector<std::vector<double>> before = d;
        for (std::size_t i = 0; i < nodes; ++i)
            for (std::size_t j = 0; j < nodes; ++j)
                d[i][j] = std::min(d[i][j], before[i][from] + c + before[to][j]);
        return 0.0;
    }
};

template <class Paths>
double pathBetween(const Paths& paths, int u, int v)
{
    if constexpr (std::is_same_v<Paths, PlainPaths>)
        return paths.d[static_cast<std::size_t>(u)][static_cast<std::size_t>(v)];
    else
        return paths.distance(u, v);
}

template <class Want>
void expectSamePaths(const ConstraintPaths& got, const Want& want, int nodes)
{
    for (int u = 0; u < nodes; ++u)
        for (int v = 0; v < nodes; ++v) {
            const double g = got.distance(u, v), w = pathBetween(want, u, v);
            if (std::isinf(w)) {
                ASSERT_EQ(g, w) << u << " to " << v;
            } else {
                ASSERT_NEAR(g, w, 1e-9) << u << " to " << v;
            }
        }
}

TEST(ConstraintPaths, ClosedByTheRoomsOrderTheyAreThePathsOfEveryNode)
{
    struct Case {
        int rooms;
        unsigned seed;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {5, 3}, {12, 4}, {24, 5}, {40, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rooms) + " rooms, seed " + std::to_string(c.seed));
        std::mt19937 random(c.seed);
        const std::vector<Bound> fixed = sequencePairAxis(c.rooms, random);
        const int nodes = 2 * c.rooms + 1;
        ConstraintPaths byRooms, byNodes;
        ASSERT_TRUE(byRooms.closeRooms(nodes, fixed));
        byNodes.reset(nodes);
        for (const Bound& b : fixed)
            byNodes.edge(b.u, b.v, b.c);
        byNodes.close();
        expectSamePaths(byRooms, byNodes, nodes);

        // The floor's box (each constraint between a room's side and the
        // origin), then doors' shared walls with more of the box between
        // them, added one at a time: they fall short (or hold) as they do
        // over the plain matrix, and leave the same paths.
        PlainPaths plain;
        plain.d.assign(static_cast<std::size_t>(nodes), std::vector<double>(static_cast<std::size_t>(nodes)));
        for (int u = 0; u < nodes; ++u)
            for (int v = 0; v < nodes; ++v)
                plain.d[static_cast<std::size_t>(u)][static_cast<std::size_t>(v)] = byNodes.distance(u, v);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const double length = 4.0 * c.rooms * (0.3 + 0.5 * unit(random));
        const auto room = [&] { return static_cast<int>(random() % static_cast<unsigned>(c.rooms)); };
        const auto box = [&](int k) -> Bound {
            return k % 2 == 0 ? Bound{nearSide(room()), 0, -0.5 * unit(random)} // x_near ≥ some metres
                              : Bound{0, farSide(room()), length};              // x_far ≤ length
        };
        int shortOnes = 0;
        for (int k = 0; k < 2 * c.rooms; ++k) {
            const Bound b = box(k);
            const double got = byRooms.add(b.u, b.v, b.c);
            ASSERT_NEAR(got, plain.add(b.u, b.v, b.c), 1e-9) << "box " << k;
            shortOnes += got > 0.0;
        }
        expectSamePaths(byRooms, plain, nodes);
        for (int k = 0; k < 4 * c.rooms; ++k) {
            // j's near side 1 short of i's far side, or more of the box.
            const Bound b = k % 3 == 2 ? box(k) : Bound{farSide(room()), nearSide(room()), -1.0};
            const double got = byRooms.add(b.u, b.v, b.c);
            ASSERT_NEAR(got, plain.add(b.u, b.v, b.c), 1e-9) << "constraint " << k;
            shortOnes += got > 0.0;
        }
        expectSamePaths(byRooms, plain, nodes);
        if (c.rooms >= 12) {
            EXPECT_GT(shortOnes, 0) << "some constraints fall short";
        }
    }
}

TEST(ConstraintPaths, RefusesOtherShapesAndKeepsThePathsItHad)
{
    const int nodes = 2 * 3 + 1;
    const std::vector<Bound> sizes = {{1, 2, 4.0}, {2, 1, -3.0}, {3, 4, 2.0}, {4, 3, -2.0}, {5, 6, 5.0}, {6, 5, -1.0}};
    const auto with = [&](std::vector<Bound> more) {
        std::vector<Bound> all = sizes;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    struct Case {
        const char* what;
        std::vector<Bound> fixed;
        int nodes;
    };
    const Case refused[] = {
        {"two stairs' near sides as one", with({{1, 3, 0.0}, {3, 1, 0.0}}), nodes},
        {"a far side tied to a far side", with({{2, 4, 0.0}}), nodes},
        {"a tie to the origin", with({{1, 0, 0.0}}), nodes},
        {"a room shorter at most than at least", with({{5, 6, 0.5}}), nodes},
        {"ties that run round", with({{3, 2, 0.0}, {1, 4, 0.0}}), nodes},
        {"an even number of nodes", sizes, nodes + 1},
    };
    ConstraintPaths paths;
    ASSERT_TRUE(paths.closeRooms(nodes, with({{3, 2, 0.0}})));
    const double before = paths.distance(3, 1); // room 1's near side to room 0's
    EXPECT_DOUBLE_EQ(before, -3.0);
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(paths.closeRooms(c.nodes, c.fixed));
        EXPECT_DOUBLE_EQ(paths.distance(3, 1), before);
        // Closing them anyway falls back on every pair of nodes.
        ConstraintPaths fallback, byNodes;
        fallback.closeFixed(c.nodes, c.fixed);
        byNodes.reset(c.nodes);
        for (const Bound& b : c.fixed)
            byNodes.edge(b.u, b.v, b.c);
        byNodes.close();
        expectSamePaths(fallback, byNodes, c.nodes);
    }
}

} // namespace
