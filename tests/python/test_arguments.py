"""Arguments as a caller gives them: NumPy numbers and os.PathLike are taken; anything else
raises TypeError or ValueError in plain words, naming the value as given and what is allowed."""

import pathlib

import numpy
import pytest

import kestor
from conftest import EXAMPLES


@pytest.fixture
def station():
    return kestor.Model.load(EXAMPLES / "pumping_station.xml")


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda m: m.calculate(calc="bogus"), ValueError,
         'calc: "bogus" holds "bo", which is not a calculation code (the codes: nr, nm, ns, nc, mc; written '
         'together or apart with blanks, commas or semicolons)'),
        (lambda m: m.calculate(calc="xyzmcnm"), ValueError, 'calc: "xyzmcnm" holds "xy", which is not a calculation code'),
        (lambda m: m.calculate(calc=5), TypeError, "calc must be a str, not int 5"),
        (lambda m: m.calculate(operation=99), ValueError,
         "operation 99 is not one of the model's operations: 1 (Normal supply), 2 (Peak demand)"),
        (lambda m: m.calculate(operation=2**40), ValueError,
         "operation must be -2147483648 ... 2147483647 (found 1099511627776)"),
        (lambda m: m.calculate(operation=1.0), TypeError, "operation must be a whole number (int), not float 1.0"),
        (lambda m: m.calculate(threads=2.5), TypeError, "threads must be a whole number (int), not float 2.5"),
        (lambda m: m.calculate(threads=-1), ValueError, "threads must be 0 ... "),
        (lambda m: m.calculate(end="100"), TypeError, "end must be a number (int or float), not str '100'"),
        (lambda m: m.calculate(step=None), TypeError, "step must be a number (int or float), not NoneType None"),
        (lambda m: m.calculate(end=None, auto=-1), ValueError, "auto must be 0 ... 2147483647 (found -1)"),
        (lambda m: m.calculate(evaluation="slow"), ValueError, "evaluation must be \"fast\" or \"reference\" (found 'slow')"),
        (lambda m: m.importance(times=[10, None]), TypeError,
         "an importance time must be a number (int or float), not NoneType None"),
        (lambda m: m.importance(times=5), TypeError, "times must be a sequence of numbers (hours) or None, not 5"),
        (lambda m: m.simulate(seed=-1), ValueError, "seed must be 0 ... 18446744073709551615 (found -1)"),
        (lambda m: m.node(None), TypeError, "a node is named by its number (int) or its label (str), not NoneType None"),
        (lambda m: m.node(3.0), TypeError, "a node is named by its number (int) or its label (str), not float 3.0"),
        (lambda m: m.node(2**40), KeyError, "the model has no node 1099511627776"),
        (lambda m: m.node("Nothing"), KeyError, "the model has no node labelled 'Nothing'"),
        (lambda m: m.calculate(end=10).row(1.5), TypeError, "not float 1.5"),
        (lambda m: m.node("Motor").set(1, 2), TypeError, "name must be a str, not int 1"),
        (lambda m: m.node("Motor").set("scale", None), TypeError, "scale must be a number (int or float), not NoneType None"),
        (lambda m: setattr(m.node("Motor"), "count", "2"), TypeError, "count must be a number (int or float), not str '2'"),
        (lambda m: kestor.Model.load(5), TypeError, "path must be a file name (str, bytes or os.PathLike), not int 5"),
        (lambda m: kestor.Model.load("a\0b"), ValueError, "path holds a NUL character"),
        (lambda m: m.save(3.5), TypeError, "path must be a file name (str, bytes or os.PathLike), not float 3.5"),
        (lambda m: kestor.Model.from_xml(5), TypeError, "text must be the text of a model file (str or bytes), not int"),
    ],
)
def test_a_bad_argument_raises_in_plain_words(station, call, error, message):
    with pytest.raises(error) as raised:
        call(station)
    text = raised.value.args[0]
    assert message in text
    assert "Unable to cast" not in text and "incompatible function arguments" not in text


@pytest.mark.parametrize(
    "name, value, detail",
    [
        # The value as the user gave it, not the single-precision number it became.
        ("scale", -0.1, "Element [3] Motor: scale must be greater than 0 (found -0.1)"),
        ("scale", 1e-300, "Element [3] Motor: scale 1e-300 is beyond what a model file holds "
                          "(numbers of magnitude 1.4e-45 to 3.4028235e+38, or 0)"),
        ("scale", -1e39, "Element [3] Motor: scale -1e+39 is beyond what a model file holds"),
        ("repair_time", -0.3, "Element [3] Motor: repair time must not be negative (found -0.3)"),
    ],
)
def test_a_refused_value_is_named_as_given(station, name, value, detail):
    motor = station.node("Motor")
    before = motor.get(name)
    with pytest.raises(kestor.Error) as raised:
        motor.set(name, value)
    assert raised.value.detail.startswith(detail)
    assert motor.get(name) == before


def test_numpy_numbers_and_paths_are_taken_where_numbers_and_paths_are(tmp_path):
    model = kestor.Model.load(pathlib.Path(EXAMPLES) / "pumping_station.xml")
    assert model.node(numpy.int64(3)).label == "Motor"
    model.node(numpy.int32(3)).scale = numpy.float32(25000)
    model.node(numpy.uint8(3)).count = numpy.int64(2)
    assert (model.node(3).scale, model.node(3).count) == (25000, 2)
    r = model.calculate(end=numpy.float64(50), step=numpy.int64(5), threads=numpy.int16(1), operation=numpy.int64(1))
    assert list(r.t) == [0, 5, 10, 15, 20, 25, 30, 35, 40, 45]
    assert r.row(numpy.int64(0)) == 0
    model.importance(times=numpy.array([10.0, 20.0]), end=50, step=5)
    model.save(tmp_path / "saved")
    assert model.path == str(tmp_path / "saved.xml")
    assert kestor.Model.load(tmp_path / "saved.xml").node(3).scale == 25000
