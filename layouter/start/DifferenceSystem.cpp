#include "layouter/start/DifferenceSystem.h"

#include <limits>

namespace startlayout {

namespace {

// A floor's corners come through the clipping library's integer grid, so
// one wall may lie a few nanometres off another's end, and a cycle of length
// zero a hair below it; such a cycle is not a contradiction. A value then
// breaks a constraint by at most this, far within the solver's tolerance.
constexpr double slack = 1e-7;

} // namespace

void DifferenceSystem::clear()
{
    count = 1;
    edges.clear();
    high.assign(1, 0.0);
    low.assign(1, 0.0);
}

int DifferenceSystem::addNode()
{
    return static_cast<int>(count++);
}

bool DifferenceSystem::shortestPaths(bool reversed, std::vector<double>& distance)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const std::size_t n = count;
    // Adjacency as linked lists over the edges' indices.
    first.assign(n, -1);
    next.assign(edges.size(), -1);
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const int from = reversed ? edges[k].to : edges[k].from;
        next[k] = first[static_cast<std::size_t>(from)];
        first[static_cast<std::size_t>(from)] = static_cast<int>(k);
    }
    distance.assign(n, infinity);
    queued.assign(n, 0);
    parent.assign(n, -1);
    queue.clear();
    distance[0] = 0.0;
    queue.push_back(0);
    queued[0] = 1;
    // A ring buffer over `queue`: a node is in it at most once.
    std::size_t head = 0, size = 1, relaxations = 0;
    queue.resize(n);
    while (size > 0) {
        const int u = queue[head];
        head = (head + 1) % n;
        --size;
        queued[static_cast<std::size_t>(u)] = 0;
        const double du = distance[static_cast<std::size_t>(u)];
        for (int k = first[static_cast<std::size_t>(u)]; k >= 0; k = next[static_cast<std::size_t>(k)]) {
            const Edge& e = edges[static_cast<std::size_t>(k)];
            const int v = reversed ? e.from : e.to;
            const double dv = du + e.weight;
            if (dv < distance[static_cast<std::size_t>(v)] - slack) {
                distance[static_cast<std::size_t>(v)] = dv;
                parent[static_cast<std::size_t>(v)] = u;
                // Every n improvements, a negative cycle shows as a cycle of
                // the paths' last steps; most systems tried do not hold, and
                // this finds out in a few passes rather than n.
                if (++relaxations % n == 0 && parentsCycle())
                    return false;
                if (!queued[static_cast<std::size_t>(v)]) {
                    queued[static_cast<std::size_t>(v)] = 1;
                    queue[(head + size) % n] = v;
                    ++size;
                }
            }
        }
    }
    return true;
}

bool DifferenceSystem::parentsCycle()
{
    // 0 unvisited, 1 on the walk being followed, 2 done.
    mark.assign(count, 0);
    for (std::size_t start = 0; start < count; ++start) {
        int v = static_cast<int>(start);
        while (v >= 0 && mark[static_cast<std::size_t>(v)] == 0) {
            mark[static_cast<std::size_t>(v)] = 1;
            v = parent[static_cast<std::size_t>(v)];
        }
        if (v >= 0 && mark[static_cast<std::size_t>(v)] == 1)
            return true;
        for (v = static_cast<int>(start); v >= 0 && mark[static_cast<std::size_t>(v)] == 1;
             v = parent[static_cast<std::size_t>(v)])
            mark[static_cast<std::size_t>(v)] = 2;
    }
    return false;
}

bool DifferenceSystem::solve()
{
    if (!shortestPaths(false, forward) || !shortestPaths(true, backward))
        return false;
    // x_v ≤ x_0 + d(0 → v) is the latest value; x_v ≥ x_0 − d(v → 0) the
    // earliest. A node out of reach either way is free: 0.
    high.assign(count, 0.0);
    low.assign(count, 0.0);
    const double infinity = std::numeric_limits<double>::infinity();
    for (std::size_t v = 0; v < count; ++v) {
        high[v] = forward[v] == infinity ? (backward[v] == infinity ? 0.0 : -backward[v]) : forward[v];
        low[v] = backward[v] == infinity ? high[v] : -backward[v];
    }
    return true;
}

} // namespace startlayout
