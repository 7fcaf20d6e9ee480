#pragma once
// A model written into the text it was read from: only what changed in memory
// changes in the text, so the user's comments, layout, attribute order,
// numbers as written and attributes given explicitly stay.
#include <string>

#include "rel_safe_save.h"

namespace rel {

class relModelingLight;

/// The text of model as a file, made from `original`, the text the model was
/// read from: every value of a node that differs from what the original gives
/// (the law and its figures, counts, k, beta, spare parts, label, name,
/// reference, maintenance system and repair time) is written into that node's tags, every other byte
/// stays; an unchanged model gives `original` itself. The result is read back
/// and must give the model as it is; when it does not (the tree's shape, a
/// node's kind, a count's form or a catalogue changed), the model is written
/// whole as model_text_e writes it. Throws relException on a model that cannot
/// be written.
std::string model_text_keeping_e(relModelingLight &model, const std::string &original);

/// Writes model_text_keeping_e(model, original) in place of exactly the file
/// `file_name` safely (save_file_safely_e, with keep_if) and sets
/// model.model_file to it. Returns the text written.
std::string save_model_keeping_text_e(relModelingLight &model, const std::string &original,
                                      const std::string &file_name, const relFileIdentity *keep_if = nullptr);

}  // namespace rel
