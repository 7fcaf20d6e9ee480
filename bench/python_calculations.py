#!/usr/bin/env python3
"""Times calculations of the Python module for bench/run-benchmarks.sh.

    python3 bench/python_calculations.py MODEL END STEP COUNT [reports]

Loads MODEL once, then calculates it COUNT times on the grid 0, STEP, ... below END (with
"reports": writing the engine's report files each time, as the engine does) and prints the
seconds all the calculations took, wall time.
"""

import sys
import time

import kestor

model_file, end, step, count = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
reports = len(sys.argv) > 5 and sys.argv[5] == "reports"
model = kestor.Model.load(model_file)
started = time.perf_counter()
for _ in range(count):
    model.calculate(end=end, step=step, write_reports=reports)
print("%.3f" % (time.perf_counter() - started))
