"""Route finding on weighted graphs: the path engine, map files and graph files.

    import trovik
    engine = trovik.Engine(trovik.Map.stock("Metro"))
    print(engine.route(0, 29))
"""

from ._types import (Edge, Error, FormatError, Graph, InterruptedSolution, Mark, Node,
                     PartialEdge, Reach, Skeleton, Solution)
from ._trovik import Engine, Map, Picture, read_graph

__all__ = [
    "Edge", "Engine", "Error", "FormatError", "Graph", "InterruptedSolution", "Map", "Mark",
    "Node", "PartialEdge", "Picture", "Reach", "Skeleton", "Solution", "read_graph",
]
