"""Shared helpers of the Python module's tests: the engine of this build, the example
models, and the engine's files read back as text cells."""

import math
import os
import shutil
import subprocess
from pathlib import Path

import numpy
import pytest

SOURCE = Path(os.environ.get("KESTOR_SOURCE_DIR", Path(__file__).resolve().parents[2]))
ENGINE = os.environ.get("KESTOR_ENGINE", str(SOURCE / "build" / "engine" / "kestor"))
EXAMPLES = SOURCE / "examples"
EXAMPLE_MODELS = ["pumping_station.xml", "series_parallel.xml", "spare_parts.xml"]


def cell(v):
    """A double as the engine's reports print it: printf's %g, NaN with its sign."""
    v = float(v)
    if math.isnan(v):
        return "-nan" if numpy.signbit(v) else "nan"
    return "%g" % v


def copy_example(tmp_path, name):
    target = tmp_path / name
    shutil.copyfile(EXAMPLES / name, target)
    return target


def run_engine(model, *options):
    """Runs the engine on the model file; returns the completed process."""
    return subprocess.run([ENGINE, "--model=" + str(model), *options], capture_output=True, text=True, check=True)


def element_file(model, index):
    """An element file as (summary: label -> first cell, rows: list of cell lists)."""
    lines = Path(f"{model}.{index}.txt").read_text(encoding="utf-8").split("\n")
    header = lines.index("t\tp(t)\tq(t)\t\u03c9(t)\t\u03bb(t)")
    summary = {}
    for line in lines[:header]:
        parts = line.split("\t")
        if len(parts) >= 2:
            summary[parts[0]] = parts[1]
    rows = [line.split("\t")[:5] for line in lines[header + 1:] if line]
    return summary, rows


@pytest.fixture
def tmp_model(tmp_path):
    """copy(name): a copy of an example model in a scratch directory."""
    return lambda name: copy_example(tmp_path, name)
