#pragma once
// Import of an Open-PSA Model Exchange Format (MEF) fault tree as a model.
//
// Accepted: fault trees whose events and gates may serve several gates (one
// definition, later uses references to it), "or", "and", "atleast", "not",
// "nand", "nor", "xor", "iff" and nested formulas, house events and constant
// probabilities (fixed laws), basic events with the exponential or the Weibull
// law (shift 0) whose figures are constants or references to constant
// parameters, components, CCF groups (beta-factor, MGL, alpha-factor) of a
// constant probability as shared common-cause events, beta-factor groups of a
// law of time whose members are the only inputs of one "and" or "atleast"
// gate (one element of a count of units with a beta), and the attributes our
// export writes (which restore the whole model). Everything else is refused
// with a message naming it and its place.
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "rel_modeling_light.h"

namespace rel {

/// What an import leaves out without refusing the file (definitions the tree
/// does not use), one line each, for the caller to show as warnings.
using MefImportWarnings = std::vector<std::string>;

/// Translates an MEF document into our model-file document (catalogue
/// sections and the "element" tree) and applies to it the checks of a model
/// load, so that the document always loads and calculates. Throws
/// relException 35 naming the first construct that has no place in our model
/// or the MEF definition whose figures the model cannot hold. Definitions left
/// out are added to warnings when it is given.
void mef_to_model_document_e(const pugi::xml_document &mef, pugi::xml_document &model_doc,
                             MefImportWarnings *warnings = nullptr);

/// Reads the MEF file into the model: its catalogues and tree are replaced and
/// its nodes numbered as after loading a model file. Throws relException 35
/// for an unreadable file or a refused construct; the model is then unchanged.
/// Returns the warnings about definitions left out.
MefImportWarnings import_mef_e(const std::string &file_name, relModelingLight &model);

/// The same for a model given in several MEF files (a fault tree in one, the
/// basic events in another): their definitions are read as one document.
MefImportWarnings import_mef_e(const std::vector<std::string> &file_names, relModelingLight &model);

/// Saves the model file, throwing relException 36 when it cannot be written.
void save_model_checked_e(relModelingLight &model, const std::string &file_name);

}  // namespace rel
