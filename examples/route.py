"""Routes on a map file from Python: the shortest route between two named nodes, the best
route between them through further nodes, and a closed tour with its progress.

Usage: python3 route.py MAP.qmx FROM TO [VIA ...]    (nodes by name)
"""
import sys

import trovik


def main(path: str, start: str, finish: str, *via: str) -> int:
    try:
        graph = trovik.read_graph(path)  # map files, DIMACS, TSPLIB, edge lists, GraphML
        engine = trovik.Engine(graph)
    except trovik.Error as error:  # trovik.FormatError for a damaged file
        print(f"{path}: {error}", file=sys.stderr)
        return 1
    index = {name: i for i, name in enumerate(graph.names)}
    missing = [name for name in (start, finish, *via) if name not in index]
    if missing:
        print(f"{path} has no node named {', '.join(missing)}", file=sys.stderr)
        return 1

    def show(what: str, route: trovik.Solution) -> None:
        names = [graph.names[i] for i in route.path]
        print(f"{what}: {' -> '.join(names) or 'none'} ({route.weight:g})")

    show("shortest route", engine.route(index[start], index[finish]))
    show("through the via nodes",
         engine.route_through(index[start], index[finish], [index[name] for name in via]))
    # Runs on the engine's worker; Ctrl-C stops it with the best tour found so far.
    show("tour", engine.tour(index[start], progress=lambda percent: print(f"tour: {percent}%")))
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    sys.exit(main(*sys.argv[1:]))
