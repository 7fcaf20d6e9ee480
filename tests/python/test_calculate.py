"""Model.calculate: the arrays and figures equal the engine's element files, value for value
as printed; write_reports writes the engine's files; the grid settings as the engine's."""

import filecmp
import os
import shutil

import numpy
import pytest

import kestor
from conftest import EXAMPLE_MODELS, cell, element_file, run_engine

# The element files' summary names of the figures.
FIGURE_NAMES = ["P(1)", "P(Tm)", "Kiaf", "Kiaf(1)", "Kaf.", "Kaf", "Kspta", "MTTF", "Tlim", "Tolim", "MTBF", "MTTR"]


def check_against_element_files(result, model_file):
    assert result.p.shape == result.q.shape == result.omega.shape == result.rate.shape == (len(result.ids), len(result.t))
    for row, node in enumerate(result.ids):
        summary, rows = element_file(model_file, node)
        assert len(rows) == len(result.t), node
        printed = [[cell(result.t[k]), cell(result.p[row, k]), cell(result.q[row, k]), cell(result.omega[row, k]),
                    cell(result.rate[row, k])] for k in range(len(result.t))]
        assert printed == rows, node
        figures = result.figures[row]
        for name in FIGURE_NAMES:
            if name in summary:
                # A lower bound is marked after the number: compare the number.
                assert cell(figures[name]) == summary[name].split(" ")[0], (node, name)
            else:
                assert name not in figures or name == "Tolim" and summary.get("Type") != "element", (node, name)
        assert summary["Label"] == result.labels[row]


@pytest.mark.parametrize("name", EXAMPLE_MODELS)
@pytest.mark.parametrize("grid", [("--et=8760", "--dt=1"), ("--auto=1",), ("--st=5", "--et=2000", "--dt=0.7")])
def test_arrays_equal_the_element_files(tmp_model, name, grid):
    model_file = tmp_model(name)
    run_engine(model_file, *grid)
    options = dict(arg[2:].split("=") for arg in grid)
    model = kestor.Model.load(str(model_file))
    if "auto" in options:
        result = model.calculate(end=None, auto=int(options["auto"]))
        assert result.automatic
    else:
        result = model.calculate(start=float(options.get("st", 0)), end=float(options["et"]), step=float(options["dt"]))
    check_against_element_files(result, model_file)


@pytest.mark.parametrize(
    "calc, operation, engine_options",
    [("nr nm", None, ["--calc=nr nm"]), ("ns nc", 2, ["--calc=ns nc", "--operation=2"]), ("", 1, ["--operation=1"])],
)
def test_simplifications_as_the_engine_makes_them(tmp_model, calc, operation, engine_options):
    model_file = tmp_model("pumping_station.xml")
    run_engine(model_file, "--et=3000", "--dt=2", *engine_options)
    model = kestor.Model.load(str(model_file))
    before = model.to_xml()
    result = model.calculate(end=3000, step=2, calc=calc, operation=operation, threads=1)
    check_against_element_files(result, model_file)
    assert model.to_xml() == before  # the simplifications touch a copy


def test_write_reports_writes_exactly_the_engines_files(tmp_path, tmp_model):
    engine_dir = tmp_path / "engine"
    engine_dir.mkdir()
    ours_dir = tmp_path / "ours"
    ours_dir.mkdir()
    names = []
    for d in (engine_dir, ours_dir):
        (d / "m.xml").write_bytes(tmp_model("pumping_station.xml").read_bytes())
    run_engine(engine_dir / "m.xml", "--et=2000", "--dt=1")
    model = kestor.Model.load(str(ours_dir / "m.xml"))
    result = model.calculate(end=2000, step=1, write_reports=True)
    names = sorted(os.listdir(engine_dir))
    assert names == sorted(os.listdir(ours_dir))
    assert len(names) == 1 + 1 + 10  # the model, the main report, an element file per node
    match, mismatch, errors = filecmp.cmpfiles(engine_dir, ours_dir, names, shallow=False)
    assert (mismatch, errors) == ([], [])
    check_against_element_files(result, ours_dir / "m.xml")


def test_a_changed_parameter_calculates_as_the_saved_model_in_the_engine(tmp_model):
    model_file = tmp_model("series_parallel.xml")
    model = kestor.Model.load(str(model_file))
    model.node("Pump A").scale = 1500
    model.save()
    run_engine(model_file, "--et=500", "--dt=1")
    check_against_element_files(model.calculate(end=500, step=1), model_file)


def test_series_parallel_closed_form():
    # P(t) = (2 e^(-a t) - e^(-2 a t)) e^(-b t), a = 1/1000, b = 1/2000 (the example's comment).
    model = kestor.Model.load(str(os.path.join(os.path.dirname(__file__), "../../examples/series_parallel.xml")))
    r = model.calculate(end=2000, step=1)
    t = r.t
    a, b = 1 / 1000, 1 / 2000
    expected = (2 * numpy.exp(-a * t) - numpy.exp(-2 * a * t)) * numpy.exp(-b * t)
    numpy.testing.assert_allclose(r.p[r.row("Feed line")], expected, rtol=1e-6)
    assert r.figures[0]["MTTF"] == pytest.approx(933.33, rel=1e-3)


def test_settings_that_cannot_run_raise():
    model = kestor.Model.load(str(os.path.join(os.path.dirname(__file__), "../../examples/series_parallel.xml")))
    with pytest.raises(kestor.Error) as raised:
        model.calculate(end=10, step=20, start=30)
    assert raised.value.code == 34
    with pytest.raises(ValueError):
        model.calculate(threads=-1)
    with pytest.raises(ValueError):
        model.calculate(end=None, auto=-1)
    with pytest.raises(ValueError, match="write_reports needs the model's file"):
        kestor.Model.from_xml(model.to_xml()).calculate(end=10, write_reports=True)


@pytest.mark.parametrize("times, option", [
    ({"end": float("nan")}, "--et=nan: the end time"),
    ({"end": float("inf")}, "--et=inf: the end time"),
    ({"start": float("nan")}, "--st=nan: the start time"),
    ({"step": float("nan")}, "--dt=nan: the time step"),
])
def test_times_that_are_not_finite_raise_and_write_nothing(tmp_path, times, option):
    model_file = tmp_path / "m.xml"
    shutil.copyfile(os.path.join(os.path.dirname(__file__), "../../examples/series_parallel.xml"), model_file)
    model = kestor.Model.load(str(model_file))
    for write_reports in (False, True):
        with pytest.raises(kestor.Error) as raised:
            model.calculate(**times, write_reports=write_reports)
        assert raised.value.code == 34
        assert raised.value.detail.startswith(option), raised.value.detail
    assert sorted(p.name for p in tmp_path.iterdir()) == ["m.xml"]


def test_the_sweep_example_prints_the_stations_p_at_the_end_of_the_year(tmp_path):
    import subprocess
    import sys
    from conftest import EXAMPLES, SOURCE

    run = subprocess.run([sys.executable, str(SOURCE / "examples" / "python" / "sweep.py")], capture_output=True,
                         text=True, cwd=str(tmp_path),
                         env={**os.environ, "MPLBACKEND": "Agg",
                              "PYTHONPATH": os.path.dirname(os.path.dirname(os.path.abspath(kestor.__file__)))})
    assert run.returncode == 0, run.stderr
    lines = run.stdout.splitlines()
    if lines == ["sweep.png written"]:
        assert (tmp_path / "sweep.png").is_file()
        return
    assert lines[0] == "Motor scale (h)\tP(8760) of the station" and len(lines) == 21
    model = kestor.Model.load(str(EXAMPLES / "pumping_station.xml"))
    model.node("Motor").scale = 5000
    assert lines[1] == "5000\t%.6f" % model.calculate(end=8761, step=1).p[0, -1]
