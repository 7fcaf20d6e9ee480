#pragma once
// The progress lines of the calculation on standard output, written by both
// evaluations through these functions only.
#include <string>

namespace rel {

/// "Calc. <index> To t:" and a carriage return: the To pass starts on a node.
void print_to_start(int index);
/// "Calc. <index> To t:<t>" and a line end: the To pass of a node is done.
void print_to_end(int index, double t);
/// The note of a search that ended without saturating.
void print_search_stop(int index, double t, const char *reason);

/// Appends "Calculation model t:<t>" and a carriage return: the grid pass reached t.
void append_grid_progress(std::string &out, double t);
/// Prints the grid progress line of t at once.
void print_grid_progress(double t);

}  // namespace rel
