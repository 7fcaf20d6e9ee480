#pragma once
// Helpers of the model exchange tests: engine runs, the reference MEF
// analyser and the q(t) curves both write.
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace kestor_exchange_test {

/// The model text as our own save writes it (the text written to in.xml of
/// dir, loaded and saved as saved.xml).
std::string saved_form(const kestor_test::ScratchDir &dir, const std::string &text);

/// One (t, q(t)) point of a curve.
using Curve = std::vector<std::pair<double, double>>;

/// Runs the engine in dir with the given arguments.
kestor_test::ProgramResult run_kestor(const kestor_test::ScratchDir &dir, const std::vector<std::string> &args);

/// Expects the import of the MEF text to be refused: exit status 2, "Fail
/// load model from file", the message on standard error, and no model file.
void expect_import_refused(const std::string &mef_text, const std::string &message);

/// The path of the reference MEF analyser, or "" when it is not installed.
std::string mef_analyser();

/// The top event's probability curve the reference analyser computes for
/// the MEF file from 0 to mission_time in steps of dt (with its common-cause
/// groups when ccf).
Curve analyser_curve(const kestor_test::ScratchDir &dir, const std::string &mef_file, double mission_time, double dt,
                     bool ccf = false);

/// The top event's exact probability at the mission time that the reference
/// analyser prints for the MEF files (its diagram; products limited to order
/// 2, so that it never lists every cut set), with its further options.
double analyser_probability(const kestor_test::ScratchDir &dir, const std::vector<std::string> &mef_files,
                            double mission_time, const std::vector<std::string> &options = {});

/// Expects q to equal the reference analyser's printed figure (six
/// significant digits): within half a unit of its last digit.
void expect_same_printed_probability(double q, double reference, const std::string &what);

/// The q(t) column of an element file.
Curve element_file_curve(const std::string &path);

/// Expects both curves to hold the same times and the same q to the six
/// significant digits both print.
void expect_same_curve(const Curve &ours, const Curve &reference, const std::string &what);

/// A model file text of the generator with only the laws that have an exact
/// MEF form (normal laws become Rayleigh laws of the same first figure).
std::string generated_supported_model(unsigned seed, int nodes);
/// The same with vote groups, voted units and common-cause (beta) elements.
std::string generated_supported_voting_model(unsigned seed, int nodes);

/// A random fault tree of the seed: basic events of exponential and constant
/// laws, house events, and gates ("or", "and", "atleast", "not", a nested
/// formula now and then) whose inputs are earlier events and gates, each used
/// once at least and many used again. The last gate is the top one. A
/// coherent tree has no house events and "or" gates in place of "not".
std::string random_fault_tree(unsigned seed, bool coherent = false);

}  // namespace kestor_exchange_test
