#!/usr/bin/env python3
"""A parameter sweep: the pumping station's availability at the end of a year as the motor's
scale (its mean life, hours) varies. Plots the curve when matplotlib is installed, prints a
table otherwise.

    python3 examples/python/sweep.py [model file]
"""

import sys
from pathlib import Path

import kestor

END = 8760.0
model_file = sys.argv[1] if len(sys.argv) > 1 else str(Path(__file__).resolve().parents[1] / "pumping_station.xml")
model = kestor.Model.load(model_file)
motor = model.node("Motor")
scales = [5000.0 * k for k in range(1, 21)]
availability = []
for scale in scales:
    motor.scale = scale
    result = model.calculate(end=END + 1, step=1)  # the grid holds t = END
    availability.append(result.p[0, -1])  # the root's P at the last point

try:
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
except ImportError:
    print("Motor scale (h)\tP(%g) of the station" % END)
    for scale, p in zip(scales, availability):
        print("%g\t%.6f" % (scale, p))
else:
    plt.plot(scales, availability, marker="o")
    plt.xlabel("Motor scale (h)")
    plt.ylabel("P(%g) of the station" % END)
    plt.grid(True)
    plt.savefig("sweep.png", dpi=120)
    print("sweep.png written")
