/*
 * Shortest paths of a system of difference constraints, held in a matrix d with one row per start
 * node. Either close works them out from the edges entered, or closeRooms writes the rows
 * directly, room by room. Constraints that touch node 0 then go through addAtOrigin, which leaves
 * d alone and keeps one row and one column beside it. While viaOrigin is set, a distance is the
 * smaller of d's entry and the way through node 0, until settleOrigin folds the two together.
 */
#include "layouter/start/ConstraintPaths.h"

namespace startlayout {

// Floyd-Warshall: after round k, each entry is the shortest way whose inner nodes are all among 0
// to k, so k has to be the outermost loop.
KOVRA_AVX2_CLONES void ConstraintPaths::close()
{
    for (int k = 0; k < n; ++k) {
        const double* rowK = &d[static_cast<std::size_t>(k) * static_cast<std::size_t>(n)];
        for (int i = 0; i < n; ++i) {
            const double ik = at(i, k);
            if (ik == unbounded)
                continue;
            double* rowI = &d[static_cast<std::size_t>(i) * static_cast<std::size_t>(n)];
            for (int j = 0; j < n; ++j)
                rowI[j] = std::min(rowI[j], ik + rowK[j]);
        }
    }
}

KOVRA_AVX2_CLONES bool ConstraintPaths::closeRooms(int nodes, const std::vector<Bound>& fixed)
{
    const int count = (nodes - 1) / 2;
    if (nodes != 2 * count + 1)
        return false;
    const std::size_t rooms = static_cast<std::size_t>(count);
    high.assign(rooms, unbounded);
    lowNeg.assign(rooms, unbounded);
    tieStart.assign(rooms + 1, 0);
    std::size_t tieCount = 0;
    for (const Bound& b : fixed) {
        if (b.u <= 0 || b.v <= 0)
            return false;
        // Node 5 gives room (5 - 1) / 2 = 2 and is odd, the near side; node 6 gives room 2 too and
        // is even, the far side.
        const std::size_t ru = static_cast<std::size_t>(b.u - 1) / 2, rv = static_cast<std::size_t>(b.v - 1) / 2;
        const bool uNear = b.u % 2 == 1, vNear = b.v % 2 == 1;
        if (ru == rv && uNear && !vNear)
            high[ru] = std::min(high[ru], b.c);
        else if (ru == rv && !uNear && vNear)
            lowNeg[ru] = std::min(lowNeg[ru], b.c);
        else if (ru != rv && uNear && !vNear) {
            // Counted one place further on, so that the running sum below makes starts of the
            // counts: 2, 0, 1 become 0, 2, 2, 3.
            ++tieStart[ru + 1];
            ++tieCount;
        } else
            return false;
    }
    // A longest length of 3 against a shortest of 4 gives 3 - 4 = -1, a negative cycle within the
    // room.
    for (std::size_t i = 0; i < rooms; ++i)
        if (high[i] + lowNeg[i] < 0.0)
            return false;
    // The ties grouped by the room whose near side they hold, in the
    // order they came.
    for (std::size_t i = 0; i < rooms; ++i)
        tieStart[i + 1] += tieStart[i];
    ties.resize(tieCount);
    tieFill.assign(tieStart.begin(), tieStart.end() - 1);
    for (const Bound& b : fixed)
        if ((b.u - 1) / 2 != (b.v - 1) / 2)
            ties[static_cast<std::size_t>(tieFill[static_cast<std::size_t>(b.u - 1) / 2]++)] = {(b.v - 1) / 2, b.c};
    // Each room after the rooms it is tied to, depth first.
    order.clear();
    state.assign(rooms, 0); // 0 new, 1 open, 2 done
    for (int root = 0; root < count; ++root) {
        if (state[static_cast<std::size_t>(root)] != 0)
            continue;
        stack.clear();
        stack.push_back({root, tieStart[static_cast<std::size_t>(root)]});
        state[static_cast<std::size_t>(root)] = 1;
        while (!stack.empty()) {
            // Both names refer into the stack, so neither may be used after the push below, which
            // can move its storage.
            auto& [room, next] = stack.back();
            if (next == tieStart[static_cast<std::size_t>(room) + 1]) {
                state[static_cast<std::size_t>(room)] = 2;
                order.push_back(room);
                stack.pop_back();
                continue;
            }
            const int to = ties[static_cast<std::size_t>(next++)].to;
            if (state[static_cast<std::size_t>(to)] == 1)
                return false; // a cycle: not orders
            if (state[static_cast<std::size_t>(to)] == 0) {
                state[static_cast<std::size_t>(to)] = 1;
                stack.push_back({to, tieStart[static_cast<std::size_t>(to)]});
            }
        }
    }
    // So far only scratch was written, so a false above leaves d, n and viaOrigin as they were.
    n = nodes;
    viaOrigin = false;
    const std::size_t size = static_cast<std::size_t>(n);
    // Every row is written whole below: the origin's here, each room's
    // two as it is taken.
    d.resize(size * size);
    std::fill(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(size), unbounded);
    d[0] = 0.0;
    for (const int i : order) {
        const std::size_t nearNode = static_cast<std::size_t>(1 + 2 * i), farNode = nearNode + 1;
        double* near = &d[nearNode * size];
        const int firstTie = tieStart[static_cast<std::size_t>(i)], endTie = tieStart[static_cast<std::size_t>(i) + 1];
        if (firstTie == endTie)
            std::fill(near, near + size, unbounded);
        // The tied rooms come earlier in the order, so their far rows are final when they are read
        // here.
        for (int k = firstTie; k < endTie; ++k) {
            const Tie& tie = ties[static_cast<std::size_t>(k)];
            const double* far = &d[static_cast<std::size_t>(2 + 2 * tie.to) * size];
            const double c = tie.c;
            if (k == firstTie)
                for (std::size_t j = 0; j < size; ++j)
                    near[j] = c + far[j];
            else
                for (std::size_t j = 0; j < size; ++j)
                    near[j] = std::min(near[j], c + far[j]);
        }
        near[farNode] = std::min(near[farNode], high[static_cast<std::size_t>(i)]);
        near[nearNode] = 0.0;
        double* far = &d[farNode * size];
        const double back = lowNeg[static_cast<std::size_t>(i)];
        // The far side's one way out is back across the room: with a shortest length of 2, a node
        // at 5 from the near side is at -2 + 5 = 3 from the far side.
        for (std::size_t j = 0; j < size; ++j)
            far[j] = back + near[j];
        far[farNode] = 0.0;
    }
    return true;
}

KOVRA_AVX2_CLONES double ConstraintPaths::addAtOrigin(int u, int v, double c)
{
    const std::size_t size = static_cast<std::size_t>(n);
    if (!viaOrigin) {
        toOrigin.resize(size);
        for (std::size_t i = 0; i < size; ++i)
            toOrigin[i] = d[i * size];
        fromOrigin.assign(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(size));
        viaOrigin = true;
    }
    const auto current = [this, size](std::size_t a, std::size_t b) {
        return std::min(d[a * size + b], toOrigin[a] + fromOrigin[b]);
    };
    const std::size_t from = static_cast<std::size_t>(u), to = static_cast<std::size_t>(v);
    // The way from v back to u and the new edge form a cycle: with back = -4 and c = 3.5 it lacks
    // 0.5, which is returned with nothing changed.
    const double back = current(to, from);
    if (back + c < -tolerance)
        return -(back + c);
    if (c >= current(from, to))
        return 0.0;
    if (to == 0) {
        // Every node's way to the origin, through u.
        for (std::size_t i = 0; i < size; ++i)
            toOrigin[i] = std::min(toOrigin[i], current(i, from) + c);
    } else {
        // The origin's way to every node, through v.
        for (std::size_t j = 0; j < size; ++j)
            fromOrigin[j] = std::min(fromOrigin[j], c + current(to, j));
    }
    return 0.0;
}

// With viaOrigin false again, the next constraint at the origin copies its row and column afresh
// from d.
KOVRA_AVX2_CLONES void ConstraintPaths::settleOrigin()
{
    const std::size_t size = static_cast<std::size_t>(n);
    for (std::size_t i = 0; i < size; ++i) {
        const double through = toOrigin[i];
        if (through == unbounded)
            continue;
        double* row = &d[i * size];
        for (std::size_t j = 0; j < size; ++j)
            row[j] = std::min(row[j], through + fromOrigin[j]);
    }
    viaOrigin = false;
}

} // namespace startlayout
