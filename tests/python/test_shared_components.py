"""Shared components, fixed laws and "not" groups seen from Python: names and
references read, set and checked, the fixed law's p, saving that keeps the
text, and exact results through the library run."""

import math

import pytest

import kestor

# Two pump trains in parallel; each pump fails on demand with p 0.1 and both
# hang on one supply (p 0.01). By hand: Q = q_s + (1 - q_s) q_p^2
# = 0.01 + 0.99 * 0.01 = 0.0199 (the trains counted apart would give
# (0.1 + 0.01 - 0.001)^2 = 0.011881).
TRAINS = """<?xml version="1.0"?>
<!-- two trains -->
<element type="and" label="Plant">
\t<element type="or" label="Train A">
\t\t<element type="element" label="Pump A"><fail distr="fixed" p="0.1"/></element>
\t\t<element type="element" label="Supply" name="supply"><fail distr="fixed" p="0.01"/></element>
\t</element>
\t<element type="or" label="Train B">
\t\t<element type="element" label="Pump B"><fail distr="fixed" p="0.1"/></element>
\t\t<element type="ref" ref="supply" label="Supply of B"/>
\t</element>
\t<element type="element" label="Spare"><fail distr="exp" med="1000" dev="0"/></element>
</element>
"""


@pytest.fixture
def trains():
    return kestor.Model.from_xml(TRAINS)


def test_names_references_and_lookup(trains):
    ref = trains.node("Supply of B")
    assert (ref.kind, ref.ref, ref.name, ref.law, ref.parameter_names) == ("ref", "supply", None, None, [])
    assert ref.source.id == trains.node("supply").id == 3
    assert trains.node("supply").label == "Supply" and trains.node("supply").name == "supply"
    assert trains.node("Pump A").source is None and trains.node("Pump A").ref is None
    # A name is looked for before a label: a node labelled as another node's name is found second.
    trains.node("Pump A").name = "Supply"
    assert trains.node("Supply").label == "Pump A"
    with pytest.raises(KeyError):
        trains.node("nothing")
    # A figure of a group holding a reference to a node outside it is checked against the whole tree.
    trains.node("Train B").repair_time = 5
    assert trains.node("Train B").repair_time == 5


@pytest.mark.parametrize(
    "change",
    [
        lambda m: setattr(m.node("Supply of B"), "ref", "nothing"),  # names no node
        lambda m: setattr(m.node("Supply of B"), "ref", "train"),  # a loop: Train B holds the reference
        lambda m: setattr(m.node("Pump A"), "ref", "supply"),  # not a reference
        lambda m: setattr(m.node("Supply of B"), "name", "x"),  # a reference has no name
        lambda m: setattr(m.node("Pump B"), "name", "supply"),  # the name is taken
        lambda m: setattr(m.node("supply"), "name", None),  # a reference stands for it
        lambda m: setattr(m.node("Train A"), "count", 2),  # copies of a group would share a part
        lambda m: setattr(m.node("supply"), "p", 1.5),
        lambda m: setattr(m.node("Supply of B"), "count", 2),  # a reference has no figures
    ],
)
def test_refused_changes_leave_the_model(trains, change):
    trains.node("Train B").name = "train"
    before = trains.to_xml_bytes()
    with pytest.raises(kestor.Error) as e:
        change(trains)
    assert e.value.code == 51
    assert trains.to_xml_bytes() == before
    assert trains.node("Supply of B").source.label == "Supply"


def test_saving_keeps_the_text_but_the_changed_attributes(trains):
    trains.node("Pump A").p = 1e-300  # a full double: a single precision would make it 0
    trains.node("Pump B").name = "pb"
    trains.node("Supply of B").ref = "pb"
    trains.node("supply").name = None
    assert trains.node("Supply of B").source.label == "Pump B"
    expected = (TRAINS.replace('p="0.1"', 'p="1e-300"', 1)
                .replace('label="Pump B">', 'label="Pump B" name="pb">')
                .replace('ref="supply"', 'ref="pb"')
                .replace(' name="supply"', ""))
    assert trains.to_xml() == expected
    again = kestor.Model.from_xml(expected)
    assert again.node("Pump A").p == 1e-300 and again.node("pb").id == 5


def test_exact_results_with_a_shared_component(trains):
    r = trains.calculate(end=10, step=5)
    assert r.t[-1] > 0
    assert r.q[r.row("Train A")][-1] == pytest.approx(0.109, rel=1e-6)
    # Plant: the trains share their supply (0.0199), and the spare exp element, q = 1 - e^(-t/1000).
    q_spare = 1 - math.exp(-r.t[-1] / 1000)
    assert r.q[r.row("Plant")][-1] == pytest.approx(0.0199 * q_spare, rel=1e-5)
    assert r.q[r.row("Supply of B")][-1] == pytest.approx(0.01, rel=1e-6)


def test_a_node_that_never_surely_fails_has_an_infinite_mttf():
    m = kestor.Model.from_xml(
        '<element type="or" label="Top">'
        '<element type="element" label="Valve"><fail distr="fixed" p="0.001"/></element>'
        '<element type="not" label="Not the valve"><element type="ref" ref="v" label="Valve again"/></element>'
        '<element type="element" label="V" name="v"><fail distr="fixed" p="0.5"/></element>'
        "</element>")
    r = m.calculate(end=10, step=5)
    figures = r.figures[r.row("Valve")]
    assert math.isinf(figures["MTTF"]) and math.isinf(figures["Tlim"])
    # Top = Valve or not V or V: surely failed at once, q = 1.
    assert r.q[r.row("Top")][-1] == 1
    assert r.q[r.row("Not the valve")][-1] == pytest.approx(0.5)
