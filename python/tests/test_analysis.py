"""Alternatives, reach, weight matrices and the nearest node from Python: the answers' types,
the same weights as a plain Dijkstra, refusals as ValueError, numpy or lists, and Ctrl-C."""

import heapq
import math
import signal
import sys
import threading
from typing import NamedTuple

import pytest

import trovik

INF = math.inf


class Edges(NamedTuple):
    node_count: int
    edges: list[tuple[int, int, float, int]]


# Two ways from 0 to 3, the lighter through 1; node 4 is reached from 3 only, one way.
SMALL = Edges(5, [(0, 1, 1.5, 1), (1, 3, 2.0, 1), (0, 2, 1.0, 1), (2, 3, 4.0, 1), (3, 4, 0.1, 0)])


def dijkstra(graph: Edges, source: int) -> list[float]:
    steps: dict[int, list[tuple[int, float]]] = {v: [] for v in range(graph.node_count)}
    for a, b, w, kind in graph.edges:
        steps[a].append((b, w))
        if kind == 1:
            steps[b].append((a, w))
    weights = [INF] * graph.node_count
    weights[source] = 0.0
    queue = [(0.0, source)]
    while queue:
        d, u = heapq.heappop(queue)
        if d == weights[u]:
            for v, w in steps[u]:
                if d + w < weights[v]:
                    weights[v] = d + w
                    heapq.heappush(queue, (d + w, v))
    return weights


def test_alternatives_are_solutions_lightest_first(metro):
    engine = trovik.Engine(metro)
    routes = engine.alternatives(0, 29)
    assert [type(r) for r in routes] == [trovik.Solution] * 3
    assert routes[0] == engine.route(0, 29)
    assert [r.weight for r in routes] == sorted(r.weight for r in routes)
    assert len({tuple(r.path) for r in routes}) == 3
    assert all(r.path[0] == 0 and r.path[-1] == 29 and len(set(r.path)) == len(r.path)
               for r in routes)
    distinct = engine.alternatives(0, 29, 3, distinct=0.5)
    assert distinct[0] == routes[0] and len(distinct) <= 3
    assert trovik.Engine(SMALL).alternatives(4, 0) == []


def test_reach_matches_plain_dijkstra():
    engine = trovik.Engine(SMALL)
    weights = dijkstra(SMALL, 0)
    for within in (0.0, 1.5, 3.0, INF):
        area = engine.reach(0, within)
        inside = sorted((w, v) for v, w in enumerate(weights) if w <= within)
        assert isinstance(area, trovik.Reach)
        assert (area.nodes, area.weights) == ([v for _, v in inside], [w for w, _ in inside])
    assert engine.reach(0, 3.0).partial_edges == [trovik.PartialEdge(3, 2, 0.5),
                                                  trovik.PartialEdge(1, 1, 0.75)]


def test_matrix_is_a_numpy_array_when_numpy_is_there():
    numpy = pytest.importorskip("numpy")
    engine = trovik.Engine(SMALL)
    matrix = engine.matrix([4, 0, 2], [0, 1, 2, 3, 4])
    assert isinstance(matrix, numpy.ndarray) and matrix.dtype == numpy.float64
    assert matrix.shape == (3, 5)
    assert matrix.tolist() == [dijkstra(SMALL, s) for s in (4, 0, 2)]
    assert engine.matrix([], [1]).shape == (0, 1)


def test_matrix_is_lists_with_none_without_numpy(monkeypatch):
    monkeypatch.setitem(sys.modules, "numpy", None)  # import numpy now fails
    matrix = trovik.Engine(SMALL).matrix([4, 0], [3, 4])
    assert matrix == [[None, 0.0], [3.5, 3.6]]


def test_nearest_reads_the_places_of_maps_and_graph_files(metro, testdata):
    assert trovik.Engine(metro).nearest(400, 300) == 3
    berlin = trovik.Engine(trovik.read_graph(testdata / "berlin52.tsp"))
    assert berlin.nearest(-20, 0) == 1  # the file's node 2, at (25, 185)
    engine = trovik.Engine(SMALL)
    engine.set_node_positions([(0, 0), (10, 0), (0, 10), (10, 10), (5, 5)])
    engine.compile()
    assert [engine.nearest(x, y) for x, y in [(1, 1), (9, 9), (5, 5), (5, 0)]] == [0, 3, 4, 0]


@pytest.mark.parametrize("call, message", [
    (lambda e: e.alternatives(0, 9), "GetAlternatives: B = 9 is not a node index"),
    (lambda e: e.alternatives(0, 3, 0), "count = 0 is not a number of routes"),
    (lambda e: e.alternatives(0, 3, 10**6), "count = 1000000 is not a number of routes"),
    (lambda e: e.alternatives(0, 3, distinct=0.0), "distinct = 0 is not a share"),
    (lambda e: e.reach(0, -1.0), "within = -1 is not a weight of 0 or more"),
    (lambda e: e.reach(0, math.nan), "within = nan is not a weight of 0 or more"),
    (lambda e: e.reach(7, 1.0), "GetReach: A = 7 is not a node index"),
    (lambda e: e.matrix([0, 1, 0], [2]), r"sources\[2\] = 0 is not a new node"),
    (lambda e: e.matrix([0], [5]), r"targets\[0\] = 5 is not a node index"),
    (lambda e: e.nearest(0, 0), "Nearest: the nodes have no places"),
    (lambda e: e.set_node_positions([(0, 0)]), "give one of each per node"),
])
def test_bad_input_raises_value_error(call, message):
    with pytest.raises(ValueError, match=message):
        call(trovik.Engine(SMALL))


def test_a_matrix_over_the_limit_is_refused():
    engine = trovik.Engine(Edges(5000, []))
    with pytest.raises(trovik.Error, match="25000000 weights, more than the 16777216"):
        engine.matrix(range(5000), range(5000))


def press_ctrl_c_once(started: threading.Event) -> threading.Thread:
    def press():
        started.wait()
        signal.pthread_kill(threading.main_thread().ident, signal.SIGINT)

    helper = threading.Thread(target=press)
    helper.start()
    return helper


def test_ctrl_c_keeps_the_alternatives_found_so_far(testdata):
    engine = trovik.Engine(trovik.read_graph(testdata / "berlin52.tsp"))
    started = threading.Event()
    helper = press_ctrl_c_once(started)
    # Routes that must differ by 99 % are rare on a complete graph: the search looks long.
    routes = engine.alternatives(0, 1, 1000, distinct=0.01, progress=lambda pct: started.set())
    helper.join()
    assert routes and all(isinstance(r, trovik.InterruptedSolution) for r in routes)
    assert routes[0].path == [0, 1]
    assert engine.alternatives(0, 1, 1) == [([0, 1], 666.0)]  # idle again


def test_ctrl_c_stops_a_matrix():
    side = 200
    edges = [(v, v + 1, 1.0, 1) for v in range(side * side) if (v + 1) % side]
    edges += [(v, v + side, 1.0, 1) for v in range(side * (side - 1))]
    engine = trovik.Engine(Edges(side * side, edges))
    started = threading.Event()
    helper = press_ctrl_c_once(started)
    with pytest.raises(KeyboardInterrupt):
        engine.matrix(range(side * side), [side * side - 1], progress=lambda pct: started.set())
    helper.join()
    assert engine.matrix([0], [side * side - 1]).tolist() == [[2.0 * (side - 1)]]
