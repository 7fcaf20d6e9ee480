// An MEF file is imported; whatever the input, the import ends with a library
// error or a model. A model the import accepts is a model the engine accepts:
// its file loads back through the model loader with every figure passing the
// parameter check. An imported model that the export accepts is exported as
// legal XML and comes back from export and import as the same model file
// (labels compared as legal XML).
#include <cstdint>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "fuzz_support.h"
#include "rel_exception.h"
#include "rel_mef_export.h"
#include "rel_mef_import.h"
#include "rel_modeling_light.h"
#include "rel_parameter_check.h"
#include "rel_xml_text.h"

using namespace kestor_fuzz;

namespace {

/// Fails unless the file parses and holds only what XML 1.0 can hold.
void expect_legal_xml(const std::string &path, const char *what)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    if (!parsed) fail(what, std::string("does not parse: ") + parsed.description() + "\n" + read_all(path));
    if (!rel::is_xml_legal(doc)) fail(what, "holds characters XML 1.0 cannot hold\n" + read_all(path));
}

/// The model file as it reads with what XML cannot hold made U+FFFD.
std::string legal_form(const std::string &path)
{
    pugi::xml_document doc;
    doc.load_file(path.c_str());
    rel::make_xml_legal(doc);
    std::ostringstream text;
    doc.save(text);
    return text.str();
}

/// Fails unless the model file loads and passes the parameter check.
void expect_loadable(const std::string &path)
{
    rel::relModelingLight loaded;
    loaded.model_file = path;
    try {
        loaded.load_model_e();
        rel::check_model_parameters(loaded);
    } catch (const rel::relException &e) {
        fail("an imported model is refused by the model loader",
             std::string(e.what()) + ": " + e.getmessage() + "\n" + read_all(path));
    }
}

}  // namespace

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
        expect_loadable(first);
        try {
            rel::export_mef_e(model, 1000, exported);
        } catch (const rel::relException &) {
            return 0;  // a law or shape without exact MEF form
        }
        expect_legal_xml(exported, "the export of an imported model");
    }
    rel::relModelingLight again;
    try {
        rel::import_mef_e(exported, again);
    } catch (const rel::relException &e) {
        fail("an exported model does not import again", std::string(e.what()) + ": " + e.getmessage());
    }
    rel::save_model_checked_e(again, second);
    // A label byte that is not UTF-8 comes back as U+FFFD: compared as legal XML.
    if (legal_form(first) != legal_form(second))
        fail("export and import changed the model", read_all(first) + "\n----\n" + read_all(second));
    return 0;
}
