import os
import pathlib

import pytest

import trovik


@pytest.fixture
def testdata() -> pathlib.Path:
    return pathlib.Path(os.environ["TROVIK_TESTDATA"])


@pytest.fixture
def metro() -> trovik.Map:
    return trovik.Map.stock("Metro")


@pytest.fixture
def long_tour_engine(testdata) -> trovik.Engine:
    """A tour from node 0 that lasts long enough to be stopped: a wide beam over 52 cities."""
    engine = trovik.Engine(trovik.read_graph(testdata / "berlin52.tsp"))
    engine.heuristic_level = 100
    return engine
