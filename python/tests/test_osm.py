"""OpenStreetMap extracts read by the module as the command-line tool reads them."""
import os
import pathlib

import pytest

import trovik

MONACO = pathlib.Path(os.environ["TROVIK_TESTDATA"]) / "monaco-latest.osm.pbf"


def test_read_graph_gives_the_road_network_of_an_extract():
    graph = trovik.read_graph(MONACO)
    assert graph.node_count == 813
    assert len(graph.edges) == 1010
    assert graph.first_node_number == 0
    assert all(graph.names)
    route = trovik.Engine(graph).route(0, 400)
    assert route.path[0] == 0 and route.path[-1] == 400
    assert route.weight > 0


def test_map_load_converts_an_extract_into_a_map_of_its_streets():
    streets = trovik.Map.load(MONACO)
    assert len(streets.nodes) == 813
    assert len(streets.edges) == 1010
    assert streets.name == "monaco-latest"
    assert streets.picture is not None
    assert max(streets.width, streets.height) == 4096
    assert all(node.name for node in streets.nodes)
    graph_route = trovik.Engine(trovik.read_graph(MONACO)).route(0, 400)
    assert trovik.Engine(streets).route(0, 400) == graph_route


def test_a_damaged_extract_is_a_format_error(tmp_path):
    damaged = tmp_path / "cut.osm.pbf"
    damaged.write_bytes(MONACO.read_bytes()[:100000])
    for read in (trovik.read_graph, trovik.Map.load):
        with pytest.raises(trovik.FormatError, match="not a readable OpenStreetMap file"):
            read(damaged)
    with pytest.raises(OSError, match="no such file"):
        trovik.Map.load(tmp_path / "none.osm.pbf")
