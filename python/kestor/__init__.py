"""kestor: the dependability calculator in the interpreter.

    import kestor
    model = kestor.Model.load("examples/pumping_station.xml")
    model.node("Motor").scale = 25000
    r = model.calculate(end=8760, step=1)
    print(r.p[0, -1], r.figures[0]["MTTF"])

Models load, change and save as the engine and the editor read them; calculations run in
this process (the GIL released) and give NumPy arrays equal to the engine's element files;
errors raise kestor.Error. See docs/python.md.
"""

from ._kestor import Error, ImportanceResult, Model, Node, Result, SimulationResult
from ._frames import cut_sets_frame
from ._frames import install_frames as _install_frames

_install_frames(Result, ImportanceResult, SimulationResult)

__all__ = ["Error", "ImportanceResult", "Model", "Node", "Result", "SimulationResult", "cut_sets_frame"]
