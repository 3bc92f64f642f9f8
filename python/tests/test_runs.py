"""Runs on the engine's worker: progress, Ctrl-C, break_ and the GIL."""

import signal
import threading

import pytest

import trovik


def closed_tour_through_all(solution: trovik.Solution, nodes: int) -> bool:
    return solution.path[0] == solution.path[-1] and sorted(solution.path[:-1]) == list(range(nodes))


def test_progress_is_reported_on_the_calling_thread(metro):
    engine = trovik.Engine(metro)
    reports = []
    solution = engine.route_through(0, 29, [3, 7, 11, 15, 19, 23, 27, 31],
                                    progress=lambda pct: reports.append((pct, threading.get_ident())))
    assert solution.path[0] == 0 and solution.path[-1] == 29 and not solution.interrupted
    assert reports[0] == (0, threading.get_ident())
    assert all(0 <= pct <= 100 and thread == threading.get_ident() for pct, thread in reports)
    assert [pct for pct, _ in reports] == sorted(pct for pct, _ in reports)
    assert engine.route_through(0, 29, [3, 7, 11, 15, 19, 23, 27, 31]) == solution


def test_ctrl_c_from_another_thread_gives_the_tour_found_so_far(long_tour_engine):
    started = threading.Event()

    def press_ctrl_c():
        started.wait()
        signal.pthread_kill(threading.main_thread().ident, signal.SIGINT)

    helper = threading.Thread(target=press_ctrl_c)
    helper.start()
    tour = long_tour_engine.tour(0, progress=lambda pct: started.set())
    helper.join()
    assert isinstance(tour, trovik.InterruptedSolution) and tour.interrupted
    assert closed_tour_through_all(tour, 52)
    assert long_tour_engine.route(0, 1).path == [0, 1]  # idle again


def graph_with_islands() -> trovik.Engine:
    """Nodes 0 ... 3 in a ring, nodes 4 and 5 apart."""
    engine = trovik.Engine()
    engine.node_count = 6
    for a, b in [(0, 1), (1, 2), (2, 3), (3, 0), (4, 5)]:
        engine.add_edge(a, b, 1.0)
    engine.compile()
    return engine


def interrupt(pct):
    raise KeyboardInterrupt


def fail(pct):
    raise RuntimeError("callback failed")


# Ctrl-C while the callback runs raises KeyboardInterrupt inside it, as a real one would.
@pytest.mark.parametrize("via, callback, outcome", [
    ([1, 2, 3], interrupt, trovik.InterruptedSolution([0, 1, 2, 3, 0], 4.0)),
    ([1, 4], interrupt, KeyboardInterrupt),
    ([1, 2, 3], fail, RuntimeError),
])
def test_an_exception_during_a_run_breaks_it_and_the_engine_stays_usable(via, callback, outcome):
    engine = graph_with_islands()
    if isinstance(outcome, type):
        with pytest.raises(outcome):
            engine.tour_through(0, via, progress=callback)
    else:
        answer = engine.tour_through(0, via, progress=callback)
        assert answer == outcome and answer.interrupted
    assert engine.tour_through(0, [1, 2, 3]) == ([0, 1, 2, 3, 0], 4.0)


def test_the_gil_is_released_while_the_engine_searches(long_tour_engine):
    started = threading.Event()
    seen = {}

    def meanwhile():
        started.wait()
        seen["count"] = sum(1 for _ in range(100_000))
        try:
            seen["nodes"] = long_tour_engine.node_count
        except trovik.Error as refused:
            seen["nodes"] = str(refused)
        long_tour_engine.break_()

    helper = threading.Thread(target=meanwhile)
    helper.start()
    tour = long_tour_engine.tour(0, progress=lambda pct: started.set())
    helper.join()
    assert seen == {"count": 100_000, "nodes": "node_count: a run is in progress"}
    assert tour.interrupted and closed_tour_through_all(tour, 52)


def test_a_progress_that_is_not_callable_is_refused_before_the_run(metro):
    with pytest.raises(TypeError, match="tour: progress must be callable"):
        trovik.Engine(metro).tour(0, progress=5)
