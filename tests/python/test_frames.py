"""pandas frames of the results (when pandas is installed), and docstrings everywhere."""

import inspect

import numpy
import pytest

import kestor
from conftest import EXAMPLES

pandas = pytest.importorskip("pandas")


def test_result_frame_is_tidy_and_holds_the_arrays():
    r = kestor.Model.load(str(EXAMPLES / "series_parallel.xml")).calculate(end=50, step=1)
    frame = r.to_frame()
    assert list(frame.columns) == ["id", "parent_id", "label", "t", "p", "q", "omega", "rate"]
    assert len(frame) == len(r.ids) * len(r.t)
    valve = frame[frame.label == "Valve"]
    numpy.testing.assert_array_equal(valve.q.to_numpy(), r.q[r.row("Valve")])
    numpy.testing.assert_array_equal(valve.t.to_numpy(), r.t)
    figures = r.figures_frame()
    assert list(figures.label) == r.labels and list(figures.MTTF) == [f["MTTF"] for f in r.figures]


def test_importance_and_simulation_frames():
    model = kestor.Model.load(str(EXAMPLES / "series_parallel.xml"))
    imp = model.importance([10, 100], end=200).to_frame()
    assert list(imp.columns) == ["id", "parent_id", "label", "t", "q", "birnbaum", "criticality", "diagnostic", "raw",
                                 "rrw"]
    assert sorted(set(imp.t)) == [10, 100]
    s = model.simulate(runs=50, end=100, step=10)
    assert list(s.to_frame().columns) == ["t", "R", "R_low", "R_high", "A", "A_low", "A_high"]


def test_every_public_name_has_a_docstring():
    for cls in (kestor.Model, kestor.Node, kestor.Result, kestor.ImportanceResult, kestor.SimulationResult):
        assert cls.__doc__, cls
        for name, member in inspect.getmembers(cls):
            if name.startswith("_"):
                continue
            assert inspect.getdoc(member), f"{cls.__name__}.{name}"
    assert kestor.Error.__doc__ and kestor.__doc__
