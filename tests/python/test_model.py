"""Models: loading, text, saving, the node list, parameters with the reader's checks."""

import pytest

import kestor
from conftest import EXAMPLES


def test_load_gives_every_node_in_pre_order_with_its_parameters():
    model = kestor.Model.load(str(EXAMPLES / "pumping_station.xml"))
    nodes = model.nodes
    assert [n.id for n in nodes] == list(range(10))
    assert [n.label for n in nodes[:3]] == ["Pumping station", "Pump line", "Main pump unit"]
    assert nodes[0].parent_id is None and nodes[3].parent_id == 2
    assert [n.kind for n in nodes[:4]] == ["or", "and", "or", "element"]
    motor, bearing, seal, standby = nodes[3], nodes[4], nodes[5], nodes[6]
    assert (motor.law, motor.scale, motor.parameters["exp_or_spta"], motor.repair_time) == ("exp", 20000, 2, 6)
    assert (bearing.law, bearing.scale, bearing.shape, bearing.count) == ("weibull", 30000, 2, 2)
    assert (seal.law, seal.mean, seal.dev) == ("normal", 12000, 3000)
    assert standby.count_and and standby.count == 2 and standby.law == "gamma"
    assert nodes[0].law is None
    assert [c.label for c in nodes[1].children] == ["Main pump unit", "Standby pump"]


def test_text_and_file_round_trip(tmp_path):
    text = (EXAMPLES / "series_parallel.xml").read_text()
    model = kestor.Model.from_xml(text)
    assert model.path is None
    again = kestor.Model.from_xml(model.to_xml())
    assert again.to_xml() == model.to_xml()
    model.save(str(tmp_path / "copy"))  # ".xml" appended, as the engine's write-back names it
    assert model.path == str(tmp_path / "copy.xml")
    assert kestor.Model.load(model.path).to_xml() == model.to_xml()


def test_node_by_id_or_label_and_parameter_set():
    model = kestor.Model.load(str(EXAMPLES / "series_parallel.xml"))
    assert model.node(3).label == "Pump B"
    valve = model.node("Valve")
    valve.scale = 2500
    assert model.node(4).scale == 2500
    assert 'med="2500"' in model.to_xml()
    # Reals are kept as the model file's reader reads them: to single precision.
    valve.set("scale", 0.1)
    assert valve.scale == pytest.approx(0.1, rel=1e-7) and valve.scale != 0.1
    with pytest.raises(KeyError):
        model.node("No such node")
    with pytest.raises(KeyError):
        model.node(99)


@pytest.mark.parametrize(
    "label, name, value, detail",
    [
        ("Valve", "scale", -5, "Element [4] Valve: scale must be greater than 0 (found -5)"),
        ("Valve", "scale", float("nan"), "Element [4] Valve: scale is not a finite number (found nan)"),
        ("Valve", "scale", 1e300, "Element [4] Valve: scale 1e+300 is beyond what a model file holds (numbers of "
                                  "magnitude 1.4e-45 to 3.4028235e+38, or 0)"),
        ("Valve", "repair_time", -1, "Element [4] Valve: repair time must not be negative (found -1)"),
        ("Valve", "count", 1.5, "Element [4] Valve: count must be a whole number (found 1.5)"),
        ("Valve", "shape", 2, 'Element [4] Valve has no parameter "shape" (its parameters: scale, count, '
                              'repair_time, beta, exp_or_spta, min_spta)'),
    ],
)
def test_a_refused_value_raises_and_leaves_the_model_unchanged(label, name, value, detail):
    model = kestor.Model.load(str(EXAMPLES / "series_parallel.xml"))
    before = model.to_xml()
    with pytest.raises(kestor.Error) as raised:
        model.node(label).set(name, value)
    error = raised.value
    assert isinstance(error, RuntimeError)
    assert (error.code, error.headline, error.detail) == (51, "Invalid model parameter", detail)
    assert str(error) == "Invalid model parameter\n" + detail
    assert model.to_xml() == before


def test_a_model_that_cannot_be_read_raises_with_the_engines_code(tmp_path):
    with pytest.raises(kestor.Error) as raised:
        kestor.Model.load(str(tmp_path / "missing.xml"))
    assert raised.value.code == 35
    with pytest.raises(kestor.Error) as raised:
        kestor.Model.from_xml("<maint/>")
    assert raised.value.code == 37


def test_nothing_is_printed(capfd, tmp_path):
    model = kestor.Model.load(str(EXAMPLES / "pumping_station.xml"))
    model.node("Motor").scale = 25000
    with pytest.raises(kestor.Error):
        model.node("Motor").scale = 0
    with pytest.raises(kestor.Error):
        kestor.Model.from_xml("<element type='bad'/>")
    model.save(str(tmp_path / "m.xml"))
    model.calculate(end=100, step=1)
    model.calculate(end=None, auto=0)
    model.calculate(end=100, step=1, write_reports=True)
    out, err = capfd.readouterr()
    assert (out, err) == ("", "")


def test_votes_and_common_causes_are_read_and_set_with_the_readers_checks():
    model = kestor.Model.load(str(EXAMPLES / "sis_2oo3.xml"))
    transmitter, solver, valve = (model.node(label) for label in ("Pressure transmitter", "Logic solver", "Shut-down valve"))
    assert (transmitter.count, transmitter.count_k) == (3, 2)
    assert transmitter.beta == pytest.approx(0.05, rel=1e-7)
    assert "count_k" in transmitter.parameter_names and "count_k" not in valve.parameter_names
    assert valve.count_and and valve.beta == pytest.approx(0.1, rel=1e-7)
    transmitter.count_k = 3
    assert 'count_vote="3" count_k="3"' in model.to_xml()
    before = model.to_xml()
    for node, name, value, detail in [
        (transmitter, "count_k", 4, "count_k must be between 1 and count_vote 3"),
        (valve, "beta", 1.5, "beta must be between 0 and 1"),
        (solver, "beta", 0.1, "needs two or more units"),
    ]:
        with pytest.raises(kestor.Error) as raised:
            node.set(name, value)
        assert detail in raised.value.detail and node.label in raised.value.detail
        assert model.to_xml() == before

    voted = kestor.Model.from_xml(
        '<maint /><print /><operation /><element type="vote" label="Channels" count_or="1" k="2">'
        + "".join('<element type="element" label="%s" count_or="1"><fail distr="exp" med="1000" dev="0" /></element>' % c
                  for c in "ABC")
        + "</element>")
    root = voted.node(0)
    assert root.kind == "vote" and root.k == 2 and "k" in root.parameter_names
    with pytest.raises(kestor.Error):
        root.k = 4
    assert root.k == 2
