/*
 * Binds Model.cut_sets. It checks the time, order and cut-off, computes the root's minimal cut
 * sets on a copy of the model inside a LibraryCall, and returns them as a list of tuples. The
 * event labels are read while the copy still lives, and then the events' node pointers are
 * cleared. Each set's share is its probability divided by the sum of the probabilities of all
 * sets.
 */
#include "py_cut_sets.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "py_arguments.h"
#include "py_library_call.h"
#include "py_text.h"
#include "rel_cut_sets.h"

namespace py = pybind11;

namespace kestor_py {

namespace {

rel::relCutSetLimits cut_set_limits(const py::object &order, const py::object &cut_off)
{
    rel::relCutSetLimits limits;
    limits.order = static_cast<int>(whole_argument(order, "order", 0, INT_MAX));
    limits.cut_off = real_argument(cut_off, "cut_off");
    // The condition is written in the negated form so that NaN fails it too.
    if (!(limits.cut_off >= 0 && limits.cut_off <= 1))
        throw py::value_error("cut_off must be a probability from 0 to 1 (found " + given(cut_off) + ")");
    return limits;
}

// The sets of a copy of the model: the model itself never changes.
py::list cut_sets(const ModelHandle &m, const py::object &time, const py::object &order, const py::object &cut_off)
{
    const double t = real_argument(time, "time");
    // The time must be finite and not negative; NaN and -1 both raise ValueError.
    if (!std::isfinite(t) || t < 0)
        throw py::value_error("time must be a finite number of hours not below 0 (found " + given(time) + ")");
    const rel::relCutSetLimits limits = cut_set_limits(order, cut_off);
    rel::relCutSets sets;
    std::vector<std::string> labels;
    LibraryCall().run([&] {
        auto copy = m->copy_e();
        copy->set_enable_write_change_model(false);
        sets = rel::minimal_cut_sets_e(copy->root, t, limits);
        // The labels while the copy's nodes live.
        for (const rel::relCutSetEvent &e : sets.events) labels.push_back(rel::event_label(e));
        // The copy is destroyed when the lambda ends, so the pointers are cleared and only the
        // labels, indexed by event number, are kept.
        for (rel::relCutSetEvent &e : sets.events) e.node = nullptr;
    });
    double sum = 0;
    for (const rel::relCutSet &s : sets.sets) sum += s.probability;
    py::list out;
    std::size_t rank = 0;
    for (const rel::relCutSet &s : sets.sets) {
        py::tuple events(s.events.size());
        for (std::size_t i = 0; i < s.events.size(); ++i)
            events[i] = shown_text(labels[static_cast<std::size_t>(s.events[i])]);
        // Ranks count from 1 in the order of sets.sets. Probabilities of 0.03 and 0.01 sum to 0.04
        // and give shares of 0.75 and 0.25; when the sum is 0, every share is 0.
        out.append(py::make_tuple(++rank, s.events.size(), s.probability, sum > 0 ? s.probability / sum : 0.0,
                                  std::move(events)));
    }
    return out;
}

}  // namespace

void register_cut_sets(py::class_<ModelState, ModelHandle> &model)
{
    model.def("cut_sets", &cut_sets, py::arg("time") = 8760.0, py::arg("order") = 0, py::arg("cut_off") = 0.0,
              "The minimal cut sets of the root at time (hours), as the engine's --cut-sets report\n"
              "lists them: a list of (rank, order, probability, share, (event labels...)), most\n"
              "probable first; share is the set's part of the sum of the sets' probabilities (the\n"
              "rare-event sum). An event is an element, one unit (\"label #i\") or the common cause of a\n"
              "beta element (\"label common cause\"); a reference is the node it names.\n\n"
              "order: at most that many events a set (0: no limit); cut_off: only sets of at least\n"
              "that probability (0: all). Computed on a copy of the model. A tree with a \"not\"\n"
              "group, or one that would make too many sets, raises kestor.Error;\n"
              "kestor.cut_sets_frame(sets) makes a pandas DataFrame of the list.");
}

}  // namespace kestor_py
