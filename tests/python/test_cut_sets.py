"""Minimal cut sets from Python: two trains sharing a supply, a 2-of-3 vote, the limits,
the copy left alone, refusals and the pandas frame."""

import math

import pytest

import kestor

# Two trains in parallel, each lost with its pump (fixed 0.1 and 0.15) or the one supply
# they share (exponential, mean 50000 h; train B refers to it).
TRAINS = """<?xml version="1.0"?>
<element type="and" label="Plant">
\t<element type="or" label="Train A">
\t\t<element type="element" label="Pump A"><fail distr="fixed" p="0.1"/></element>
\t\t<element type="element" label="Supply" name="supply"><fail distr="exp" med="50000" dev="0"/></element>
\t</element>
\t<element type="or" label="Train B">
\t\t<element type="element" label="Pump B"><fail distr="fixed" p="0.15"/></element>
\t\t<element type="ref" ref="supply" label="Supply of B"/>
\t</element>
</element>
"""

VOTE = """<?xml version="1.0"?>
<element type="vote" k="2" label="Two of three">
\t<element type="element" label="X"><fail distr="fixed" p="0.1"/></element>
\t<element type="element" label="Y"><fail distr="fixed" p="0.2"/></element>
\t<element type="element" label="Z"><fail distr="fixed" p="0.3"/></element>
</element>
"""


def test_two_trains_sharing_a_supply():
    model = kestor.Model.from_xml(TRAINS)
    before = model.to_xml()
    sets = model.cut_sets(time=1000)
    # The supply is one event: q = 1 - e^(-1000/50000) alone fails both trains; the pumps
    # together 0.1 * 0.15 = 0.015 (q_supply = 0.0198013); the shares are their parts of the sum.
    q_supply = 1 - math.exp(-0.02)
    total = 0.015 + q_supply
    expected = [(1, 1, q_supply, q_supply / total, ("Supply",)),
                (2, 2, 0.015, 0.015 / total, ("Pump A", "Pump B"))]
    assert len(sets) == 2
    for got, want in zip(sets, expected):
        assert got[:2] == want[:2] and got[4] == want[4]
        assert got[2] == pytest.approx(want[2], rel=1e-12)
        assert got[3] == pytest.approx(want[3], rel=1e-12)
    assert model.to_xml() == before
    # At t = 100 the supply's q = 0.0019980 falls below the pumps' pair.
    assert [s[4] for s in model.cut_sets(time=100)] == [("Pump A", "Pump B"), ("Supply",)]


@pytest.mark.parametrize("order, cut_off, expected", [
    (0, 0.0, [("Y", "Z"), ("X", "Z"), ("X", "Y")]),  # 0.06, 0.03, 0.02
    (1, 0.0, []),
    (2, 0.025, [("Y", "Z"), ("X", "Z")]),
])
def test_two_of_three_gives_the_three_pairs(order, cut_off, expected):
    sets = kestor.Model.from_xml(VOTE).cut_sets(time=1, order=order, cut_off=cut_off)
    assert [s[4] for s in sets] == expected
    products = {("Y", "Z"): 0.06, ("X", "Z"): 0.03, ("X", "Y"): 0.02}
    for rank, s in enumerate(sets, 1):
        assert s[:2] == (rank, 2) and s[2] == pytest.approx(products[s[4]], rel=1e-12)
    assert sum(s[3] for s in sets) == pytest.approx(1.0 if sets else 0.0)


def test_refusals():
    not_group = kestor.Model.from_xml(
        '<element type="or" label="Top">'
        '<element type="element" label="V" name="v"><fail distr="fixed" p="0.5"/></element>'
        '<element type="not" label="Not V"><element type="ref" ref="v" label="V again"/></element>'
        "</element>")
    with pytest.raises(kestor.Error, match="Not V"):
        not_group.cut_sets(time=1)
    trains = kestor.Model.from_xml(TRAINS)
    for arguments in ({"time": -1}, {"time": math.inf}, {"order": -1}, {"cut_off": 1.5}):
        with pytest.raises(ValueError):
            trains.cut_sets(**arguments)
    with pytest.raises(TypeError):
        trains.cut_sets(order="two")


def test_frame():
    pandas = pytest.importorskip("pandas")
    frame = kestor.cut_sets_frame(kestor.Model.from_xml(VOTE).cut_sets(time=1))
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == ["rank", "order", "probability", "share", "events"]
    assert list(frame["rank"]) == [1, 2, 3] and frame["events"][0] == ("Y", "Z")
