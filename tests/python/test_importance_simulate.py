"""Model.importance against the engine's importance report, Model.simulate against its
Monte Carlo report, value for value as printed."""

import math
from pathlib import Path

import numpy
import pytest

import kestor
from conftest import EXAMPLE_MODELS, cell, run_engine

MEASURES = ["q", "birnbaum", "criticality", "diagnostic", "raw", "rrw"]


def importance_cell(v):
    """The report leaves a measure that is not defined empty."""
    return "" if math.isnan(v) else cell(v)


@pytest.mark.parametrize("name", EXAMPLE_MODELS)
@pytest.mark.parametrize("times", [[0, 500, 1000, 8760], None])
def test_importance_equals_the_engines_report(tmp_model, name, times):
    model_file = tmp_model(name)
    option = "--importance" + ("" if times is None else "=" + ",".join(str(t) for t in times))
    run_engine(model_file, "--et=8760", "--dt=1", option)
    lines = Path(f"{model_file}.importance.txt").read_text().splitlines()
    assert lines[0].startswith("t\tID\tPID\tLabel\tQ\t")
    report = [line.split("\t") for line in lines[1:]]

    r = kestor.Model.load(str(model_file)).importance(times, end=8760, step=1)
    assert r.skipped == []
    ours = []
    for k, t in enumerate(r.times):
        for row, node in enumerate(r.ids):
            parent = r.parent_ids[row]
            ours.append([cell(t), str(node), "" if parent < 0 else str(parent), r.labels[row]] +
                        [importance_cell(getattr(r, m)[row, k]) for m in MEASURES])
    assert ours == report
    assert list(r.system_q) == list(r.q[0])


def mc_report(path):
    """The Monte Carlo report as (summary: name -> cells, elements rows, curve rows)."""
    lines = Path(path).read_text().split("\n")
    summary, elements, curve = {}, [], []
    part = "summary"
    for line in lines:
        cells = line.split("\t")
        if line.startswith("Element\tLabel"):
            part = "elements"
        elif line.startswith("t\tR\t"):
            part = "curve"
        elif line and part == "summary":
            summary[cells[0]] = cells[1:]
        elif line and part == "elements":
            elements.append(cells)
        elif line:
            curve.append(cells)
    return summary, elements, curve


def mc_cell(v):
    """Summary figures: nine significant digits, "-" where there is no value."""
    return "-" if math.isnan(v) else "%.9g" % v


@pytest.mark.parametrize("name, seed, threads", [("pumping_station.xml", 7, 2), ("spare_parts.xml", 1, 1),
                                                 ("series_parallel.xml", 3, 0)])
def test_simulation_equals_the_engines_report(tmp_model, name, seed, threads):
    model_file = tmp_model(name)
    run_engine(model_file, "--et=2000", "--dt=5", "--calc=mc", "--mc-runs=400", f"--mc-seed={seed}")
    summary, elements, curve = mc_report(f"{model_file}.mc.txt")

    s = kestor.Model.load(str(model_file)).simulate(runs=400, seed=seed, threads=threads, end=2000, step=5)
    assert summary["Experiments"] == [str(s.experiments)] and summary["Seed"] == [str(s.seed)]
    assert summary["Start"] == [mc_cell(s.start)] and summary["End"] == [mc_cell(s.end)]
    assert summary["Events"] == [str(s.events)]
    assert summary["Availability"] == [mc_cell(v) for v in s.availability]
    assert summary["System failures"] == [mc_cell(v) for v in s.failures]
    assert summary["First system failure"] == [mc_cell(s.first_failure)]
    assert summary["Experiments with a failure"] == [str(s.experiments_with_failure)]
    assert elements == [[str(e["id"]), e["label"], str(e["spare_parts"])] +
                        [mc_cell(e[k]) for k in ("repairs", "parts_used", "waited", "mean_wait")] for e in s.elements]
    assert curve == [[cell(s.t[i])] + [mc_cell(getattr(s, c)[i]) for c in ("R", "R_low", "R_high", "A", "A_low", "A_high")]
                     for i in range(len(s.t))]
    assert numpy.all(s.R_low <= s.R) and numpy.all(s.R <= s.R_high)


def test_simulation_refuses_what_the_engine_refuses():
    model = kestor.Model.load(str(Path(__file__).resolve().parents[2] / "examples" / "series_parallel.xml"))
    with pytest.raises(kestor.Error) as raised:
        model.simulate(runs=0, end=100)
    assert raised.value.code == 1
