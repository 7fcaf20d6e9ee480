/*
 * Carries out the model exchange runs. Export loads the model file and writes it as an MEF file.
 * Import reads one or more MEF files and saves them as a new model file. run_mef_exchange refuses
 * both options in one run; it chooses import when an import file is named and export otherwise.
 * Failures are thrown as relException, and both paths return exit_ok.
 */
#include "mef_exchange.h"

#include <cstdio>

#include <sys/stat.h>

#include "engine_run.h"
#include "rel_exception.h"
#include "rel_mef_export.h"
#include "rel_mef_import.h"
#include "rel_modeling_light.h"
#include "rel_xml_file.h"

namespace kestor {

int run_mef_export(const RunSettings &s)
{
    rel::relModelingLight model;
    model.model_file = s.model_file;
    model.load_model_e();
    // Without --et the library's default mission time is used, whatever end time the settings
    // hold.
    const double mission_time = s.end_time_given ? s.end_time : rel::mef_default_mission_time;
    rel::export_mef_e(model, mission_time, s.export_mef);
    return exit_ok;
}

int run_mef_import(const RunSettings &s)
{
    if (!s.model_given || s.model_file.empty())
        throw rel::relException(rel::relError::model_not_saved,
                                "--import-mef needs the new model file named by --model (--import-mef=" + s.import_mef +
                                    ")");
    const std::string out = rel::xml_file_name(s.model_file);
    // Said before a long reading; the file itself is created exclusively once
    // the model is read.
    struct stat st {};
    // lstat also reports a symbolic link by that name, even a dangling one, so such a link refuses
    // the import too.
    if (::lstat(out.c_str(), &st) == 0)
        throw rel::relException(rel::relError::run_refused,
                                "The model file " + out + " exists already; the import does not overwrite it");
    rel::relModelingLight model;
    // The first --import-mef file comes first, followed by the repeated ones in command-line
    // order.
    std::vector<std::string> files{s.import_mef};
    files.insert(files.end(), s.import_mef_more.begin(), s.import_mef_more.end());
    const rel::MefImportWarnings warnings = rel::import_mef_e(files, model);
    model.save_new_model_e(out);
    // Warnings are printed to standard error only after the model file has been saved.
    for (const std::string &warning : warnings) std::fprintf(stderr, "%s\n", warning.c_str());
    return exit_ok;
}

int run_mef_exchange(const RunSettings &s)
{
    if (!s.import_mef.empty() && !s.export_mef.empty())
        throw rel::relException(rel::relError::model_not_saved,
                                "--import-mef and --export-mef cannot be used in one run (--import-mef=" +
                                    s.import_mef + ", --export-mef=" + s.export_mef + ")");
    return s.import_mef.empty() ? run_mef_export(s) : run_mef_import(s);
}

}  // namespace kestor
