"""Saving keeps what the user wrote: comments, layout and values the changes do not touch;
labels that are not UTF-8 are shown with U+FFFD and written back as their bytes."""

import os
import pathlib

import pytest

import kestor
from conftest import EXAMPLES


def test_a_changed_value_is_written_into_the_file_and_the_rest_stays(tmp_model):
    path = tmp_model("series_parallel.xml")
    original = path.read_bytes()
    model = kestor.Model.load(path)  # a pathlib.Path
    model.node("Valve").scale = 2500
    model.save()
    # Only the valve's law changes: the worked hand calculation in the comment stays.
    assert path.read_bytes() == original.replace(b'med="2000"', b'med="2500"')
    assert b"MTTF = integral of P(t) dt" in path.read_bytes()
    assert kestor.Model.load(str(path)).node("Valve").scale == 2500
    assert model.to_xml_bytes() == path.read_bytes()


def test_an_unchanged_model_is_saved_as_the_same_bytes(tmp_path):
    original = (EXAMPLES / "series_parallel.xml").read_bytes()
    model = kestor.Model.load(EXAMPLES / "series_parallel.xml")
    model.save(tmp_path / "copy")
    assert model.path == str(tmp_path / "copy.xml")
    assert (tmp_path / "copy.xml").read_bytes() == original
    assert model.to_xml() == original.decode("utf-8")


def test_a_value_the_text_lacks_is_added_where_it_belongs(tmp_model):
    path = tmp_model("series_parallel.xml")
    original = path.read_bytes()
    model = kestor.Model.load(str(path))
    model.node("Pump A").repair_time = 5
    model.node("Pump B").count = 2
    model.save()
    expected = original.replace(
        b'label="Pump A" count_or="1">\n', b'label="Pump A" count_or="1">\n\t\t\t<maint repair_time="5" />\n'
    ).replace(b'label="Pump B" count_or="1"', b'label="Pump B" count_or="2"')
    assert path.read_bytes() == expected
    again = kestor.Model.load(str(path))
    assert (again.node("Pump A").repair_time, again.node("Pump B").count) == (5, 2)


def test_save_without_a_path_writes_the_file_it_came_from_whatever_its_name(tmp_path):
    path = tmp_path / "plant"  # no ".xml": still the file saved
    original = (EXAMPLES / "series_parallel.xml").read_bytes()
    path.write_bytes(original)
    model = kestor.Model.load(path)
    model.node("Valve").scale = 2500
    model.save()
    assert path.read_bytes() == original.replace(b'med="2000"', b'med="2500"')
    assert not (tmp_path / "plant.xml").exists() and model.path == str(path)


def test_save_without_a_path_keeps_a_file_changed_since_it_was_read(tmp_model):
    path = tmp_model("series_parallel.xml")
    model = kestor.Model.load(str(path))
    theirs = path.read_bytes().replace(b"Valve", b"Gate valve")
    path.write_bytes(theirs)
    model.node("Valve").scale = 2500
    with pytest.raises(kestor.Error) as raised:
        model.save()
    assert raised.value.code == 36 and "was kept as it is" in raised.value.detail
    assert path.read_bytes() == theirs
    beside = pathlib.Path(str(path) + ".kestor-result.xml")
    assert b'med="2500"' in beside.read_bytes()
    # Saved by name, the file is replaced as asked.
    model.save(path)
    assert b'med="2500"' in path.read_bytes() and b"Gate valve" not in path.read_bytes()


# "Pump \xff\xfe": a label the model format takes as bytes, not UTF-8.
NOT_UTF8 = (
    b'<?xml version="1.0" encoding="UTF-8"?>\n<!-- kept -->\n<maint />\n<print />\n<operation />\n'
    b'<element type="or" label="Line" count_or="1">\n'
    b'\t<element type="element" label="Pump \xff\xfe" count_or="1">\n'
    b'\t\t<fail distr="exp" med="1000" dev="0" />\n'
    b"\t</element>\n"
    b"</element>\n"
)
SHOWN = "Pump \ufffd\ufffd"


def test_a_label_that_is_not_utf8_is_shown_with_replacement_and_written_as_its_bytes(tmp_path):
    model = kestor.Model.from_xml(NOT_UTF8)
    pump = model.node(1)
    assert pump.label == SHOWN and pump.label_bytes == b"Pump \xff\xfe"
    assert repr(pump) == "<kestor.Node 1 element '%s'>" % SHOWN
    assert model.node(b"Pump \xff\xfe").id == model.node(SHOWN).id == 1
    assert model.to_xml() == NOT_UTF8.decode("utf-8", "replace")
    assert model.to_xml_bytes() == NOT_UTF8
    result = model.calculate(end=10)
    assert result.labels == ["Line", SHOWN] and result.row(SHOWN) == 1
    assert model.importance(end=10).labels == ["Line", SHOWN]

    with pytest.raises(kestor.Error) as raised:
        pump.scale = -1
    assert raised.value.detail == "Element [1] %s: scale must be greater than 0 (found -1)" % SHOWN
    assert str(raised.value) == "Invalid model parameter\n" + raised.value.detail

    pump.scale = 500
    model.save(tmp_path / "m.xml")
    assert (tmp_path / "m.xml").read_bytes() == NOT_UTF8.replace(b'med="1000"', b'med="500"')
