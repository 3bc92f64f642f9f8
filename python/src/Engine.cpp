#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Binding.h"
#include "Map.h"
#include "trovik/ITrovik.h"
#include "trovik/graphio/ExactNumber.h"
#include "trovik/graphio/GraphSource.h"

namespace trovik::python {
namespace {

// How long a waiting run sleeps between looks at Ctrl-C and the progress reports.
constexpr int32_t kPollMs = 50;

// Receives one run's events on the thread that waits for it, without the GIL: it only notes
// them. Connected for its lifetime, so also when the run is refused.
class RunSink final : public _ITrovikEvents {
public:
    explicit RunSink(ITrovik& engine) : engine_(engine), cookie_(engine.Advise(this)) {}
    ~RunSink() override { engine_.Unadvise(cookie_); }
    RunSink(const RunSink&) = delete;
    RunSink& operator=(const RunSink&) = delete;

    void OnSolutionIsReady() override { ready = true; }
    void OnProgress(int32_t percent) override { progress.push_back(percent); }

    bool ready = false;
    std::vector<int32_t> progress;  // reports not yet handed to the callback

private:
    ITrovik& engine_;
    int32_t cookie_;
};

SolutionObject SolutionAnswer(const Solution& solution, bool interrupted) {
    py::list path(solution.Path.size());
    for (size_t i = 0; i < solution.Path.size(); ++i) {
        PyList_SET_ITEM(path.ptr(), static_cast<Py_ssize_t>(i), PyLong_FromLong(solution.Path[i]));
    }
    return MakeTuple(interrupted ? Types().InterruptedSolution : Types().Solution,
                     py::make_tuple(std::move(path), solution.Weight));
}

// A numpy array of float64 with +inf where no route exists when numpy can be imported, else a
// list of rows with None there.
py::object MatrixAnswer(const WeightMatrix& m) {
    const auto rows = static_cast<size_t>(m.Rows);
    const auto columns = static_cast<size_t>(m.Columns);
    try {
        py::module_::import("numpy");
    } catch (const py::error_already_set& e) {
        if (!e.matches(PyExc_ImportError)) {
            throw;
        }
        py::list answer(rows);
        for (size_t r = 0; r < rows; ++r) {
            py::list row(columns);
            for (size_t c = 0; c < columns; ++c) {
                const double w = m.Weights[r * columns + c];
                row[c] = std::isfinite(w) ? py::object(py::float_(w)) : py::none();
            }
            answer[r] = std::move(row);
        }
        return answer;
    }
    py::array_t<double> array({rows, columns});
    if (!m.Weights.empty()) {
        std::memcpy(array.mutable_data(), m.Weights.data(), m.Weights.size() * sizeof(double));
    }
    return array;
}

ReachObject ReachAnswer(const ReachArea& area) {
    py::list partial;
    for (const PartialEdge& e : area.PartialEdges) {
        partial.append(MakeTuple(Types().PartialEdge, py::make_tuple(e.Edge, e.From, e.Fraction)));
    }
    return MakeTuple(Types().Reach, py::make_tuple(area.Nodes, area.Weights, std::move(partial)));
}

// Where the nodes of a graph placed on the earth lie, and the index that finds the node nearest a
// place along the great circle, as trovik snaps places.
class EarthPlaces {
public:
    explicit EarthPlaces(std::vector<graphio::GeoPoint> points)
        : points_(std::move(points)), index_(points_) {}
    EarthPlaces(const EarthPlaces&) = delete;
    EarthPlaces& operator=(const EarthPlaces&) = delete;

    int32_t Nearest(double lat, double lon) const {
        const std::string argument = graphio::ExactNumber(lat) + "," + graphio::ExactNumber(lon);
        return graphio::SnapPlace(index_, {lat, lon}, argument, "the graph").node;
    }

private:
    std::vector<graphio::GeoPoint> points_;
    graphio::NearestNode index_;  // over points_
};

// The places a graph brings (its "places", one (latitude, longitude) per node), checked; none
// for a graph without them.
std::unique_ptr<EarthPlaces> PlacesOf(const py::handle& source, int32_t nodeCount) {
    if (!py::hasattr(source, "places")) {
        return nullptr;
    }
    const auto places = source.attr("places").cast<std::vector<std::pair<double, double>>>();
    if (places.empty()) {
        return nullptr;
    }
    if (places.size() != static_cast<size_t>(nodeCount)) {
        throw Error(ErrorKind::Argument, "load: " + std::to_string(places.size()) + " places for " +
                                             std::to_string(nodeCount) +
                                             " nodes; give one per node, or none");
    }
    std::vector<graphio::GeoPoint> points;
    points.reserve(places.size());
    for (const auto& [lat, lon] : places) {
        if (!(lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180)) {
            throw Error(ErrorKind::Argument,
                        "load: the place of node " + std::to_string(points.size()) +
                            " is not a latitude -90 ... 90 and a longitude -180 ... 180");
        }
        points.push_back({lat, lon});
    }
    return std::make_unique<EarthPlaces>(std::move(points));
}

// One engine for Python. Calls that run with the GIL released mark the engine busy; until they
// end, every other call from another Python thread is refused, except break_.
class Engine {
public:
    Engine() : engine_(CreateTrovik()) {}

    // The engine, for a member that may run now; raises trovik.Error during a run.
    ITrovik& Idle(const char* member) {
        if (busy_) {
            throw Error(ErrorKind::State, std::string(member) + ": a run is in progress");
        }
        return *engine_;
    }

    // Calls work(engine) with the GIL released, for members that may take long on large
    // graphs; work touches no Python object.
    template <typename Work>
    auto Unlocked(const char* member, Work&& work) {
        ITrovik& engine = Idle(member);
        const BusyScope busy(busy_);
        const py::gil_scoped_release unlocked;
        return work(engine);
    }

    SolutionObject Route(int32_t a, int32_t b) {
        const Solution solution = Unlocked("route", [&](ITrovik& engine) {
            engine.GetPath1(a, b, false);
            return engine.GetSolution();
        });
        return SolutionAnswer(solution, false);
    }

    SolutionObject RouteThrough(int32_t a, int32_t b, const std::vector<int32_t>& via,
                                const ProgressCallback& progress) {
        return RunLong("route_through", progress,
                       [&](ITrovik& engine) { engine.GetPath2(a, b, via, true); });
    }

    SolutionObject Tour(int32_t a, const ProgressCallback& progress) {
        return RunLong("tour", progress, [&](ITrovik& engine) { engine.GetPath3(a, true); });
    }

    SolutionObject TourThrough(int32_t a, const std::vector<int32_t>& via,
                               const ProgressCallback& progress) {
        return RunLong("tour_through", progress,
                       [&](ITrovik& engine) { engine.GetPath4(a, via, true); });
    }

    py::list Alternatives(int32_t a, int32_t b, int32_t count, double distinct,
                          const ProgressCallback& progress) {
        WorkerRun run = RunOnWorker("alternatives", progress, [&](ITrovik& engine) {
            engine.GetAlternatives(a, b, count, distinct, true);
        });
        std::vector<Solution> routes;
        for (int32_t i = 0; i < engine_->alternativeCount(); ++i) {
            routes.push_back(engine_->GetAlternative(i));
        }
        RaiseUnlessKept(run, !routes.empty());
        py::list answer;
        for (const Solution& route : routes) {
            answer.append(SolutionAnswer(route, run.interrupted));
        }
        return answer;
    }

    py::object Matrix(const std::vector<int32_t>& sources, const std::vector<int32_t>& targets,
                      const ProgressCallback& progress) {
        WorkerRun run = RunOnWorker(
            "matrix", progress, [&](ITrovik& engine) { engine.GetMatrix(sources, targets, true); });
        if (run.breaking) {
            throw std::move(*run.breaking);  // a matrix with rows missing is no answer
        }
        const WeightMatrix m = engine_->GetWeightMatrix();
        if (m.Interrupted) {
            throw Error(ErrorKind::State, "matrix: broken off before every row was done");
        }
        return MatrixAnswer(m);
    }

    // May come from any thread, also during a run on another one.
    void Break() {
        if (busy_) {
            breakRequested_ = true;
        }
        engine_->Break();
    }

    // A Map goes in as its map array; anything else with node_count and edges edge by edge.
    // A graph the engine refuses leaves it empty and uncompiled, as a refused map array does.
    void Load(const EngineSource& source) {
        Idle("load");
        if (py::isinstance<Map>(source)) {
            const std::vector<uint8_t> array =
                source.cast<const Map&>().ToArray(mapdata::Packing::Stored);
            ForgetEarthPlaces();
            Unlocked("load", [&](ITrovik& engine) { engine.SetMapArray(array); });
            return;
        }
        const auto nodeCount = source.attr("node_count").cast<int32_t>();
        using EdgeFields = std::tuple<int32_t, int32_t, double, int32_t>;
        const auto edges = source.attr("edges").cast<std::vector<EdgeFields>>();
        std::unique_ptr<EarthPlaces> places = PlacesOf(source, nodeCount);
        // A graph read from a file that places its nodes brings their places for nearest.
        std::vector<double> x, y;
        if (py::hasattr(source, "positions")) {
            for (const auto& [px, py] :
                 source.attr("positions").cast<std::vector<std::pair<double, double>>>()) {
                x.push_back(px);
                y.push_back(py);
            }
        }
        ForgetEarthPlaces();
        Unlocked("load", [&](ITrovik& engine) { LoadEdges(engine, nodeCount, edges, x, y); });
        earthPlaces_ = std::move(places);
    }

    ITrovik& engine() { return *engine_; }

    // A change of the nodes leaves them without places on the earth.
    void ForgetEarthPlaces() { earthPlaces_.reset(); }

    int32_t Nearest(double x, double y) {
        try {
            return Unlocked("nearest", [&](ITrovik& t) { return t.Nearest(x, y); });
        } catch (const Error& e) {
            if (!earthPlaces_) {
                throw;
            }
            throw Error(e.kind(), std::string(e.what()) +
                                      "; the nodes lie on the earth: nearest(lat=..., lon=...)");
        }
    }

    int32_t NearestPlace(double lat, double lon) {
        Idle("nearest");
        if (!earthPlaces_) {
            throw Error(ErrorKind::State,
                        "nearest: the nodes have no places on the earth; load a Graph that "
                        "read_graph read from an OpenStreetMap extract or a DIMACS graph with "
                        "coordinates");
        }
        return earthPlaces_->Nearest(lat, lon);
    }

private:
    template <typename Edges>
    static void LoadEdges(ITrovik& engine, int32_t nodeCount, const Edges& edges,
                          const std::vector<double>& x, const std::vector<double>& y) {
        try {
            engine.setNodeCount(nodeCount);
            engine.SetNodePositions(x, y);
            for (const auto& [index1, index2, weight, type] : edges) {
                engine.AddEdge(index1, index2, weight, type);
            }
            engine.Compile();
        } catch (const Error&) {
            engine.Clear();
            throw;
        }
    }

    class BusyScope {
    public:
        explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
        ~BusyScope() { busy_ = false; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        bool& busy_;
    };

    // How a run on the worker ended: the exception that broke it off (Ctrl-C, or one from a
    // signal handler or the progress callback), and whether a Break reached the engine.
    struct WorkerRun {
        std::optional<py::error_already_set> breaking;
        bool interrupted = false;
    };

    // Starts a run on the engine's worker and waits for its end with the GIL released. Ctrl-C
    // (or any exception from a signal handler or the progress callback) breaks the run off; the
    // run is always waited for, so the engine is idle again when this returns or raises.
    WorkerRun RunOnWorker(const char* member, const ProgressCallback& progress,
                          const std::function<void(ITrovik&)>& ask) {
        ITrovik& engine = Idle(member);
        if (!progress.is_none() && !PyCallable_Check(progress.ptr())) {
            throw py::type_error(std::string(member) + ": progress must be callable");
        }
        RunSink sink(engine);
        breakRequested_ = false;
        ask(engine);
        WorkerRun run;
        {
            const BusyScope busy(busy_);
            while (!sink.ready) {
                WaitAWhile(engine);
                if (!run.breaking) {
                    run.breaking = ReportProgress(sink, progress);
                }
                if (!run.breaking && PyErr_CheckSignals() != 0) {
                    run.breaking.emplace();
                }
                if (run.breaking) {
                    breakRequested_ = true;
                }
            }
        }
        run.interrupted = breakRequested_;
        return run;
    }

    // Ctrl-C keeps what was found so far; with nothing found, and for any other exception, the
    // exception goes on.
    static void RaiseUnlessKept(WorkerRun& run, bool found) {
        if (run.breaking && (!run.breaking->matches(PyExc_KeyboardInterrupt) || !found)) {
            throw std::move(*run.breaking);
        }
    }

    SolutionObject RunLong(const char* member, const ProgressCallback& progress,
                           const std::function<void(ITrovik&)>& ask) {
        WorkerRun run = RunOnWorker(member, progress, ask);
        const Solution solution = engine_->GetSolution();
        RaiseUnlessKept(run, !solution.Path.empty());
        return SolutionAnswer(solution, run.interrupted);
    }

    void WaitAWhile(ITrovik& engine) {
        const py::gil_scoped_release unlocked;
        if (breakRequested_) {
            // Repeated until the run ends: a Break before the search has begun is dropped.
            engine.Break();
        }
        engine.WaitForEvents(kPollMs);
    }

    // Hands the noted reports to the callback; an exception from it ends the reporting.
    static std::optional<py::error_already_set> ReportProgress(RunSink& sink,
                                                               const py::object& progress) {
        std::vector<int32_t> reports = std::move(sink.progress);
        sink.progress.clear();
        if (progress.is_none()) {
            return std::nullopt;
        }
        for (const int32_t percent : reports) {
            try {
                progress(percent);
            } catch (py::error_already_set& e) {
                return std::move(e);
            }
        }
        return std::nullopt;
    }

    std::unique_ptr<ITrovik> engine_;
    // The places of the nodes on the earth, from the graph last loaded; none after any change
    // of the nodes. Read and written with the GIL held.
    std::unique_ptr<EarthPlaces> earthPlaces_;
    bool busy_ = false;  // read and written with the GIL held
    // Set by break_ from any thread and by a breaking exception; read by the waiting thread.
    std::atomic<bool> breakRequested_ = false;
};

// The engine's own time for route questions, for the binding's benchmark: the same calls as
// Engine.route makes, from C++.
double TimeRoutes(Engine& engine, const std::vector<std::pair<int32_t, int32_t>>& questions) {
    ITrovik& trovik = engine.Idle("_time_routes");
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [a, b] : questions) {
        trovik.GetPath1(a, b, false);
        const Solution solution = trovik.GetSolution();
        static_cast<void>(solution);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void RegisterEngine(py::module_& m) {
    using namespace pybind11::literals;
    py::class_<Engine>(m, "Engine", R"(The path engine: a graph store with route, tour, connectivity
and skeleton questions.

Nodes are numbered 0 ... node_count - 1; edges by their order of addition. Route questions
need compile() after every change of nodes or edges. Refusals raise trovik.Error with the
engine's message and change nothing.)")
        .def(py::init([](const std::optional<EngineSource>& source) {
                 auto engine = std::make_unique<Engine>();
                 if (source) {
                     engine->Load(*source);
                 }
                 return engine;
             }),
             "source"_a = py::none(),
             "A new engine, empty or holding a Map or a Graph (see load), compiled.")
        .def_property(
            "node_count", [](Engine& e) { return e.Idle("node_count").nodeCount(); },
            [](Engine& e, int32_t n) {
                e.Idle("node_count").setNodeCount(n);
                e.ForgetEarthPlaces();
            },
            "Number of nodes. Setting it removes every node and edge first.")
        .def_property_readonly(
            "edge_count", [](Engine& e) { return e.Idle("edge_count").edgeCount(); },
            "Number of edges.")
        .def(
            "add_edge",
            [](Engine& e, int32_t node1, int32_t node2, double weight, int32_t type) {
                e.Idle("add_edge").AddEdge(node1, node2, weight, type);
            },
            "node1"_a, "node2"_a, "weight"_a, "type"_a = 1,
            "Appends an edge: type 1 is two-way, any other value one-way from node1 to node2. "
            "The weight is finite and not negative.")
        .def(
            "compile", [](Engine& e) { e.Unlocked("compile", [](ITrovik& t) { t.Compile(); }); },
            "Makes the nodes and edges ready for route questions.")
        .def(
            "clear",
            [](Engine& e) {
                e.Idle("clear").Clear();
                e.ForgetEarthPlaces();
            },
            "Removes every node and edge.")
        .def("load", &Engine::Load, "source"_a,
             "Replaces nodes and edges by those of a Map or a Graph (from read_graph), in their "
             "order, and compiles; a Graph brings its positions and places for nearest. A graph "
             "the engine refuses leaves it empty.")
        .def(
            "set_map_array",
            [](Engine& e, const py::object& data) {
                const ByteBuffer buffer(data);
                e.ForgetEarthPlaces();
                e.Unlocked("set_map_array", [&](ITrovik& t) { t.SetMapArray(buffer.bytes()); });
            },
            "data"_a,
            "Replaces nodes and edges by those of a map array (bytes) and compiles. A damaged "
            "array raises trovik.Error and leaves the engine empty.")
        .def("route", &Engine::Route, "a"_a, "b"_a,
             "The lightest route from a to b; an empty path with weight 0 when there is none.")
        .def("route_through", &Engine::RouteThrough, "a"_a, "b"_a, "via"_a, py::kw_only(),
             "progress"_a = py::none(),
             R"(A route from a to b through every node of via, in the best order found.

Runs on the engine's worker with the GIL released; progress(percent) is called on this thread.
Ctrl-C stops the search: the answer is then the route found so far, an InterruptedSolution,
or KeyboardInterrupt goes on when there is none.)")
        .def("tour", &Engine::Tour, "a"_a, py::kw_only(), "progress"_a = py::none(),
             "A closed tour from a through every other node and back; runs as route_through "
             "does.")
        .def("tour_through", &Engine::TourThrough, "a"_a, "via"_a, py::kw_only(),
             "progress"_a = py::none(),
             "A closed tour from a through every node of via and back; runs as route_through "
             "does.")
        .def("break_", &Engine::Break,
             "Asks a running tour or route_through (8 or more via nodes) to stop early; may be "
             "called from any thread. The run then answers an InterruptedSolution.")
        .def_property_readonly(
            "solution",
            [](Engine& e) { return SolutionAnswer(e.Idle("solution").GetSolution(), false); },
            "The route of the last question.")
        .def(
            "in_one_component",
            [](Engine& e, const std::vector<int32_t>& nodes) {
                return e.Unlocked("in_one_component",
                                  [&](ITrovik& t) { return t.InOneComponent(nodes); });
            },
            "nodes"_a, "Whether every listed node can be reached from the first.")
        .def_property_readonly(
            "connectivity",
            [](Engine& e) {
                return e.Unlocked("connectivity", [](ITrovik& t) { return t.connectivity(); });
            },
            "Whether every node can be reached from node 0; False when not compiled.")
        .def(
            "skeleton",
            [](Engine& e) -> SkeletonObject {
                const SkeletonTree tree =
                    e.Unlocked("skeleton", [](ITrovik& t) { return t.Skeleton(); });
                return MakeTuple(Types().Skeleton, py::make_tuple(tree.Skeleton, tree.Weight));
            },
            "The minimum spanning tree grown from node 0, as edge indexes in the order it grew, "
            "and its weight; empty when the graph is too small, not compiled, not connected "
            "from node 0, or has a one-way edge.")
        .def_property(
            "heuristic_level", [](Engine& e) { return e.Idle("heuristic_level").heuristicLevel(); },
            [](Engine& e, int32_t level) { e.Idle("heuristic_level").setHeuristicLevel(level); },
            "Search effort for routes through 11 or more via nodes; higher searches wider.")
        .def_property(
            "improve_routes", [](Engine& e) { return e.Idle("improve_routes").improveRoutes(); },
            [](Engine& e, bool on) { e.Idle("improve_routes").setImproveRoutes(on); },
            "Routes through 11 or more via nodes in a better order: the lightest order up to 16 "
            "via nodes, local search beyond; never heavier than without it. Off by default.")
        .def("alternatives", &Engine::Alternatives, "a"_a, "b"_a, "count"_a = 3, py::kw_only(),
             "distinct"_a = 1.0, "progress"_a = py::none(),
             R"(The count lightest routes from a to b that pass no node twice, lightest first.

Routes of equal weight come in the order of their node lists. distinct (0 < distinct <= 1)
keeps a route only when the steps it shares with each route kept before weigh at most that
part of its weight; routes are then looked at in order, at most 100 x count of them. count is
1 ... 1000. Weights are those of the lightest routes, also where route() takes a heavier direct
edge. Runs as route_through does: Ctrl-C answers the routes found so far, each an
InterruptedSolution, or KeyboardInterrupt goes on when there is none.)")
        .def(
            "reach",
            [](Engine& e, int32_t a, double within) {
                return ReachAnswer(
                    e.Unlocked("reach", [&](ITrovik& t) { return t.GetReach(a, within); }));
            },
            "a"_a, "within"_a,
            "Every node whose lightest route from a weighs at most within (0 or more, or inf), "
            "by weight and then index, with those weights, and the edges that lead out of them "
            "part of the way.")
        .def("matrix", &Engine::Matrix, "sources"_a, "targets"_a, py::kw_only(),
             "progress"_a = py::none(),
             R"(Lightest route weights from each source to each target: one search per source,
the sources shared out among the processor's cores. Lists hold distinct nodes, at most
16,777,216 weights in all. The answer is a numpy array (rows are sources, inf where no route
exists) when numpy can be imported, else a list of rows with None there. Runs on the engine's
worker as route_through does; Ctrl-C raises KeyboardInterrupt.)")
        .def(
            "set_node_positions",
            [](Engine& e, const std::vector<std::pair<double, double>>& places) {
                std::vector<double> x, y;
                for (const auto& [px, py] : places) {
                    x.push_back(px);
                    y.push_back(py);
                }
                e.Idle("set_node_positions").SetNodePositions(x, y);
            },
            "places"_a,
            "Places the nodes at (x, y) in map coordinates, one pair per node (or none to remove "
            "them); compile() then files them for nearest. Maps and graph files that place their "
            "nodes bring their places with them.")
        .def("nearest", &Engine::Nearest, "x"_a, "y"_a,
             "The node nearest the point (x, y); ties go to the lowest node index.")
        .def("nearest", &Engine::NearestPlace, py::kw_only(), "lat"_a, "lon"_a,
             "The node nearest the place at latitude lat and longitude lon in degrees, along "
             "the great circle (ties to the lowest node index), for a graph placed on the "
             "earth: one that read_graph read from an OpenStreetMap extract or a DIMACS graph "
             "with coordinates. A place more than a kilometre outside the box of the nodes is "
             "refused.")
        .def(
            "edge_type",
            [](Engine& e, int32_t index) { return e.Idle("edge_type").GetEdgeType(index); },
            "index"_a, "The stored type byte of an edge, 0 ... 255.")
        .def(
            "edge_weight",
            [](Engine& e, int32_t index) { return e.Idle("edge_weight").GetEdgeWeight(index); },
            "index"_a, "The weight of an edge.");

    m.def("_time_routes", &TimeRoutes, "engine"_a, "questions"_a,
          "Seconds the engine alone takes for the (a, b) route questions; for the benchmark.");
}

}  // namespace trovik::python
