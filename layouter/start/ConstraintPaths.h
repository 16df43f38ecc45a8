#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

// Weighing an annealing state (its constraints and their shortest paths)
// takes most of the search's time. Where the processor has AVX2
// (x86-64-v3), the functions marked with this run in a build of their own
// for it, chosen as the program loads (bench/README.md). GCC inlines no
// larger function of the common build into such a build (the standard
// library's growing of a vector, `ConstraintPaths::add`), so only the
// functions whose loops are their own carry it: marked on the annealing's
// constraints and its weighing too, the calls it made cost more than AVX2
// gained. Both builds give the same numbers, so a search
// counted in moves is one on every machine: their files are compiled
// without contracting a·b + c into one rounding (layouter/CMakeLists.txt).
// Under the thread sanitizer the chooser would run before the sanitizer has
// started and crash the program.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(__SANITIZE_THREAD__)
#define KOVRA_AVX2_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define KOVRA_AVX2_CLONES
#endif

namespace startlayout {

// A constraint x_v − x_u ≤ c along one axis, and what it keeps for the
// annealing: its kind (sizes and pairs 0, the floor's box 1, an obstacle 2,
// a facade 3, a door 4 + the pair's relation), its room and the other party
// (the room of a door, the obstacle, the side).
struct Bound {
    int u = 0, v = 0;
    double c = 0.0;
    int kind = 0, room = -1, other = -1;
};

// Shortest paths between every two nodes of a system of difference
// constraints (x_v − x_u ≤ c: an edge from u to v of weight c), kept as the
// constraints come one at a time: one that would close a negative cycle is
// left out, and how far short it falls is what the cycle lacks.
class ConstraintPaths {
public:
    static constexpr double unbounded = std::numeric_limits<double>::infinity();
    // A cycle this little below nought closes no contradiction: the floors'
    // corners come through the clipping library's integer grid, a few
    // nanometres apart. It stays below what the difference systems that
    // draw the rectangles tolerate (DifferenceSystem.cpp).
    static constexpr double tolerance = 5e-8;

    // No constraint yet among `nodes` nodes.
    void reset(int nodes)
    {
        n = nodes;
        viaOrigin = false;
        d.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), unbounded);
        for (int i = 0; i < n; ++i)
            at(i, i) = 0.0;
    }
    // A constraint before the paths are closed.
    void edge(int u, int v, double c) { at(u, v) = std::min(at(u, v), c); }
    // The shortest paths of the constraints given by `edge` (all pairs, in
    // the number of nodes cubed).
    void close();
    // The same shortest paths as reset, `edge` and `close` on `fixed`
    // alone, where those are what the rooms' sizes and orders make of
    // them: room i's two sides the nodes 1 + 2i (west or south) and 2 + 2i
    // (node 0 the origin), each room's length or depth within limits, and
    // for the rooms of a pair one's near side at least the other's far side
    // less the constraint's c. A path then runs through the rooms
    // one way only, so the distances from a room's sides follow from those
    // of the rooms its near side is tied to, taken first: 24 rooms' paths
    // in about two fifths of `close`'s time (bench/README.md). False, and
    // nothing done, for constraints of any other shape (the stairs one above
    // the other), ties that run round, or sizes that do not hold.
    bool closeRooms(int nodes, const std::vector<Bound>& fixed);
    // The shortest paths of `fixed` alone among `nodes` nodes: by the rooms'
    // order where `closeRooms` takes them, else by `close`.
    void closeFixed(int nodes, const std::vector<Bound>& fixed)
    {
        if (closeRooms(nodes, fixed))
            return;
        reset(nodes);
        for (const Bound& b : fixed)
            edge(b.u, b.v, b.c);
        close();
    }
    // Adds x_v − x_u ≤ c where it holds with the constraints before; returns
    // how far short it falls (0 when added). One between a node and the
    // origin takes time in the number of nodes (below), any other in its
    // square at most.
    double add(int u, int v, double c)
    {
        if (u == 0 || v == 0)
            return addAtOrigin(u, v, c);
        if (viaOrigin)
            settleOrigin();
        const double back = at(v, u);
        if (back + c < -tolerance)
            return -(back + c);
        if (c >= at(u, v))
            return 0.0;
        // The edge shortens the path from i to j only where it shortens
        // i's way to v (to u, then the edge) and u's way to j (the edge,
        // then on from v): the other rows and columns stay as they are.
        const double* rowU = &d[static_cast<std::size_t>(u) * static_cast<std::size_t>(n)];
        const double* rowV = &d[static_cast<std::size_t>(v) * static_cast<std::size_t>(n)];
        targets.clear();
        for (int j = 0; j < n; ++j)
            if (c + rowV[j] < rowU[j])
                targets.push_back(j);
        for (int i = 0; i < n; ++i) {
            const double iu = at(i, u);
            if (iu == unbounded || iu + c >= at(i, v))
                continue;
            double* rowI = &d[static_cast<std::size_t>(i) * static_cast<std::size_t>(n)];
            const double through = iu + c;
            for (const int j : targets)
                rowI[j] = std::min(rowI[j], through + rowV[j]);
        }
        return 0.0;
    }
    // The shortest path from u to v; unbounded where there is none.
    double distance(int u, int v) const
    {
        const double direct =
            d[static_cast<std::size_t>(u) * static_cast<std::size_t>(n) + static_cast<std::size_t>(v)];
        return viaOrigin ? std::min(direct, toOrigin[static_cast<std::size_t>(u)] +
                                                fromOrigin[static_cast<std::size_t>(v)])
                         : direct;
    }

private:
    // A constraint between a node and the origin (node 0) shortens only the
    // paths through the origin: a path that took two such would run round
    // the origin, round a cycle that gains nothing. So while they come one
    // after another (the floor's box, the missing corners, the facades),
    // the paths are those of `d` or the way to the origin and on from it,
    // kept as two rows (toOrigin, fromOrigin) in the number of nodes per
    // constraint rather than its square; the first constraint of another
    // kind, or `settleOrigin`, writes them into `d`.
    double addAtOrigin(int u, int v, double c);
    void settleOrigin();
    double& at(int u, int v)
    {
        return d[static_cast<std::size_t>(u) * static_cast<std::size_t>(n) + static_cast<std::size_t>(v)];
    }
    int n = 0;
    std::vector<double> d;
    std::vector<int> targets;
    bool viaOrigin = false;
    std::vector<double> toOrigin, fromOrigin;
    // Scratch of closeRooms: per room its longest length and its shortest
    // (negated), its ties (the far side's room and the constraint's c) from
    // tieStart[i] on, and the order the rooms are taken in.
    struct Tie {
        int to;
        double c;
    };
    std::vector<Tie> ties;
    std::vector<double> high, lowNeg;
    std::vector<int> tieStart, tieFill, order;
    std::vector<char> state;
    std::vector<std::pair<int, int>> stack;
};

} // namespace startlayout
