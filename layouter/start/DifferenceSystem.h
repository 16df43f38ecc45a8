#pragma once

#include <cstddef>
#include <vector>

// A system of difference constraints x_v − x_u ≤ c over real values, with
// node 0 the origin (value 0). Once every room's extent along one axis is
// bounded and the order of the rooms is chosen, all that is left of a floor
// plan along that axis is such a system: a room's length within limits, one
// room west of another, two rooms touching, a door's shared wall, a facade
// reached. Bellman-Ford decides it exactly and gives the earliest and the
// latest value of every node, in microseconds for a few hundred nodes.
namespace startlayout {

class DifferenceSystem {
public:
    DifferenceSystem() { clear(); }

    // Forgets every node but the origin and every constraint.
    void clear();
    // A new node; returns its number.
    int addNode();
    std::size_t nodes() const { return count; }

    // x_v − x_u ≤ c.
    void atMost(int u, int v, double c) { edges.push_back({u, v, c}); }
    // x_v − x_u ≥ c.
    void atLeast(int u, int v, double c) { edges.push_back({v, u, -c}); }
    // x_v − x_u = c.
    void exactly(int u, int v, double c)
    {
        atMost(u, v, c);
        atLeast(u, v, c);
    }
    // lo ≤ x_v ≤ hi (absolute values).
    void between(int v, double lo, double hi)
    {
        atLeast(0, v, lo);
        atMost(0, v, hi);
    }

    // Whether the constraints hold together; when they do, `latest` and
    // `earliest` are the largest and smallest value of every node (each a
    // solution on its own) relative to the origin. Nodes no constraint ties
    // to the origin get 0 from both.
    bool solve();
    const std::vector<double>& latest() const { return high; }
    const std::vector<double>& earliest() const { return low; }

private:
    struct Edge {
        int from, to;
        double weight;
    };
    // Shortest paths from node 0 along the edges (or against them); false on a
    // negative cycle.
    bool shortestPaths(bool reversed, std::vector<double>& distance);
    // Whether the last steps of the current paths run round a cycle.
    bool parentsCycle();

    std::size_t count = 0;
    std::vector<Edge> edges;
    std::vector<double> high, low;
    // Scratch of shortestPaths, kept between solves.
    std::vector<int> queue, parent;
    std::vector<char> queued, mark;
    std::vector<int> first, next;
    std::vector<double> forward, backward;
};

} // namespace startlayout
