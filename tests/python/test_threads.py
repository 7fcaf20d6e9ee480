"""The GIL is released during a calculation, and Ctrl-C stops a long one cleanly."""

import os
import signal
import threading

import pytest

import kestor
from conftest import EXAMPLES

# One exponential element: a long grid costs little memory per point.
ONE_ELEMENT = """<?xml version="1.0"?>
<element type="element" label="Lamp" count_or="1"><fail distr="exp" med="1000" dev="0" /></element>
"""


def test_other_threads_keep_running_during_a_calculation():
    model = kestor.Model.load(str(EXAMPLES / "pumping_station.xml"))
    results = []
    worker = threading.Thread(target=lambda: results.append(model.calculate(end=100000, step=0.5, threads=1)))
    counted = 0
    worker.start()
    while worker.is_alive():
        counted += 1
    worker.join()
    assert len(results[0].t) == 200000
    # With the GIL held by the calculation this loop could not run until it returned.
    assert counted > 100000


def test_keyboard_interrupt_stops_a_long_calculation(capfd):
    model = kestor.Model.from_xml(ONE_ELEMENT)
    timer = threading.Timer(0.5, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            # Far more points than 0.5 s reach (the whole grid would take minutes).
            model.calculate(end=3e7, step=1, threads=1, evaluation="reference")
    finally:
        timer.cancel()
    # The library is free again and the model unchanged.
    assert len(model.calculate(end=10, step=1).t) == 10
    assert capfd.readouterr() == ("", "")


def test_an_exception_of_the_progress_callback_stops_the_run():
    model = kestor.Model.from_xml(ONE_ELEMENT)
    seen = []

    def progress(text):
        seen.append(text)
        if len(seen) == 3:
            raise ValueError("enough")

    with pytest.raises(ValueError, match="enough"):
        model.calculate(end=1e6, step=1, progress=progress, evaluation="reference")
    assert len(seen) == 3 and seen[0].startswith("Calc. 0 To t:")
