#include "layouter/start/FillPlan.h"

#include "layouter/start/RequirementReading.h"
#include "layouter/start/ThreadClock.h"
#include "model/Constants.h"
#include "model/Requirement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>

namespace startlayout {

namespace {

// A part of the plan that is not cut further: a room, or a part of the box
// outside the floor, whose rectangle is given. A room may be pinned to a
// rectangle too (a stair, to the place it has on the storey that leads).
// Its limits: gross extents (one inner wall included, as the model's l and
// w) and net areas.
struct Leaf : RoomLimits {
    bool outside = false;
    bool pinned = false;
    bool entrance = false;
    unsigned wish = 0;
    // The share of the box it is given at first, and the least and the
    // most its limits let it cover.
    double weight = 0, least = 0, most = 0;
    double x = 0, y = 0, l = 0, w = 0; // the rectangle of a part outside, or of a pinned room
    bool fixed() const { return outside || pinned; }
};

struct Rect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A wall of the floor: the line it lies on and its extent along that line.
struct Wall {
    double line = 0, from = 0, to = 0;
};

// Tokens of a plan in postfix order: a leaf's number, or one of the cuts.
// `along` puts its two parts side by side along x (the first west), `across`
// one above the other along y (the first south).
constexpr int along = -1;
constexpr int across = -2;
// A wheel takes five parts, the last in the middle and the first four
// turning around it: the first against the west side's northern end, the
// second along the south side from the west, the third against the east
// side's southern end, the fourth along the north side from the east. The
// mirrored wheel turns the other way (the same, east for west). Rooms
// around a corridor often stand so, and no two cuts give it.
constexpr int wheel = -3;
constexpr int wheelMirrored = -4;

constexpr bool isWheel(int token) { return token == wheel || token == wheelMirrored; }
constexpr bool isCut(int token) { return token == along || token == across; }

// A plan and the share of the box each of its leaves gets, relative to the
// others'.
struct Plan {
    std::vector<int> tokens;
    std::vector<double> weights;
};

class Annealer {
public:
    Annealer(std::vector<Leaf> leaves_, std::size_t rooms_, Rect box_, std::vector<std::pair<int, int>> doors_,
             std::array<std::vector<Wall>, 4> walls_, double t_, double D_, unsigned seed)
        : leaves(std::move(leaves_)), rooms(rooms_), box(box_), doors(std::move(doors_)), walls(std::move(walls_)),
          t(t_), D(D_), random(seed)
    {
        const std::size_t n = leaves.size();
        nodes.resize(2 * n);
        rects.resize(2 * n);
    }

    // A plan of every leaf in a random order, cut at random, each room's
    // share its share of the floor.
    Plan randomPlan()
    {
        std::vector<int> order(leaves.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        std::shuffle(order.begin(), order.end(), random);
        Plan plan;
        // The leaves from `from` to `end` in order, each cut from the ones
        // before it at random.
        const auto cutInTurn = [&](std::size_t from, std::size_t end) {
            plan.tokens.push_back(order[from]);
            for (std::size_t i = from + 1; i < end; ++i) {
                plan.tokens.push_back(order[i]);
                plan.tokens.push_back(coin(random) ? along : across);
            }
        };
        // With wheels, a plan of five parts or more starts as a wheel of
        // five groups.
        if (wheels && order.size() >= 5) {
            std::vector<std::size_t> ends(order.size() - 1);
            for (std::size_t i = 0; i < ends.size(); ++i)
                ends[i] = i + 1;
            std::shuffle(ends.begin(), ends.end(), random);
            ends.resize(4);
            ends.push_back(order.size());
            std::sort(ends.begin(), ends.end());
            std::size_t from = 0;
            for (const std::size_t end : ends) {
                cutInTurn(from, end);
                from = end;
            }
            plan.tokens.push_back(coin(random) ? wheel : wheelMirrored);
        } else {
            cutInTurn(0, order.size());
        }
        for (const Leaf& leaf : leaves)
            plan.weights.push_back(leaf.weight);
        return plan;
    }

    // One small change of the plan, which stays a plan: two leaves
    // exchanged, a cut turned, a leaf and a cut beside it exchanged, or a
    // room's share changed within what its limits let it cover.
    void change(Plan& state)
    {
        std::vector<int>& plan = state.tokens;
        const int size = static_cast<int>(plan.size());
        std::uniform_int_distribution<int> at(0, size - 1);
        for (;;) {
            // A plan of one room can only change its share.
            const int kind = size == 1 ? 3 : std::uniform_int_distribution<int>(0, 3)(random);
            if (kind == 3) {
                const std::size_t k = std::uniform_int_distribution<std::size_t>(0, rooms - 1)(random);
                const Leaf& leaf = leaves[k];
                const double factor = std::exp(std::normal_distribution<double>(0.0, 0.1)(random));
                state.weights[k] = std::clamp(state.weights[k] * factor, leaf.least, leaf.most);
                return;
            }
            if (kind == 0) {
                const int a = at(random), b = at(random);
                if (a == b || plan[a] < 0 || plan[b] < 0)
                    continue;
                std::swap(plan[a], plan[b]);
                return;
            }
            if (kind == 1) {
                const int a = at(random);
                if (plan[a] >= 0)
                    continue;
                // With wheels, four cuts in a row join their five parts
                // into a wheel; a wheel turns the other way or parts into
                // cuts again.
                if (isWheel(plan[a])) {
                    if (coin(random)) {
                        plan[a] = plan[a] == wheel ? wheelMirrored : wheel;
                    } else {
                        plan[a] = coin(random) ? along : across;
                        for (int i = 0; i < 3; ++i)
                            plan.insert(plan.begin() + a, coin(random) ? along : across);
                    }
                    return;
                }
                if (wheels && a >= 3 && isCut(plan[a - 1]) && isCut(plan[a - 2]) && isCut(plan[a - 3]) && coin(random)) {
                    plan.erase(plan.begin() + (a - 3), plan.begin() + a);
                    plan[a - 3] = coin(random) ? wheel : wheelMirrored;
                    return;
                }
                plan[a] = plan[a] == along ? across : along;
                return;
            }
            const int a = std::uniform_int_distribution<int>(0, size - 2)(random);
            if ((plan[a] < 0) == (plan[a + 1] < 0))
                continue;
            std::swap(plan[a], plan[a + 1]);
            if (valid(plan))
                return;
            std::swap(plan[a], plan[a + 1]);
        }
    }

    // How far the plan's rooms stand from their limits, its doors from a
    // shared wall of D and its wishes from their facades, in metres; the
    // rectangles stay for `roomsOf`.
    double score(const Plan& plan)
    {
        build(plan);
        place();
        double total = 0.0;
        for (std::size_t k = 0; k < leaves.size(); ++k) {
            const Leaf& leaf = leaves[k];
            const Rect& r = rects[leafNode[k]];
            const double l = r.x1 - r.x0, w = r.y1 - r.y0;
            if (leaf.fixed()) {
                total += 3.0 * (std::fabs(r.x0 - leaf.x) + std::fabs(r.y0 - leaf.y) + std::fabs(l - leaf.l) +
                                std::fabs(w - leaf.w));
                if (leaf.outside)
                    continue;
            }
            total += over(leaf.lmin - l) + over(l - leaf.lmax) + over(leaf.wmin - w) + over(w - leaf.wmax);
            const double net = std::max(l - t, 0.0) * std::max(w - t, 0.0);
            total += over(leaf.amin - net) / std::sqrt(std::max(leaf.amin, 1.0)) +
                     over(net - leaf.amax) / std::sqrt(std::max(leaf.amax, 1.0));
            if (leaf.horizontal)
                total += over(leaf.ratioMin * w - l) + (leaf.ratioMax > 0.0 ? over(l - leaf.ratioMax * w) : 0.0);
            else
                total += over(leaf.ratioMin * l - w) + (leaf.ratioMax > 0.0 ? over(w - leaf.ratioMax * l) : 0.0);
            for (unsigned side = 0; side < 4; ++side)
                if (leaf.wish & (1u << side))
                    total += facadeDistance(r, side);
            if (leaf.entrance) {
                double nearest = std::numeric_limits<double>::infinity();
                for (unsigned side = 0; side < 4; ++side)
                    nearest = std::min(nearest, facadeDistance(r, side));
                total += nearest;
            }
        }
        for (const auto& [a, b] : doors)
            total += doorShortfall(rects[leafNode[a]], rects[leafNode[b]]);
        return total;
    }

    std::vector<PackedRoom> roomsOf() const
    {
        std::vector<PackedRoom> out(rooms);
        for (std::size_t k = 0; k < rooms; ++k) {
            const Rect& r = rects[leafNode[k]];
            out[k] = {static_cast<int>(k), r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        }
        return out;
    }

    std::mt19937& engine() { return random; }

    // Plans start as wheels, and cuts join into wheels; without, every
    // plan is cut in two only.
    void useWheels(bool on) { wheels = on; }

    // Room k kept to the rectangle `r` (or, without one, free again): the
    // cuts around it go along its sides, and the score counts how far it
    // stands from it.
    void pin(std::size_t k, const PackedRoom* r)
    {
        Leaf& leaf = leaves[k];
        leaf.pinned = r != nullptr;
        if (r) {
            leaf.x = r->x;
            leaf.y = r->y;
            leaf.l = r->l;
            leaf.w = r->w;
        }
    }

private:
    struct Node {
        int op = 0; // a leaf's number, or a cut
        int first = -1, second = -1, parent = -1;
        std::array<int, 5> parts{}; // a wheel's
        double weight = 0;
        // The extents along x and along y its leaves' limits allow.
        double lmin = 0, lmax = 0, wmin = 0, wmax = 0;
    };

    static double over(double v) { return v > 0.0 ? v : 0.0; }

    static bool valid(const std::vector<int>& plan)
    {
        int depth = 0;
        for (const int token : plan) {
            depth += token >= 0 ? 1 : isWheel(token) ? -4 : -1;
            if (depth < 1)
                return false;
        }
        return depth == 1;
    }

    void build(const Plan& plan)
    {
        std::vector<int>& stack = scratch;
        stack.clear();
        leafNode.assign(leaves.size(), -1);
        int count = 0;
        for (const int token : plan.tokens) {
            Node& node = nodes[count];
            node.op = token;
            node.parent = -1;
            if (token >= 0) {
                node.first = node.second = -1;
                node.weight = plan.weights[token];
                const Leaf& leaf = leaves[token];
                if (leaf.fixed()) {
                    node.lmin = node.lmax = leaf.l;
                    node.wmin = node.wmax = leaf.w;
                } else {
                    node.lmin = leaf.lmin;
                    node.lmax = leaf.lmax;
                    node.wmin = leaf.wmin;
                    node.wmax = leaf.wmax;
                }
                leafNode[token] = count;
            } else if (isWheel(token)) {
                for (int p = 4; p >= 0; --p) {
                    node.parts[p] = stack.back();
                    stack.pop_back();
                }
                node.first = node.second = -1;
                node.weight = 0.0;
                for (const int part : node.parts) {
                    node.weight += nodes[part].weight;
                    nodes[part].parent = count;
                }
                const Node& a = nodes[node.parts[0]];
                const Node& b = nodes[node.parts[1]];
                const Node& c = nodes[node.parts[2]];
                const Node& d = nodes[node.parts[3]];
                const Node& e = nodes[node.parts[4]];
                node.lmin = std::max({a.lmin + e.lmin + c.lmin, b.lmin + c.lmin, a.lmin + d.lmin});
                node.lmax = std::min({a.lmax + e.lmax + c.lmax, b.lmax + c.lmax, a.lmax + d.lmax});
                node.wmin = std::max({b.wmin + e.wmin + d.wmin, b.wmin + a.wmin, c.wmin + d.wmin});
                node.wmax = std::min({b.wmax + e.wmax + d.wmax, b.wmax + a.wmax, c.wmax + d.wmax});
            } else {
                node.second = stack.back();
                stack.pop_back();
                node.first = stack.back();
                stack.pop_back();
                node.weight = nodes[node.first].weight + nodes[node.second].weight;
                const Node& a = nodes[node.first];
                const Node& b = nodes[node.second];
                if (token == along) {
                    node.lmin = a.lmin + b.lmin;
                    node.lmax = a.lmax + b.lmax;
                    node.wmin = std::max(a.wmin, b.wmin);
                    node.wmax = std::min(a.wmax, b.wmax);
                } else {
                    node.lmin = std::max(a.lmin, b.lmin);
                    node.lmax = std::min(a.lmax, b.lmax);
                    node.wmin = a.wmin + b.wmin;
                    node.wmax = a.wmax + b.wmax;
                }
                nodes[node.first].parent = count;
                nodes[node.second].parent = count;
            }
            stack.push_back(count++);
        }
        root = stack.back();
        // For each part outside the floor (and each pinned room), the cuts
        // that give its sides: the deepest cut of each kind above it. Those
        // cuts go along its sides; every other cut above it passes it by.
        exact.assign(count, -1);
        bound.assign(count, std::vector<std::pair<int, int>>());
        for (std::size_t k = 0; k < leaves.size(); ++k) {
            if (!leaves[k].fixed())
                continue;
            bool seen[4] = {false, false, false, false};
            int child = leafNode[k];
            // Above a wheel the cuts only pass the part by: the wheel's
            // sides come from its shares, and the score keeps the part to
            // its place.
            bool inWheel = false;
            for (int up = nodes[child].parent; up >= 0; child = up, up = nodes[up].parent) {
                if (isWheel(nodes[up].op)) {
                    inWheel = true;
                    continue;
                }
                const int kind = (nodes[up].op == along ? 0 : 2) + (nodes[up].first == child ? 0 : 1);
                if (!inWheel && !seen[kind] && exact[up] < 0) {
                    exact[up] = static_cast<int>(k);
                    seen[kind] = true;
                } else {
                    bound[up].push_back({static_cast<int>(k), kind});
                }
            }
        }
    }

    void place()
    {
        rects[root] = box;
        // Nodes come after their parts in postfix order, so from the root
        // down is from the end back.
        for (int i = root; i >= 0; --i) {
            const Node& node = nodes[i];
            if (node.op >= 0)
                continue;
            const Rect& r = rects[i];
            if (isWheel(node.op)) {
                placeWheel(node, r);
                continue;
            }
            const double share =
                node.weight > 0.0 ? nodes[node.first].weight / node.weight : 0.5;
            Rect a = r, b = r;
            const Node& a0 = nodes[node.first];
            const Node& b0 = nodes[node.second];
            if (node.op == along) {
                double cut = r.x0 + within((r.x1 - r.x0) * share, r.x1 - r.x0, a0.lmin, a0.lmax, b0.lmin, b0.lmax);
                cut = snap(i, cut, true);
                cut = std::clamp(cut, r.x0, r.x1);
                a.x1 = cut;
                b.x0 = cut;
            } else {
                double cut = r.y0 + within((r.y1 - r.y0) * share, r.y1 - r.y0, a0.wmin, a0.wmax, b0.wmin, b0.wmax);
                cut = snap(i, cut, false);
                cut = std::clamp(cut, r.y0, r.y1);
                a.y1 = cut;
                b.y0 = cut;
            }
            rects[node.first] = a;
            rects[node.second] = b;
        }
    }

    // A wheel's five parts in `r`: the west part's width a, the east one's
    // c, the south one's depth s and the north one's n, each the part's
    // share of the area over the extent the others leave it, within its
    // limits, a few times over until they settle.
    void placeWheel(const Node& node, const Rect& r)
    {
        const Node& pa = nodes[node.parts[0]];
        const Node& pb = nodes[node.parts[1]];
        const Node& pc = nodes[node.parts[2]];
        const Node& pd = nodes[node.parts[3]];
        const double W = r.x1 - r.x0, H = r.y1 - r.y0;
        const double area = W * H / std::max(node.weight, 1e-9);
        const double least = 0.05;
        const auto fit = [least](double v, double lo, double hi, double room) {
            if (lo <= hi)
                v = std::clamp(v, lo, hi);
            return std::clamp(v, least, std::max(room, least));
        };
        double a = W / 3.0, c = W / 3.0, s = H / 3.0, n = H / 3.0;
        for (int round = 0; round < 8; ++round) {
            a = fit(pa.weight * area / std::max(H - s, least), pa.lmin, pa.lmax, W - c - least);
            c = fit(pc.weight * area / std::max(H - n, least), pc.lmin, pc.lmax, W - a - least);
            s = fit(pb.weight * area / std::max(W - c, least), pb.wmin, pb.wmax, H - n - least);
            n = fit(pd.weight * area / std::max(W - a, least), pd.wmin, pd.wmax, H - s - least);
        }
        const double x1 = r.x0 + a, x2 = r.x1 - c, y1 = r.y0 + s, y2 = r.y1 - n;
        Rect parts[5] = {{r.x0, y1, x1, r.y1}, {r.x0, r.y0, x2, y1}, {x2, r.y0, r.x1, y2}, {x1, y2, r.x1, r.y1},
                         {x1, y1, x2, y2}};
        for (int p = 0; p < 5; ++p) {
            Rect q = parts[p];
            if (node.op == wheelMirrored)
                q = {r.x0 + r.x1 - parts[p].x1, q.y0, r.x0 + r.x1 - parts[p].x0, q.y1};
            rects[node.parts[p]] = q;
        }
    }

    // The first part's extent `a` of `total`, moved where both parts' extents
    // keep their limits if any such place is left.
    static double within(double a, double total, double lo1, double hi1, double lo2, double hi2)
    {
        const double lo = std::max(lo1, total - hi2), hi = std::min(hi1, total - lo2);
        if (lo <= hi)
            return std::clamp(a, lo, hi);
        return std::clamp(0.5 * (lo + hi), 0.0, total);
    }

    // The cut moved onto the side of the part outside the floor it bounds,
    // or off a part it would pass through.
    double snap(int i, double cut, bool alongX) const
    {
        const Node& node = nodes[i];
        if (exact[i] >= 0) {
            const Leaf& o = leaves[exact[i]];
            const bool inFirst = contains(node.first, leafNode[exact[i]]);
            if (alongX)
                return inFirst ? o.x + o.l : o.x;
            return inFirst ? o.y + o.w : o.y;
        }
        for (const auto& [k, kind] : bound[i]) {
            const Leaf& o = leaves[k];
            if (alongX)
                cut = kind == 0 ? std::max(cut, o.x + o.l) : std::min(cut, o.x);
            else
                cut = kind == 2 ? std::max(cut, o.y + o.w) : std::min(cut, o.y);
        }
        return cut;
    }

    bool contains(int ancestor, int node) const
    {
        for (int at = node; at >= 0; at = nodes[at].parent)
            if (at == ancestor)
                return true;
        return false;
    }

    // A side without a wall (a wish no floor can meet) counts as far.
    double facadeDistance(const Rect& r, unsigned side) const
    {
        double nearest = 1e3;
        for (const Wall& wall : walls[side]) {
            double d = 0.0;
            if (side == 0 || side == 2) { // east, west: a line of x
                d = std::fabs((side == 0 ? r.x1 : r.x0) - wall.line) + over(wall.from - r.y0) + over(r.y1 - wall.to);
            } else {
                d = std::fabs((side == 1 ? r.y0 : r.y1) - wall.line) + over(wall.from - r.x0) + over(r.x1 - wall.to);
            }
            nearest = std::min(nearest, d);
        }
        return nearest;
    }

    double doorShortfall(const Rect& a, const Rect& b) const
    {
        constexpr double touch = 1e-6;
        const double gapX = std::max(a.x0, b.x0) - std::min(a.x1, b.x1);
        const double gapY = std::max(a.y0, b.y0) - std::min(a.y1, b.y1);
        // A little more than D, so that the copy, sizing the rooms anew,
        // does not start at the edge of the door row.
        const double need = D + 0.05;
        if (std::fabs(gapX) < touch && gapY < 0.0)
            return over(need + gapY);
        if (std::fabs(gapY) < touch && gapX < 0.0)
            return over(need + gapX);
        return need + over(gapX) + over(gapY);
    }

    std::vector<Leaf> leaves;
    std::size_t rooms;
    Rect box;
    std::vector<std::pair<int, int>> doors;
    std::array<std::vector<Wall>, 4> walls;
    double t, D;
    std::mt19937 random;
    std::bernoulli_distribution coin{0.5};
    bool wheels = false;
    std::vector<Node> nodes;
    std::vector<Rect> rects;
    std::vector<int> leafNode, scratch, exact;
    std::vector<std::vector<std::pair<int, int>>> bound;
    int root = 0;
};

// Plans alike in their cuts, and in their shares to a tenth, are offered
// once.
std::uint64_t hashOf(const Plan& plan)
{
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::int64_t value) {
        h ^= static_cast<std::uint64_t>(value);
        h *= 1099511628211ull;
    };
    for (const int token : plan.tokens)
        mix(token + 3);
    for (const double weight : plan.weights)
        mix(std::llround(10.0 * std::log(std::max(weight, 1e-3))));
    return h;
}

// One storey's rooms (their requirements' indices, in the order of the
// annealer's leaves), its annealer and its stair's leaf (-1: none).
struct Storey {
    int level = 0;
    std::vector<int> indices;
    std::unique_ptr<Annealer> annealer;
    int stair = -1;
};

// The annealer of one storey's rooms, or none where a room of it has a
// door to another storey's room (no plan of one storey holds that door) or
// it has two stairs (every stair of the programme shares one rectangle).
std::unique_ptr<Storey> makeStorey(const std::vector<std::shared_ptr<bg::Requirement>>& requirements,
                                   const std::vector<int>& indices, int level, const modelsupport::FloorData& floors,
                                   const std::vector<ObstacleBox>& obstacles, double t, double doorWidth, unsigned seed)
{
    auto storey = std::make_unique<Storey>();
    storey->level = level;
    storey->indices = indices;
    std::vector<int> local(requirements.size(), -1);
    for (std::size_t k = 0; k < indices.size(); ++k)
        local[static_cast<std::size_t>(indices[k])] = static_cast<int>(k);
    std::vector<Leaf> leaves;
    std::vector<std::pair<int, int>> doors;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const bg::Requirement& q = *requirements[static_cast<std::size_t>(indices[k])];
        Leaf leaf;
        static_cast<RoomLimits&>(leaf) = roomLimits(q, t);
        leaf.amax = std::max(leaf.amax, leaf.amin);
        leaf.entrance = q.getRoomType() == "Entrance";
        leaf.wish = wishedSides(q);
        leaves.push_back(leaf);
        if (q.getRoomType() == "Stair") {
            if (storey->stair >= 0)
                return nullptr;
            storey->stair = static_cast<int>(k);
        }
        for (const int j : q.connectedIndices()) {
            if (j < 0 || j >= static_cast<int>(requirements.size()))
                continue;
            const int other = local[static_cast<std::size_t>(j)];
            if (other < 0)
                return nullptr;
            if (other != static_cast<int>(k))
                doors.push_back({std::min(other, static_cast<int>(k)), std::max(other, static_cast<int>(k))});
        }
    }
    std::sort(doors.begin(), doors.end());
    doors.erase(std::unique(doors.begin(), doors.end()), doors.end());
    const BoundingBox& b = floors.box(level);
    const Rect box{b.min.x, b.min.y, b.max.x, b.max.y};
    double free = (box.x1 - box.x0) * (box.y1 - box.y0);
    for (const ObstacleBox& o : obstacles)
        if (o.level == level) {
            Leaf leaf;
            leaf.outside = true;
            leaf.x = o.x;
            leaf.y = o.y;
            leaf.l = o.width;
            leaf.w = o.height;
            leaf.weight = o.width * o.height;
            free -= leaf.weight;
            leaves.push_back(leaf);
        }
    // Each room's share of the floor: between the least and the most its
    // limits let its rectangle cover, at the same point for every room.
    double least = 0.0, most = 0.0;
    std::vector<std::pair<double, double>> covers;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const Leaf& leaf = leaves[k];
        const double lo = std::max(leaf.lmin * leaf.wmin, std::pow(std::sqrt(leaf.amin) + t, 2.0));
        const double hi = std::max(lo, std::min(leaf.lmax * leaf.wmax, std::pow(std::sqrt(leaf.amax) + t, 2.0)));
        covers.push_back({lo, hi});
        least += lo;
        most += hi;
    }
    const double point = most > least ? std::clamp((free - least) / (most - least), 0.0, 1.0) : 0.0;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        leaves[k].weight = covers[k].first + point * (covers[k].second - covers[k].first);
        leaves[k].least = covers[k].first;
        leaves[k].most = covers[k].second;
    }
    const modelsupport::WallLists lists = modelsupport::makeWallLists(floors.polygons);
    std::array<std::vector<Wall>, 4> walls;
    const char* names[4] = {"east", "south", "west", "north"};
    for (int k = 0; k < 4; ++k)
        for (const PolygonEdge& edge : lists.walls(names[k], level)) {
            const bool vertical = k == 0 || k == 2;
            const double line = vertical ? edge.start.x : edge.start.y;
            const double a = vertical ? edge.start.y : edge.start.x, c = vertical ? edge.end.y : edge.end.x;
            walls[k].push_back({line, std::min(a, c), std::max(a, c)});
        }
    storey->annealer = std::make_unique<Annealer>(std::move(leaves), indices.size(), box, std::move(doors),
                                                  std::move(walls), t, doorWidth + t, seed);
    return storey;
}

// One anneal: from a random plan it cools from 2 m of the score by a tenth
// every 40 changes a room, until it is cold or has not improved for 40
// steps of cooling. `found` is given each plan scored within `offerScore`
// (it scores the plan again for its rectangles); it returns true to end the
// anneal, and so does this.
template <typename Found>
bool anneal(Annealer& annealer, std::size_t rooms, double offerScore, const std::function<bool()>& timeLeft,
            long& scored, double* best, Found found)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int steps = 40 * static_cast<int>(rooms);
    Plan plan = annealer.randomPlan();
    double score = annealer.score(plan);
    double temperature = 2.0;
    int calm = 0;
    while (temperature > 0.005 && calm < 40 && timeLeft()) {
        bool improved = false;
        for (int step = 0; step < steps; ++step) {
            Plan next = plan;
            annealer.change(next);
            const double nextScore = annealer.score(next);
            ++scored;
            if (nextScore <= score || unit(annealer.engine()) < std::exp((score - nextScore) / temperature)) {
                improved = improved || nextScore < score - 1e-9;
                plan = std::move(next);
                score = nextScore;
            }
            if (best)
                *best = std::min(*best, score);
            if (score <= offerScore && found(plan))
                return true;
        }
        calm = improved ? 0 : calm + 1;
        temperature *= 0.9;
    }
    return false;
}

} // namespace

FillPlanResult planFill(const std::vector<std::shared_ptr<bg::Requirement>>& requirements,
                        const modelsupport::FloorData& floors, const std::vector<ObstacleBox>& obstacles, double t,
                        double doorWidth, const FillPlanOptions& options)
{
    FillPlanResult result;
    result.bestScore = std::numeric_limits<double>::infinity();
    if (requirements.size() < 2)
        return result;
    // The rooms of each storey.
    std::map<int, std::vector<int>> byLevel;
    for (std::size_t i = 0; i < requirements.size(); ++i) {
        const bg::Requirement& q = *requirements[i];
        const int level = q.getLevel();
        if (q.getIndex() != static_cast<int>(i) || level == bg::anyFloor || !floors.boxes.count(level) ||
            !floors.polygons.count(level))
            return result;
        byLevel[level].push_back(static_cast<int>(i));
    }
    std::vector<std::unique_ptr<Storey>> storeys;
    unsigned seed = options.seed;
    for (const auto& [level, indices] : byLevel) {
        std::unique_ptr<Storey> storey =
            makeStorey(requirements, indices, level, floors, obstacles, t, doorWidth, seed++);
        if (!storey)
            return result;
        storey->annealer->useWheels(options.wheels);
        storeys.push_back(std::move(storey));
    }
    std::set<std::uint64_t> offered;
    const double start = threadSeconds();
    double taken = 0.0; // the taker's time
    const std::function<bool()> timeLeft = [&] {
        const double spent = threadSeconds() - start;
        return result.scored < options.plans && spent < options.seconds && spent - taken < options.searchSeconds &&
               !(options.stopped && options.stopped());
    };
    std::vector<PackedRoom> placed(requirements.size());
    const auto keep = [&placed](const Storey& storey) {
        const std::vector<PackedRoom> rooms = storey.annealer->roomsOf();
        for (std::size_t k = 0; k < rooms.size(); ++k)
            placed[static_cast<std::size_t>(storey.indices[k])] = {storey.indices[k], rooms[k].x, rooms[k].y,
                                                                  rooms[k].l, rooms[k].w};
    };
    // With several storeys each leads in turn: its plan is annealed freely,
    // and for a plan of it near nought each other storey anew, its stair
    // pinned to the leader's, four anneals at most. Where another storey
    // finds no plan so, the leader's anneal ends and the next storey leads:
    // a cold anneal's plans keep the stair where it was, and the ground
    // floor of the benchmark's two storeys led alone for 86 of them (1.3 s)
    // before one suited the floor above.
    // Only storeys with a stair lead where there is one: the others' plans
    // would leave the stairs wherever they fell.
    std::vector<Storey*> leaders;
    for (const std::unique_ptr<Storey>& storey : storeys)
        if (storey->stair >= 0)
            leaders.push_back(storey.get());
    if (leaders.empty())
        for (const std::unique_ptr<Storey>& storey : storeys)
            leaders.push_back(storey.get());
    for (std::size_t round = 0; timeLeft(); ++round) {
        Storey& leader = *leaders[round % leaders.size()];
        if (leader.stair >= 0)
            leader.annealer->pin(static_cast<std::size_t>(leader.stair), nullptr);
        const auto planOthers = [&]() {
            const std::vector<PackedRoom> own = leader.annealer->roomsOf();
            for (const std::unique_ptr<Storey>& other : storeys) {
                if (other.get() == &leader)
                    continue;
                Storey& storey = *other;
                if (storey.stair >= 0)
                    storey.annealer->pin(static_cast<std::size_t>(storey.stair),
                                         leader.stair >= 0 ? &own[static_cast<std::size_t>(leader.stair)] : nullptr);
                bool held = false;
                for (int run = 0; run < 4 && !held && timeLeft(); ++run)
                    held = anneal(*storey.annealer, storey.indices.size(), options.offerScore, timeLeft,
                                  result.scored, nullptr, [&storey](const Plan& plan) {
                                      storey.annealer->score(plan);
                                      return true;
                                  });
                if (!held)
                    return false;
                keep(storey);
            }
            return true;
        };
        anneal(
            *leader.annealer, leader.indices.size(), options.offerScore, timeLeft, result.scored, &result.bestScore,
            [&](const Plan& plan) {
                if (!options.accept || !offered.insert(hashOf(plan) + static_cast<std::uint64_t>(leader.level)).second)
                    return false;
                leader.annealer->score(plan);
                keep(leader);
                // Where another storey has no plan, the next leads.
                if (!planOthers())
                    return true;
                ++result.offered;
                const double before = threadSeconds();
                const bool accepted = options.accept(placed);
                taken += threadSeconds() - before;
                if (accepted) {
                    result.rooms = placed;
                    return true;
                }
                return !timeLeft();
            });
        if (!result.rooms.empty())
            break;
    }
    return result;
}

} // namespace startlayout
