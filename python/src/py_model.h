#pragma once
// kestor.Model and kestor.Node: a model in memory, loaded from a file or a
// text, its nodes, their parameters, and saving.
#include <memory>
#include <string>

#include <pybind11/pybind11.h>

#include "rel_modeling_light.h"
#include "rel_safe_save.h"

namespace kestor_py {

/// A model as the Python objects share it: Model and every Node of it.
struct ModelState {
    std::unique_ptr<rel::relModelingLight> model = std::make_unique<rel::relModelingLight>();
    std::string path;  ///< the model's file; empty for a model read from a text and not saved
    /// The text the model was read from or last saved as: saving and to_xml
    /// write the model's changes into it, keeping every other byte.
    std::string text;
    /// The file path as read or last written: save() without a path keeps a
    /// file someone changed since, and writes beside it.
    rel::relFileIdentity identity;

    /// The node with that number; KeyError when there is none.
    rel::relBaseLight &node(int id) const;
    /// The model's file text with its changes (rel_kept_model_text.h).
    std::string current_text_e() const;
    /// A new model holding the same text (the library lock held): calculations
    /// work on copies, so the model itself never changes in one.
    std::unique_ptr<rel::relModelingLight> copy_e() const;
};
using ModelHandle = std::shared_ptr<ModelState>;

/// A node of a model: a view by its number.
struct NodeView {
    ModelHandle model;
    int id = 0;
};

void register_model(pybind11::module_ &m);

}  // namespace kestor_py
