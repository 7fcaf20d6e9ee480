// An MEF file is imported; whatever the input, the import ends with a library
// error or a model. An imported model that the export accepts comes back from
// export and import as the same model file.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "rel_exception.h"
#include "rel_mef_export.h"
#include "rel_mef_import.h"
#include "rel_modeling_light.h"

using namespace kestor_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input = write_input("input.mef", data, size);
    const std::string first = scratch_dir() + "/first.xml";
    const std::string exported = scratch_dir() + "/exported.mef";
    const std::string second = scratch_dir() + "/second.xml";
    {
        rel::relModelingLight model;
        try {
            rel::import_mef_e(input, model);
        } catch (const rel::relException &) {
            return 0;
        }
        rel::save_model_checked_e(model, first);
        try {
            rel::export_mef_e(model, 1000, exported);
        } catch (const rel::relException &) {
            return 0;  // a law or shape without exact MEF form
        }
    }
    rel::relModelingLight again;
    try {
        rel::import_mef_e(exported, again);
    } catch (const rel::relException &e) {
        fail("an exported model does not import again", std::string(e.what()) + ": " + e.getmessage());
    }
    rel::save_model_checked_e(again, second);
    if (read_all(first) != read_all(second))
        fail("export and import changed the model", read_all(first) + "\n----\n" + read_all(second));
    return 0;
}
