import math

import pytest

import trovik


def edge_weight_between(engine_map: trovik.Map, a: int, b: int) -> float:
    """The lightest edge that may be travelled from a to b."""
    return min(e.weight for e in engine_map.edges
               if (e.node1, e.node2) == (a, b) or (e.type == 1 and (e.node2, e.node1) == (a, b)))


def test_route_on_a_stock_map_by_names(metro):
    index = {node.name: i for i, node in enumerate(metro.nodes)}
    engine = trovik.Engine(metro)
    solution = engine.route(index["Station 1"], index["Station 30"])
    names = [metro.nodes[i].name for i in solution.path]
    assert names[0] == "Station 1" and names[-1] == "Station 30"
    assert not solution.interrupted
    steps = zip(solution.path, solution.path[1:])
    assert solution.weight == pytest.approx(sum(edge_weight_between(metro, a, b) for a, b in steps))
    path, weight = solution
    assert (path, weight) == (engine.solution.path, engine.solution.weight)


def test_tour_on_a_tsplib_file(testdata):
    graph = trovik.read_graph(testdata / "burma14.tsp")
    assert (graph.node_count, graph.first_node_number, len(graph.positions)) == (14, 1, 14)
    engine = trovik.Engine(graph)
    tour = engine.tour(0)
    assert tour.path[0] == tour.path[-1] == 0
    assert sorted(tour.path[:-1]) == list(range(14))
    weights = {frozenset((e.node1, e.node2)): e.weight for e in graph.edges}
    assert tour.weight == sum(weights[frozenset(s)] for s in zip(tour.path, tour.path[1:]))
    assert tour.weight == 3323  # the best tour known for this instance


def test_improved_routes_reach_the_best_tour_known(testdata):
    engine = trovik.Engine(trovik.read_graph(testdata / "berlin52.tsp"))
    assert not engine.improve_routes
    plain = engine.tour(0).weight
    engine.improve_routes = True
    improved = engine.tour(0).weight
    assert improved == 7542 < plain  # the best tour known for this instance


@pytest.mark.parametrize("call, message", [
    (lambda e: e.route(0, 9), "GetPath1: B = 9 is not a node index (0 ... 3)"),
    (lambda e: e.add_edge(0, 1, math.nan), "AddEdge: Weight = nan is not a finite weight of 0 or more"),
    (lambda e: e.tour_through(0, [1, 7]), "GetPath4:"),
    (lambda e: e.edge_type(4), "GetEdgeType: index = 4 is not an edge index"),
    (lambda e: e.set_map_array(b"\x35\x04\x00"), "SetMapArray: magic at offset 0: needs 4 bytes"),
])
def test_refusals_carry_the_engine_message(call, message):
    engine = trovik.Engine()
    engine.node_count = 4
    engine.add_edge(0, 1, 2.5)
    engine.compile()
    with pytest.raises(trovik.Error) as refused:
        call(engine)
    assert isinstance(refused.value, ValueError)
    assert str(refused.value).startswith(message)


def test_not_compiled_and_no_route_answers():
    engine = trovik.Engine()
    engine.node_count = 3
    engine.add_edge(0, 1, 1.0, type=0)
    with pytest.raises(trovik.Error, match="not compiled"):
        engine.route(0, 1)
    engine.compile()
    assert engine.route(1, 0) == ([], 0.0)
    assert engine.route(0, 1) == ([0, 1], 1.0)
    assert (engine.connectivity, engine.in_one_component([0, 1]), engine.in_one_component([1, 0])) \
        == (False, True, False)
    assert engine.skeleton() == ([], 0.0)  # a one-way edge has no skeleton
    assert (engine.edge_count, engine.edge_type(0), engine.edge_weight(0)) == (1, 0, 1.0)


def test_a_refused_graph_leaves_the_engine_empty():
    graph = trovik.Graph("g", 2, [trovik.Edge(0, 1, 1.0), trovik.Edge(0, 5, 1.0)], [], 0, [])
    engine = trovik.Engine(trovik.Graph("ok", 2, [trovik.Edge(0, 1, 3.0)], [], 0, []))
    with pytest.raises(trovik.Error, match="index2 = 5"):
        engine.load(graph)
    assert (engine.node_count, engine.edge_count) == (0, 0)


def test_skeleton_of_a_stock_map(metro):
    skeleton = trovik.Engine(metro).skeleton()
    assert len(skeleton.edges) == len(metro.nodes) - 1
    assert skeleton.weight == pytest.approx(sum(metro.edges[i].weight for i in skeleton.edges))


@pytest.mark.parametrize("text, message", [
    ("p sp 2 1\na 1 3 4\n", ":2: node 3 is out of range 1 ... 2"),
    ("n 2\ne 0 1 x 1\n", ":2:"),
])
def test_damaged_graph_files_are_refused_with_the_line(tmp_path, text, message):
    path = tmp_path / ("g.gr" if text.startswith("p") else "g.edges")
    path.write_text(text)
    with pytest.raises(trovik.FormatError) as refused:
        trovik.read_graph(path)
    assert str(refused.value).startswith(str(path) + message)


def test_missing_graph_file_is_an_os_error(tmp_path):
    with pytest.raises(FileNotFoundError):
        trovik.read_graph(tmp_path / "none.gr")
    # A file that cannot be read at all is an OSError too, not a damaged file.
    with pytest.raises(OSError, match="not a regular file") as refused:
        trovik.read_graph(tmp_path)
    assert not isinstance(refused.value, trovik.Error)
