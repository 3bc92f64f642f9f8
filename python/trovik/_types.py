"""The plain Python types that trovik's answers are made of."""

from typing import NamedTuple


class Error(ValueError):
    """A refusal by the engine or of a map; the message says what was refused and why."""


class FormatError(Error):
    """Bytes or a file that do not hold what their format promises; the message names the
    field and its offset, or the file and line."""


class Solution(NamedTuple):
    """A route: node indexes from the first node to the last, and its total weight.
    An empty path with weight 0 means there is no route."""

    path: list[int]
    weight: float

    @property
    def interrupted(self) -> bool:
        """Whether the search was broken off before it ended."""
        return False


class InterruptedSolution(Solution):
    """The route a search broken off (Ctrl-C, Engine.break_) had found by then."""

    __slots__ = ()

    @property
    def interrupted(self) -> bool:
        return True


class Skeleton(NamedTuple):
    """A minimum spanning tree: edge indexes in the order the tree grew, and its weight."""

    edges: list[int]
    weight: float


class PartialEdge(NamedTuple):
    """An edge that leads out of a reached area: from its reached end `node`, the part
    `fraction` (0 < fraction < 1) of its weight lies within the budget."""

    edge: int
    node: int
    fraction: float


class Reach(NamedTuple):
    """Every node within a budget of route weight, by weight and then index, with the weight of
    its lightest route, and the edges that lead out of the area part of the way."""

    nodes: list[int]
    weights: list[float]
    partial_edges: list[PartialEdge]


class Node(NamedTuple):
    """A node of a map, at (x, y) in map pixels."""

    x: int
    y: int
    name: str = ""
    type: int = 0


class Edge(NamedTuple):
    """An edge between two node indexes: type 1 is two-way, any other one-way node1 -> node2."""

    node1: int
    node2: int
    weight: float
    type: int = 1


class Mark(NamedTuple):
    """A labelled mark on a map; color is 0xAARRGGBB (alpha 0xFF is opaque)."""

    x: int
    y: int
    color: int = 0xFF000000
    name: str = ""


class Graph(NamedTuple):
    """A graph read from a file, ready for Engine.load. Node indexes count from 0;
    first_node_number is how the file numbers its first node. names holds one name per node
    for maps with names, else nothing; positions one (x, y) per node for files that place
    their nodes (TSPLIB), else nothing; places one (latitude, longitude) per node in degrees
    for graphs placed on the earth (OpenStreetMap extracts, DIMACS graphs with a .co file
    beside them), else nothing."""

    name: str
    node_count: int
    edges: list[Edge]
    names: list[str]
    first_node_number: int
    positions: list[tuple[float, float]]
    places: list[tuple[float, float]] = []
