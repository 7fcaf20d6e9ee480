"""Tidy pandas frames of the results, when pandas is installed (the module works without it)."""


def _pandas():
    try:
        import pandas
    except ImportError as e:  # pragma: no cover - depends on the machine
        raise ImportError("to_frame needs pandas (apt-get install python3-pandas)") from e
    return pandas


def _long(table, columns, values, times):
    """One row per node and time: id, parent_id, label, t and the value columns."""
    import numpy

    pandas = _pandas()
    nodes = len(table.ids)
    points = len(times)
    data = {
        "id": numpy.repeat(numpy.asarray(table.ids, dtype=numpy.int64), points),
        "parent_id": numpy.repeat(numpy.asarray(table.parent_ids, dtype=numpy.int64), points),
        "label": numpy.repeat(numpy.asarray(table.labels, dtype=object), points),
        "t": numpy.tile(numpy.asarray(times), nodes),
    }
    for name, array in zip(columns, values):
        data[name] = numpy.asarray(array).reshape(nodes * points)
    return pandas.DataFrame(data)


def result_frame(self):
    """The arrays as one tidy pandas DataFrame: columns id, parent_id, label, t, p, q, omega, rate."""
    return _long(self, ["p", "q", "omega", "rate"], [self.p, self.q, self.omega, self.rate], self.t)


def figures_frame(self):
    """The figures as a pandas DataFrame: one row per node (id, parent_id, label, kind, then the figures)."""
    pandas = _pandas()
    rows = []
    for i, figures in enumerate(self.figures):
        row = {"id": self.ids[i], "parent_id": self.parent_ids[i], "label": self.labels[i], "kind": self.kinds[i]}
        row.update(figures)
        rows.append(row)
    return pandas.DataFrame(rows)


def importance_frame(self):
    """The measures as one tidy pandas DataFrame: id, parent_id, label, t, q, birnbaum, criticality,
    diagnostic, raw, rrw."""
    names = ["q", "birnbaum", "criticality", "diagnostic", "raw", "rrw"]
    return _long(self, names, [getattr(self, n) for n in names], self.times)


def simulation_frame(self):
    """R(t) and A(t) with their bounds as a pandas DataFrame: t, R, R_low, R_high, A, A_low, A_high."""
    pandas = _pandas()
    return pandas.DataFrame({c: getattr(self, c) for c in ("t", "R", "R_low", "R_high", "A", "A_low", "A_high")})


def cut_sets_frame(sets):
    """The list of Model.cut_sets as a pandas DataFrame: rank, order, probability, share, events
    (the tuple of the set's event labels)."""
    pandas = _pandas()
    return pandas.DataFrame(list(sets), columns=["rank", "order", "probability", "share", "events"])


def install_frames(result, importance, simulation):
    result.to_frame = result_frame
    result.figures_frame = figures_frame
    importance.to_frame = importance_frame
    simulation.to_frame = simulation_frame
