// The skeleton: Prim's algorithm grown from node 0 with a heap.
#include <algorithm>

#include "CPathGraph.h"

namespace trovik {

namespace {

// Every edge at each node it touches, directions and types ignored, in edge-list order.
struct Incidence {
    std::vector<size_t> start;
    std::vector<int32_t> edges;

    Incidence(int32_t nodeCount, std::span<const CPathEdge> list)
        : start(static_cast<size_t>(nodeCount) + 2, 0) {
        for (const CPathEdge& e : list) {
            ++start[static_cast<size_t>(e.index1) + 2];
            if (e.index2 != e.index1) {
                ++start[static_cast<size_t>(e.index2) + 2];
            }
        }
        for (size_t v = 2; v < start.size(); ++v) {
            start[v] += start[v - 1];
        }
        edges.resize(start.back());
        for (size_t g = 0; g < list.size(); ++g) {
            edges[start[static_cast<size_t>(list[g].index1) + 1]++] = static_cast<int32_t>(g);
            if (list[g].index2 != list[g].index1) {
                edges[start[static_cast<size_t>(list[g].index2) + 1]++] = static_cast<int32_t>(g);
            }
        }
        start.pop_back();
    }
    std::span<const int32_t> At(int32_t v) const {
        return {edges.data() + start[static_cast<size_t>(v)],
                edges.data() + start[static_cast<size_t>(v) + 1]};
    }
};

// A node outside the tree as the heap offers it: joined by `link`, the first edge between the
// node and the tree node of its cheapest link, whose weight is the key.
struct Offer {
    double weight;
    int32_t node;
    int32_t link;
};

// Lightest first, then lowest node index.
struct Later {
    bool operator()(const Offer& x, const Offer& y) const {
        return x.weight > y.weight || (x.weight == y.weight && x.node > y.node);
    }
};

}  // namespace

void CPathGraph::SpanningTree(std::vector<int32_t>& edgeIndexes, double& weight) {
    edgeIndexes.clear();
    weight = 0.0;
    const int32_t n = nodeCount();
    if (n < 2 || HasTypeZeroEdge() || !compiled_) {
        return;
    }
    if (n == 2) {
        const double direct = DirectWeight(0, 1);
        if (direct > 0.0) {
            edgeIndexes.push_back(EdgeIndexBetween(0, 1));
            weight = direct;
        }
        return;
    }
    std::vector<int32_t> rest;
    for (int32_t v = 2; v < n; ++v) {
        rest.push_back(v);
    }
    if (!ReachesAll(0, 1, rest)) {
        return;
    }
    const Incidence incidence(n, edges_);
    const size_t count = static_cast<size_t>(n);
    std::vector<bool> inTree(count, false);
    // The cheapest link of each node outside the tree: the first lightest edge in list order
    // to a tree node, and the edge reported for it.
    std::vector<int32_t> cheapest(count, -1);
    std::vector<int32_t> link(count, -1);
    // The first edge between a node and the tree node being added, valid where firstFor names
    // that tree node.
    std::vector<int32_t> firstEdge(count, -1);
    std::vector<int32_t> firstFor(count, -1);
    std::vector<Offer> heap;

    const auto join = [&](int32_t s) {
        inTree[static_cast<size_t>(s)] = true;
        for (int32_t g : incidence.At(s)) {
            const CPathEdge& e = edges_[static_cast<size_t>(g)];
            const int32_t u = e.index1 == s ? e.index2 : e.index1;
            const size_t uu = static_cast<size_t>(u);
            if (inTree[uu]) {
                continue;
            }
            if (firstFor[uu] != s) {
                firstFor[uu] = s;
                firstEdge[uu] = g;
            }
            const int32_t c = cheapest[uu];
            if (c < 0 || e.weight < edges_[static_cast<size_t>(c)].weight ||
                (e.weight == edges_[static_cast<size_t>(c)].weight && g < c)) {
                cheapest[uu] = g;
                link[uu] = firstEdge[uu];
                heap.push_back(Offer{edges_[static_cast<size_t>(link[uu])].weight, u, link[uu]});
                std::push_heap(heap.begin(), heap.end(), Later{});
            }
        }
    };

    join(0);
    for (int32_t joined = 1; joined < n;) {
        if (heap.empty()) {
            break;
        }
        std::pop_heap(heap.begin(), heap.end(), Later{});
        const Offer offer = heap.back();
        heap.pop_back();
        const size_t u = static_cast<size_t>(offer.node);
        if (inTree[u] || offer.link != link[u]) {
            continue;  // an offer overtaken by a cheaper link or by the node's joining
        }
        // Links as heavy as the engine's infinity are never taken.
        if (!(offer.weight < kInfinity)) {
            break;
        }
        edgeIndexes.push_back(offer.link);
        weight += offer.weight;
        join(offer.node);
        ++joined;
        if (joined == n) {
            return;
        }
    }
    // Nodes are left that no link can join: no tree can be grown.
    edgeIndexes.clear();
    weight = 0.0;
}

}  // namespace trovik
