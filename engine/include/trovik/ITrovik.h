#pragma once

// The path engine's public interface: one graph store with route, tour, connectivity and
// skeleton questions. Node indexes are 0-based and dense; edge indexes are positions in the
// edge list in order of addition. No route is an empty node list with weight 0.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "trovik/ITrovikMembers.h"
#include "trovik/automation/Automation.h"

#define TROVIK_API __attribute__((visibility("default")))

namespace trovik {

/// Dispatch identifiers of the ITrovik members, from the member list of ITrovikMembers.h; a
/// property's get and put share one.
enum class TrovikDispId : int32_t {
    TROVIK_ITROVIK_MEMBERS(TROVIK_DISPID_OF_METHOD, TROVIK_DISPID_OF_PROPERTY,
                           TROVIK_DISPID_OF_READONLY, TROVIK_SKIP_LOCAL)
};

/// Dispatch identifiers of the _ITrovikEvents events.
enum class TrovikEventDispId : int32_t {
    OnSolutionIsReady = 1,
    OnProgress = 2,
};

/// The route left by the last GetPath1 ... GetPath4 run.
struct Solution {
    std::vector<int32_t> Path;  ///< node indexes from the first node to the last
    double Weight = 0.0;        ///< the sum of the weights of the route's edges
};

/// A minimum spanning tree as edge indexes in the order the tree grew.
struct SkeletonTree {
    std::vector<int32_t> Skeleton;  ///< edge indexes
    double Weight = 0.0;            ///< the sum of the tree's edge weights
};

/// An edge that leads out of a reached area: from its reached end node `From`, the part
/// `Fraction` (0 < Fraction < 1) of its weight lies within the budget.
struct PartialEdge {
    int32_t Edge = 0;       ///< edge index
    int32_t From = 0;       ///< the end node within the budget
    double Fraction = 0.0;  ///< the part of the edge's weight within the budget
};

/// Every node within a budget of route weight from a start node.
struct ReachArea {
    std::vector<int32_t> Nodes;   ///< by increasing weight; ties go to the lowest node index
    std::vector<double> Weights;  ///< the lightest route weight of each node, in the same order
    std::vector<PartialEdge> PartialEdges;  ///< in the order of Nodes, then of the edge list
};

/// Lightest route weights from each source to each target, row by row.
struct WeightMatrix {
    int32_t Rows = 0;     ///< one per source
    int32_t Columns = 0;  ///< one per target
    /// Rows x Columns weights: +infinity where no route exists, NaN in rows that a Break left
    /// unfinished.
    std::vector<double> Weights;
    bool Interrupted = false;  ///< a Break ended the run before every row was done
};

/// Receiver of the engine's notifications. They are delivered by ProcessEvents and
/// WaitForEvents on the thread that calls them, or wherever the host's poster runs them, and
/// never from inside any other member.
class TROVIK_API _ITrovikEvents {
public:
    virtual ~_ITrovikEvents();
    /// The run started by an asynchronous GetPath1 ... GetPath4, GetAlternatives or GetMatrix
    /// has written its result.
    virtual void OnSolutionIsReady() = 0;
    /// Progress of an asynchronous GetPath2 ... GetPath4, GetAlternatives or GetMatrix run,
    /// 0 ... 100.
    virtual void OnProgress(int32_t Progress) = 0;
};

/// One engine with its own worker thread. All members are called on one thread, the one that
/// created the engine; only Break may also be called from an event handler running elsewhere.
/// From an asynchronous run (GetPath1 ... GetPath4, GetAlternatives, GetMatrix) until it has
/// ended, every member except Break, heuristicLevel (get), the event members and Invoke of those
/// raises Error (kind State) "<member>: a run is in progress" and changes nothing. Destroying
/// the engine waits for a run in progress to end and delivers no event afterwards.
///
/// Every member fails in one way: it raises Error and changes nothing (SetMapArray says what it
/// leaves). The kind says why: State for a run in progress or a graph that is not compiled,
/// Argument for an argument outside what the member takes, Format for a map array that is not a
/// map. No member answers a refusal in its result: an empty route is an answer, not a failure.
class TROVIK_API ITrovik {
public:
    virtual ~ITrovik();

    ///@{
    /// The number of nodes, 0 ... count - 1.
    /// Setting the count removes every node and edge first; n <= 0 leaves the graph empty.
    virtual int32_t nodeCount() const = 0;
    virtual void setNodeCount(int32_t n) = 0;
    ///@}
    /// edgeType 1 is two-way; any other value (kept modulo 256) is one-way index1 -> index2.
    /// Ends must be node indexes and Weight finite and not negative.
    virtual void AddEdge(int32_t index1, int32_t index2, double Weight, int32_t edgeType) = 0;
    /// Builds the adjacency lists and, up to 64 nodes, the route table. Route questions need a
    /// Compile after every change of nodes or edges and raise Error (kind State) without one.
    /// Refuses (kind State) edge weights so large that a route could sum past the largest double.
    virtual void Compile() = 0;

    /// Route from A to B. Each GetPath member answers synchronously, with the result in place
    /// on return and no event, or with AsyncMode on the worker thread: it returns at once and
    /// the run ends with OnSolutionIsReady. Runs through 2 or more via nodes report progress
    /// 0 ... 100, at most one report every 500 ms except 0.
    virtual void GetPath1(int32_t A, int32_t B, bool AsyncMode) = 0;
    /// Route from A to B through every listed node, in the order the engine finds best.
    /// Repeated entries and entries equal to A or B are ignored.
    virtual void GetPath2(int32_t A, int32_t B, std::span<const int32_t> indexes,
                          bool AsyncMode) = 0;
    /// Closed tour from A through every other node.
    virtual void GetPath3(int32_t A, bool AsyncMode) = 0;
    /// Closed tour from A through the listed nodes.
    virtual void GetPath4(int32_t A, std::span<const int32_t> indexes, bool AsyncMode) = 0;
    /// Whether every listed node can be reached from the first; true for fewer than 2 entries.
    virtual bool InOneComponent(std::span<const int32_t> indexes) = 0;
    /// The route of the last GetPath1 ... GetPath4: node indexes and total weight; an empty
    /// path with weight 0 when there is none. Raises Error (kind State) while a run is in progress.
    virtual Solution GetSolution() const = 0;
    /// Removes every node and edge.
    virtual void Clear() = 0;
    ///@{
    /// How wide the heuristic searches routes through 11 or more via nodes: a higher level
    /// tries more candidates and takes more time. Any value is kept.
    virtual int32_t heuristicLevel() const = 0;
    virtual void setHeuristicLevel(int32_t v) = 0;
    ///@}
    /// Replaces nodes and edges by those of a map array, in its order, and compiles. A short
    /// or damaged array, another magic, an edge whose ends are not nodes of the map, or a
    /// weight that AddEdge would refuse raises Error (kind Format) and leaves the graph empty and
    /// uncompiled (route questions then refuse until the next load or Compile).
    virtual void SetMapArray(std::span<const uint8_t> pArray) = 0;
    /// Asks a running asynchronous search through 8 or more via nodes to stop early: up to 10
    /// via nodes the run then gives no route, beyond that the greedy route, or with
    /// improveRoutes, once the heuristic's part is done, the best route found so far. A Break
    /// while no run goes on, or before the run has begun its search, changes nothing.
    virtual void Break() = 0;
    /// Minimum spanning tree grown from node 0; empty for graphs that are too small, not
    /// compiled, not connected from node 0, or hold an edge of type 0.
    virtual SkeletonTree Skeleton() = 0;
    /// Whether every node can be reached from node 0; false when not compiled.
    virtual bool connectivity() = 0;
    /// The number of edges added since the last Clear, nodeCount put or SetMapArray.
    virtual int32_t edgeCount() const = 0;
    /// The type of edge `index` as added (0 ... 255). Raises Error (kind Argument) for an index
    /// that is not an edge.
    virtual int32_t GetEdgeType(int32_t index) const = 0;
    /// The weight of edge `index` as added. Raises Error (kind Argument) for an index that is not
    /// an edge.
    virtual double GetEdgeWeight(int32_t index) const = 0;
    ///@{
    /// Off by default: routes through many via nodes are the heuristic's. On: GetPath2 ... GetPath4
    /// through 11 to 16 via nodes find the order of least weight exactly, and through more
    /// improve the heuristic's route by local search, at the price of more time (see README).
    /// Either way the answer is never heavier than the heuristic's; a Break gives the best route
    /// found so far.
    virtual bool improveRoutes() const = 0;
    virtual void setImproveRoutes(bool on) = 0;
    ///@}

    // Route analysis. Weights here are those of the lightest routes, also where a direct edge
    // is heavier than a detour (GetPath1 takes a direct edge as it is).

    /// The `count` lightest simple routes from A to B (no node twice), lightest first; routes
    /// of equal weight in the order of their node lists (the lower node index at the first
    /// place where they differ comes first). Routes are node lists: parallel edges give one
    /// route, over the lightest of them. `distinct` (0 < distinct <= 1; 1 keeps every route)
    /// keeps a route only when the weight of the steps it shares with each route kept before it
    /// (the same two nodes in the same direction) is at most `distinct` of its own weight;
    /// routes are then looked at in order, at most 100 x count of them. count is 1 ... 1000.
    /// Runs as GetPath1 does: synchronously, or on the worker with progress 0 ... 100 and
    /// OnSolutionIsReady, where a Break keeps the routes found so far. A to itself is the one
    /// route [A] of weight 0. The answer is read with alternativeCount and GetAlternative.
    virtual void GetAlternatives(int32_t A, int32_t B, int32_t count, double distinct,
                                 bool AsyncMode) = 0;
    /// The number of routes the last GetAlternatives run found.
    virtual int32_t alternativeCount() const = 0;
    /// Route `index` (0 ... alternativeCount - 1) of the last GetAlternatives run.
    virtual Solution GetAlternative(int32_t index) const = 0;
    /// Every node whose lightest route from A weighs at most `within` (0 or more, +infinity for
    /// every node A reaches), and the edges that lead out of them part of the way.
    virtual ReachArea GetReach(int32_t A, double within) = 0;
    /// Lightest route weights from every source to every target: one search per source, ended
    /// once every target is settled, sources shared out among the processor's cores (the
    /// answer is the same as on one). Lists hold distinct nodes, at most 16,777,216 weights in
    /// all (sources x targets). Runs as GetPath1 does, with progress by sources finished; a
    /// Break leaves the unfinished rows NaN and the answer marked Interrupted. Read with
    /// GetWeightMatrix.
    virtual void GetMatrix(std::span<const int32_t> sources, std::span<const int32_t> targets,
                           bool AsyncMode) = 0;
    /// The weights of the last GetMatrix run.
    virtual WeightMatrix GetWeightMatrix() const = 0;
    /// Places the nodes in map coordinates, one x and one y per node, each finite and within
    /// +-1e15; empty lists remove the places. Needs a Compile before Nearest, which builds the
    /// grid index; setting nodeCount, Clear and SetMapArray replace the places (SetMapArray
    /// with the map's node positions).
    virtual void SetNodePositions(std::span<const double> x, std::span<const double> y) = 0;
    /// The node nearest the point (X, Y) (finite, within +-1e15); ties go to the lowest node
    /// index. Refused (kind State) when the nodes have no places.
    virtual int32_t Nearest(double X, double Y) = 0;

    /// Connects a sink for the events; returns its cookie (1, 2, ..., the first free place).
    /// The caller keeps the sink and disconnects it before destroying it. Every event goes to
    /// every connected sink in cookie order; a sink connected twice receives it twice; a sink
    /// that throws does not keep it from the others.
    virtual int32_t Advise(_ITrovikEvents* sink) = 0;
    /// Disconnects the sink of `cookie`. Raises Error (kind Argument) for a cookie that names no
    /// connected sink.
    virtual void Unadvise(int32_t cookie) = 0;

    /// Notifications of asynchronous runs wait in the engine, in posting order, until the host
    /// delivers them. ProcessEvents delivers every pending one and returns how many it
    /// delivered; WaitForEvents first waits until one is pending or timeoutMs has passed.
    virtual int32_t ProcessEvents() = 0;
    /// Waits until a notification is pending or `timeoutMs` has passed, then delivers every
    /// pending one; returns how many it delivered. Raises Error (kind Argument) for a negative
    /// timeoutMs.
    virtual int32_t WaitForEvents(int32_t timeoutMs) = 0;
    /// A function that schedules a callable on the host's own thread (its event loop), in the
    /// order given, and does not throw. Once installed, every notification is handed to it as
    /// a callable that delivers it, and does nothing if the engine has been destroyed by then.
    /// An empty poster returns delivery to ProcessEvents and WaitForEvents.
    using EventPoster = std::function<void(std::function<void()>)>;
    /// Installs `poster` (see EventPoster); an empty one returns delivery to ProcessEvents
    /// and WaitForEvents.
    virtual void SetEventPoster(EventPoster poster) = 0;

    /// Late-bound call of the member with dispatch identifier `dispid` (TrovikDispId); reaches
    /// the same implementation as the direct call. Arguments come in the member's parameter
    /// order, an int32 also where a double is expected; the result holds the member's
    /// outputs in order (GetSolution: Path, Weight). Raises DispatchError for a call that
    /// does not fit, and whatever the member raises.
    virtual std::vector<Variant> Invoke(int32_t dispid, InvokeKind kind,
                                        std::span<const Variant> args) = 0;
};

TROVIK_API std::unique_ptr<ITrovik> CreateTrovik();

}  // namespace trovik

/// Creation by name for hosts that load the library at run time (dlopen, then dlsym of
/// "TrovikCreateObject"): a new engine for "OVTrovikPath.Trovik.1" or "OVTrovikPath.Trovik",
/// null for any other name or when the engine cannot be created. The caller owns the engine
/// and destroys it with delete.
extern "C" TROVIK_API trovik::ITrovik* TrovikCreateObject(const char* progId) noexcept;
using TrovikCreateObjectFunction = trovik::ITrovik* (*)(const char* progId) noexcept;
