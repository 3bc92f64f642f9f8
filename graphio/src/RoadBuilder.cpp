/*
 * Turns collected OSM ways into a RoadNetwork graph. Build first cuts each way into runs of
 * consecutive nodes that all have a place. It then marks nodes used twice or ending a run as
 * junctions, and cuts the runs at junctions into candidate edges. Loops and parallel edges are
 * split through extra junctions or merged as they are added, keyed by their unordered node pair.
 * Finally, unless keepAll is set, only the largest strongly connected component is kept, and each
 * node is named after the streets that meet there. NodeIndex sorts the collection's nodes in place
 * so lookups by id can binary search.
 */
#include "RoadBuilder.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "StrongComponents.h"

namespace trovik::graphio {
namespace {

constexpr int32_t kNoNode = -1;

// The place of every node, by id; references to nodes the file lacks (or the box left out)
// answer kNoNode.
class NodeIndex {
public:
    // When the reader did not see ids in ascending order, sorts nodeIds together with nodePoints
    // and drops repeats, rewriting the collection so Find's binary search holds. Positions in
    // nodePoints change with it.
    explicit NodeIndex(OsmCollection& c) : c_(c) {
        if (!c.idsAscending) {
            std::vector<size_t> order(c.nodeIds.size());
            std::iota(order.begin(), order.end(), size_t{0});
            std::stable_sort(order.begin(), order.end(),
                             [&](size_t a, size_t b) { return c.nodeIds[a] < c.nodeIds[b]; });
            std::vector<int64_t> ids;
            std::vector<GeoPoint> points;
            for (size_t i : order) {
                // A repeated id keeps its first place.
                if (ids.empty() || ids.back() != c.nodeIds[i]) {
                    ids.push_back(c.nodeIds[i]);
                    points.push_back(c.nodePoints[i]);
                }
            }
            c.nodeIds = std::move(ids);
            c.nodePoints = std::move(points);
        }
    }

    // Binary search that returns the position shared by nodeIds and nodePoints; ids {3, 8, 12}
    // answer 1 for 8 and kNoNode for 9.
    int32_t Find(int64_t id) const {
        const auto found = std::lower_bound(c_.nodeIds.begin(), c_.nodeIds.end(), id);
        if (found == c_.nodeIds.end() || *found != id) {
            return kNoNode;
        }
        return static_cast<int32_t>(found - c_.nodeIds.begin());
    }

private:
    const OsmCollection& c_;
};

// A stretch of one way through nodes that all have a place.
struct Run {
    size_t begin;  // into RoadBuilder::runNodes_
    // One past the last node of the run.
    size_t end;
    size_t way;
};

struct Candidate {
    // a and b are graph node numbers, while osmNodes holds positions in the collection's node
    // arrays.
    int32_t a;
    int32_t b;
    std::vector<int32_t> osmNodes;  // along the line, both junctions included
    size_t way;
};

class RoadBuilder {
public:
    RoadBuilder(OsmCollection& c, const OsmOptions& options, const std::string& label)
        : c_(c), options_(options), label_(label) {}

    RoadNetwork Build() {
        // Node positions are stored as int32_t, so the count must stay below its maximum.
        if (c_.nodeIds.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
            throw GeoFileError(label_ + ": more nodes than one network can number");
        }
        // The order matters: MarkJunctions sizes its tables from the node list NodeIndex may have
        // compacted, and CutIntoEdges needs the finished use counts.
        FindRuns();
        MarkJunctions();
        for (const Run& run : runs_) {
            CutIntoEdges(run);
        }
        // Copied after cutting, so the mergedEdges counted by Add are included; junctions counts
        // nodes before any component is dropped.
        network_.counts = c_.counts;
        network_.counts.junctions = static_cast<int64_t>(network_.nodes.size());
        network_.weightKind = options_.weight;
        if (network_.edges.empty()) {
            throw GeoFileError(label_ + ": no routable way for the " +
                               ProfileName(options_.profile) + " profile" +
                               (options_.bbox ? " inside the box" : ""));
        }
        if (!options_.keepAll) {
            KeepLargestComponent();
        }
        NameNodes();
        return std::move(network_);
    }

private:
    void FindRuns() {
        const NodeIndex index(c_);
        for (size_t w = 0; w < c_.ways.size(); ++w) {
            const CollectedWay& way = c_.ways[w];
            size_t begin = runNodes_.size();
            // Keeps the current stretch as a run only if it has two or more nodes; a lone node
            // cannot make an edge and is erased from runNodes_.
            const auto close = [&] {
                if (runNodes_.size() - begin >= 2) {
                    runs_.push_back({begin, runNodes_.size(), w});
                } else {
                    runNodes_.resize(begin);
                }
                begin = runNodes_.size();
            };
            // A reference to a node without a place ends the current run, so refs n1, n2, x, n3
            // with x missing give the run n1-n2 and drop n3. A reference repeated back to back is
            // stored once.
            for (size_t r = way.firstRef; r < way.firstRef + way.refCount; ++r) {
                const int32_t node = index.Find(c_.refs[r]);
                if (node == kNoNode) {
                    close();
                } else if (runNodes_.size() == begin || runNodes_.back() != node) {
                    runNodes_.push_back(node);
                }
            }
            close();
        }
    }

    // A node used twice (by two ways, or twice by one) or at the end of a run is a junction.
    void MarkJunctions() {
        // Counts stop at 2, which is all the cut needs: below 2 the node is an inner point of a
        // single stretch.
        uses_.assign(c_.nodeIds.size(), 0);
        for (const Run& run : runs_) {
            for (size_t i = run.begin; i < run.end; ++i) {
                uint8_t& uses = uses_[static_cast<size_t>(runNodes_[i])];
                uses = static_cast<uint8_t>(std::min(2, uses + 1));
            }
            // Both ends of every run are junctions even when no other way touches them, so each
            // cut closes at the run's last node.
            uses_[static_cast<size_t>(runNodes_[run.begin])] = 2;
            uses_[static_cast<size_t>(runNodes_[run.end - 1])] = 2;
        }
        graphNode_.assign(c_.nodeIds.size(), kNoNode);
    }

    // Graph nodes are numbered lazily in first-use order, so only OSM nodes that end an edge
    // become graph nodes.
    int32_t GraphNode(int32_t osmNode) {
        int32_t& n = graphNode_[static_cast<size_t>(osmNode)];
        if (n == kNoNode) {
            n = static_cast<int32_t>(network_.nodes.size());
            network_.nodes.push_back(c_.nodePoints[static_cast<size_t>(osmNode)]);
        }
        return n;
    }

    void CutIntoEdges(const Run& run) {
        size_t start = run.begin;
        for (size_t i = run.begin + 1; i < run.end; ++i) {
            const int32_t node = runNodes_[i];
            // Inner points are skipped: the edge runs from the previous junction through them to
            // this one, and this junction starts the next edge.
            if (uses_[static_cast<size_t>(node)] < 2) {
                continue;
            }
            Candidate edge{GraphNode(runNodes_[start]), GraphNode(node),
                           {runNodes_.begin() + static_cast<ptrdiff_t>(start),
                            runNodes_.begin() + static_cast<ptrdiff_t>(i) + 1},
                           run.way};
            start = i;
            // An edge that returns to its own start junction, such as a closed way touched nowhere
            // else, cannot be keyed by two distinct nodes.
            if (edge.a == edge.b) {
                SplitLoop(std::move(edge));
            } else {
                Add(std::move(edge));
            }
        }
    }

    // A loop back to its own junction goes through two nodes of its own, so that its three
    // parts join three different pairs of nodes; a loop of one inner node is a way there and
    // back, two parallel edges.
    void SplitLoop(Candidate loop) {
        // last is the position of the closing node. With last 7, first is 2 and second is max(3,
        // 4) = 4, giving parts 0-2, 2-4 and 4-7; with last 3 the parts are 0-1, 1-2 and 2-3.
        const size_t last = loop.osmNodes.size() - 1;
        if (last < 3) {
            // Three nodes a, x, a are split at x into a-x and x-a, which Add then treats as
            // parallel edges.
            SplitAtMiddle(std::move(loop));
            return;
        }
        const size_t first = last / 3;
        const size_t second = std::max(first + 1, 2 * last / 3);
        const auto part = [&](size_t from, size_t to) {
            return Candidate{GraphNode(loop.osmNodes[from]), GraphNode(loop.osmNodes[to]),
                             {loop.osmNodes.begin() + static_cast<ptrdiff_t>(from),
                              loop.osmNodes.begin() + static_cast<ptrdiff_t>(to) + 1},
                             loop.way};
        };
        Add(part(0, first));
        Add(part(first, second));
        Add(part(second, last));
    }

    // Splits an edge at its middle inner node, which becomes a junction. Answers false for an
    // edge without inner nodes.
    bool SplitAtMiddle(Candidate edge) {
        if (edge.osmNodes.size() < 3) {
            return false;
        }
        // For five nodes middle is 2, so the halves are nodes 0-2 and 2-4, sharing the middle
        // node.
        const size_t middle = edge.osmNodes.size() / 2;
        const int32_t m = GraphNode(edge.osmNodes[middle]);
        Candidate first{edge.a, m, {edge.osmNodes.begin(), edge.osmNodes.begin() + static_cast<ptrdiff_t>(middle) + 1}, edge.way};
        Candidate second{m, edge.b, {edge.osmNodes.begin() + static_cast<ptrdiff_t>(middle), edge.osmNodes.end()}, edge.way};
        Add(std::move(first));
        Add(std::move(second));
        return true;
    }

    // The length is the summed haversine distance along the line. An edge of a Backward one-way
    // way is stored reversed, so from-to follows the direction of travel.
    RoadEdge MakeEdge(Candidate& c) const {
        const CollectedWay& way = c_.ways[c.way];
        RoadEdge e;
        e.from = c.a;
        e.to = c.b;
        // Walkers may go both ways on every way, whatever its oneway tag.
        e.twoWay = options_.profile == Profile::Walk || way.rule.travel == Travel::Both;
        e.roadClass = way.rule.roadClass;
        e.wayId = way.id;
        e.name = way.name;
        e.line.reserve(c.osmNodes.size());
        for (int32_t n : c.osmNodes) {
            e.line.push_back(c_.nodePoints[static_cast<size_t>(n)]);
        }
        for (size_t i = 1; i < e.line.size(); ++i) {
            e.metres += HaversineMetres(e.line[i - 1], e.line[i]);
        }
        if (!e.twoWay && way.rule.travel == Travel::Backward) {
            std::swap(e.from, e.to);
            std::reverse(e.line.begin(), e.line.end());
        }
        // A time weight is in seconds, metres over km/h divided by 3.6; for example 500 m at 36
        // km/h gives 50. Any weight below kLightestEdge is raised to it.
        const double weight = options_.weight == WeightKind::Length
                                  ? e.metres
                                  : e.metres / (way.rule.speedKmh / 3.6);
        e.weight = std::max(kLightestEdge, weight);
        return e;
    }

    // Orders the pair so a-b and b-a share a key, with low in the upper 32 bits and high in the
    // lower; for example (5, 3) gives 3 << 32 | 5.
    static uint64_t PairKey(int32_t a, int32_t b) {
        const auto [low, high] = std::minmax(a, b);
        return uint64_t{static_cast<uint32_t>(low)} << 32 | static_cast<uint32_t>(high);
    }

    // Whether `cover` can be travelled in every direction `covered` can.
    static bool Covers(const RoadEdge& cover, const RoadEdge& covered) {
        return cover.twoWay || (!covered.twoWay && cover.from == covered.from);
    }

    // Parallel edges: one that goes no way the other cannot, at no less weight, is merged into
    // it. Two that each go a way the other cannot (opposite one-way streets) both stay, the
    // later one through a node of its own; only without an inner node to split at do they
    // become one two-way edge of the lighter weight.
    void Add(Candidate candidate) {
        RoadEdge edge = MakeEdge(candidate);
        // The first edge for a node pair is stored and its position remembered; later ones are
        // compared against that stored edge.
        const auto [found, added] = byPair_.try_emplace(PairKey(edge.from, edge.to), network_.edges.size());
        if (added) {
            network_.edges.push_back(std::move(edge));
            return;
        }
        RoadEdge& earlier = network_.edges[found->second];
        // The new edge adds no direction and is no lighter, so it is discarded.
        if (Covers(earlier, edge) && earlier.weight <= edge.weight) {
            ++c_.counts.mergedEdges;
            return;
        }
        // The new edge covers the stored one at no more weight, so it replaces it in the same slot
        // and byPair_ stays valid.
        if (Covers(edge, earlier) && edge.weight <= earlier.weight) {
            ++c_.counts.mergedEdges;
            earlier = std::move(edge);
            return;
        }
        // For opposite one-way edges, the new one is split at its middle, and its halves go
        // through Add again with the middle node as a new junction.
        if (SplitAtMiddle(std::move(candidate))) {
            return;
        }
        ++c_.counts.mergedEdges;
        // With no inner node to split at, the stored edge becomes two-way with the lighter weight,
        // while its line and metres stay those of the earlier edge.
        earlier.twoWay = true;
        earlier.weight = std::min(earlier.weight, edge.weight);
    }

    // Builds one arc per direction an edge can be travelled, asks LargestStrongComponent which
    // nodes to keep, renumbers the kept nodes densely in their old order, and keeps only edges
    // with both ends kept.
    void KeepLargestComponent() {
        const int32_t nodeCount = static_cast<int32_t>(network_.nodes.size());
        std::vector<Arc> arcs;
        arcs.reserve(network_.edges.size() * 2);
        for (const RoadEdge& e : network_.edges) {
            arcs.push_back({e.from, e.to});
            if (e.twoWay) {
                arcs.push_back({e.to, e.from});
            }
        }
        const std::vector<bool> keep = LargestStrongComponent(nodeCount, arcs);
        std::vector<int32_t> renumbered(network_.nodes.size(), kNoNode);
        std::vector<GeoPoint> nodes;
        for (size_t i = 0; i < network_.nodes.size(); ++i) {
            if (keep[i]) {
                renumbered[i] = static_cast<int32_t>(nodes.size());
                nodes.push_back(network_.nodes[i]);
            }
        }
        std::vector<RoadEdge> edges;
        for (RoadEdge& e : network_.edges) {
            const int32_t from = renumbered[static_cast<size_t>(e.from)];
            const int32_t to = renumbered[static_cast<size_t>(e.to)];
            if (from != kNoNode && to != kNoNode) {
                e.from = from;
                e.to = to;
                edges.push_back(std::move(e));
            }
        }
        // droppedNodes counts the junctions removed here; counts.junctions still holds the number
        // from before.
        network_.counts.droppedNodes = static_cast<int64_t>(network_.nodes.size() - nodes.size());
        network_.nodes = std::move(nodes);
        network_.edges = std::move(edges);
    }

    // Each node is named by the distinct names of the streets ending at it, in edge order, such as
    // "A / B"; a node with no named street is named by its index.
    void NameNodes() {
        std::vector<std::vector<const std::string*>> streets(network_.nodes.size());
        for (const RoadEdge& e : network_.edges) {
            if (e.name.empty()) {
                continue;
            }
            for (int32_t end : {e.from, e.to}) {
                auto& names = streets[static_cast<size_t>(end)];
                if (std::none_of(names.begin(), names.end(),
                                 [&](const std::string* n) { return *n == e.name; })) {
                    // The pointers into network_.edges stay valid because no edge is added or
                    // removed after this point.
                    names.push_back(&e.name);
                }
            }
        }
        network_.nodeNames.reserve(streets.size());
        for (size_t i = 0; i < streets.size(); ++i) {
            std::string name;
            for (const std::string* street : streets[i]) {
                name += (name.empty() ? "" : " / ") + *street;
            }
            network_.nodeNames.push_back(name.empty() ? std::to_string(i) : std::move(name));
        }
    }

    OsmCollection& c_;
    const OsmOptions& options_;
    const std::string& label_;
    // The nodes of all runs back to back; each Run names its slice.
    std::vector<int32_t> runNodes_;
    std::vector<Run> runs_;
    std::vector<uint8_t> uses_;         // per OSM node: 0, 1, or 2 for a junction
    std::vector<int32_t> graphNode_;    // per OSM node: its graph node, or kNoNode
    // Maps the unordered node pair (PairKey) to the position of the edge stored for it in
    // network_.edges.
    std::unordered_map<uint64_t, size_t> byPair_;
    RoadNetwork network_;
};

}  // namespace

// Runs a fresh builder once; the collection is changed in place (node order and counts).
RoadNetwork BuildRoadNetwork(OsmCollection& collection, const OsmOptions& options,
                             const std::string& label) {
    return RoadBuilder(collection, options, label).Build();
}

}  // namespace trovik::graphio
