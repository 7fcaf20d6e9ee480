#pragma once
// The engine's model exchange runs: write the model as an Open-PSA MEF fault
// tree, or read one into a new model file. Neither calculates.
#include "run_settings.h"

namespace kestor {

/// Runs the exchange that the settings ask for (exactly one of the two).
int run_mef_exchange(const RunSettings &settings);

/// --export-mef: loads the model file and writes the MEF file; returns the exit status.
int run_mef_export(const RunSettings &settings);

/// --import-mef: reads the MEF file and writes the model file named by --model,
/// which must not exist yet; returns the exit status.
int run_mef_import(const RunSettings &settings);

}  // namespace kestor
