"""The binding's cost per route question: 1,000 questions on the Metro stock map asked from
Python through Engine.route, against the same questions asked of the engine from C++ in the
same process. Prints the best of several rounds of each and the difference per call.

    PYTHONPATH=build/release/python /usr/bin/python3 python/bench/route_overhead.py
"""

import random
import sys
import time

import trovik
from trovik._trovik import _time_routes

QUESTIONS = 1000
ROUNDS = int(sys.argv[1]) if len(sys.argv) > 1 else 50


def python_seconds(engine: trovik.Engine, questions: list[tuple[int, int]]) -> float:
    route = engine.route
    start = time.perf_counter()
    for a, b in questions:
        route(a, b)
    return time.perf_counter() - start


def main() -> None:
    metro = trovik.Map.stock("Metro")
    engine = trovik.Engine(metro)
    draw = random.Random(17)
    nodes = len(metro.nodes)
    questions = [(draw.randrange(nodes), draw.randrange(nodes)) for _ in range(QUESTIONS)]
    python_best = cpp_best = float("inf")
    for _ in range(ROUNDS):  # interleaved, so that both sides meet the same machine
        python_best = min(python_best, python_seconds(engine, questions))
        cpp_best = min(cpp_best, _time_routes(engine, questions))
    per_call = lambda seconds: seconds / QUESTIONS * 1e6
    print(f"{QUESTIONS} route questions on the Metro map, best of {ROUNDS} rounds")
    print(f"  from C++:    {per_call(cpp_best):7.3f} us a question")
    print(f"  from Python: {per_call(python_best):7.3f} us a question")
    print(f"  binding:     {per_call(python_best - cpp_best):7.3f} us a call beyond the engine's own time")


if __name__ == "__main__":
    main()
