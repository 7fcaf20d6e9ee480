#pragma once
// Export of a model as one Open-PSA Model Exchange Format (MEF) fault tree.
//
// Groups become gates ("vote" groups and voted counts "atleast" gates),
// elements basic events whose probability is a function of the mission time;
// a node standing for n units becomes a gate over n copies, and an element
// with a beta an "or" of its shared cause and the gate of its units' own
// failures. Every event also carries the node's own model-file form in MEF
// attributes, so that the import restores the model exactly.
#include <string>

#include <pugixml.hpp>

#include "rel_modeling_light.h"

namespace rel {

/// Mission time of an export when the run names no end time: one year, hours.
constexpr double mef_default_mission_time = 8760;

/// Most units one node may stand for in an export: each one becomes an event.
constexpr int mef_max_count = 1000;

/// Most events and gates an export writes. Nested counts multiply (counts
/// of 100 in three nested nodes make a million copies of the innermost), and
/// every event costs about 600 bytes of file and a few kilobytes of memory
/// while the document is built: the tree is unfolded as the simulation
/// unfolds it (rel_unfolding.h) and refused above this many parts.
constexpr double mef_max_parts = 100000;

/// Most terms of a sum written for an Erlang or spare-parts probability.
constexpr int mef_max_sum_terms = 170;

/// Names of the MEF attributes that carry our model.
namespace mef_attr {
inline constexpr const char *number = "kestor-number";         ///< the node's number
inline constexpr const char *label = "kestor-label";           ///< the node's label
inline constexpr const char *node = "kestor-node";             ///< the node's own model-file form, children left out
inline constexpr const char *copies = "kestor-copies";         ///< on a gate over the copies of one node: their number
inline constexpr const char *mission_time = "kestor-mission-time";  ///< hours
inline constexpr const char *maint = "kestor-maint";           ///< the model's maintenance section
inline constexpr const char *print = "kestor-print";           ///< the model's extra report points
inline constexpr const char *operation = "kestor-operation";   ///< the model's operations
}  // namespace mef_attr

/// Builds the MEF document of the model. Throws relException 36 naming every
/// node that has no exact MEF form, or the most copied node of a model that
/// would unfold into more than mef_max_parts events and gates; the document
/// is then left empty.
void model_to_mef_e(relModelingLight &model, double mission_time, pugi::xml_document &doc);

/// Writes the model's MEF document to file_name (atomically: a failed write
/// leaves an older file as it was; a symbolic link of that name is replaced,
/// never followed). Throws relException 36 on any failure, also when
/// file_name is the model file itself (by device and inode, so also through
/// a link), before anything is written.
void export_mef_e(relModelingLight &model, double mission_time, const std::string &file_name);

}  // namespace rel
