"""OpenStreetMap extracts read by the module as the command-line tool reads them."""
import math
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


def _metres(a, b):
    """Great-circle metres between two (latitude, longitude) places, on trovik's sphere."""
    lat1, lon1, lat2, lon2 = map(math.radians, (*a, *b))
    h = (math.sin((lat2 - lat1) / 2) ** 2
         + math.cos(lat1) * math.cos(lat2) * math.sin((lon2 - lon1) / 2) ** 2)
    return 2 * 6371008.8 * math.asin(min(1.0, math.sqrt(h)))


def test_nearest_takes_latitude_and_longitude_on_a_graph_of_an_extract():
    graph = trovik.read_graph(MONACO)
    assert len(graph.places) == graph.node_count
    engine = trovik.Engine(graph)
    # The last place lies 450 m north of the northernmost node.
    for place in [(43.7384, 7.4246), (43.7311, 7.4197), (43.73, 7.43), (43.756, 7.43)]:
        by_every_node = min(range(graph.node_count),
                            key=lambda i: (_metres(place, graph.places[i]), i))
        assert engine.nearest(lat=place[0], lon=place[1]) == by_every_node, place


@pytest.mark.parametrize("ask, message", [
    (lambda e: e.nearest(lat=48.85, lon=2.35), "lies outside the graph"),
    (lambda e: e.nearest(lat=95.0, lon=7.42), "is not LAT,LON in degrees"),
    (lambda e: e.nearest(43.73, 7.42), r"nearest\(lat=..., lon=...\)"),
    (lambda e: e.load(trovik.read_graph(MONACO)._replace(places=[(43.7, 7.4)] * 3)),
     "3 places for 813 nodes"),
    (lambda e: e.load(trovik.read_graph(MONACO)._replace(places=[(math.nan, 7.4)] * 813)),
     "the place of node 0 is not a latitude"),
])
def test_places_on_the_earth_are_refused_when_they_cannot_be(ask, message):
    engine = trovik.Engine(trovik.read_graph(MONACO))
    with pytest.raises(trovik.Error, match=message):
        ask(engine)
    assert engine.node_count == 813 and engine.nearest(lat=43.7384, lon=7.4246) == 79


def test_graphs_not_on_the_earth_have_no_places_for_nearest():
    metro = trovik.Engine(trovik.Map.stock("Metro"))
    with pytest.raises(trovik.Error, match="no places on the earth"):
        metro.nearest(lat=43.7, lon=7.4)
    assert trovik.read_graph(pathlib.Path(os.environ["TROVIK_TESTDATA"]) / "berlin52.tsp").places == []
    engine = trovik.Engine(trovik.read_graph(MONACO))
    engine.clear()
    with pytest.raises(trovik.Error, match="no places on the earth"):
        engine.nearest(lat=43.7384, lon=7.4246)
