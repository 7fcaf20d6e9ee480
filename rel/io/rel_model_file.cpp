// Loading and saving whole model files.
#include <string>

#include <sys/stat.h>

#include "rel_base_file.h"
#include "rel_exception.h"
#include "rel_input_file.h"
#include "rel_modeling_light.h"
#include "rel_output_file.h"
#include "rel_references.h"
#include "rel_sha256.h"
#include "rel_xml_file.h"

namespace rel {

namespace {

// The name a user probably meant: the import and the editor add ".xml" to a
// name that has none.
std::string with_xml_hint(const std::string &name)
{
    // The hint is given only when the name with .xml added differs from the name given and
    // something exists under it.
    const std::string with_xml = xml_file_name(name);
    struct stat st {};
    if (with_xml != name && ::stat(with_xml.c_str(), &st) == 0)
        return " (" + with_xml + " exists: a model file is named in full)";
    return "";
}

}  // namespace

std::string relModelingLight::read_model_file_e(const std::string &file_name)
{
    return read_input_file_e(file_name, "model file", "a", with_xml_hint);
}

void relModelingLight::load_model_e()
{
    load_model_text_e(read_model_file_e(model_file));
}

void relModelingLight::load_model_text_e(const std::string &text)
{
    relBaseLight::clear_global_count_elements();
    // The hash covers the exact bytes given and is taken before parsing, so it is set even when
    // the text is then refused.
    loaded_sha256 = sha256_hex(text);
    parse_result = document.load_buffer(text.data(), text.size());
    if (!parse_result) throw relException(relError::model_not_loaded, parse_result.description());
    // The depth check runs on the parsed document before any node is read into the model.
    check_element_depth_e(document, max_element_depth);
    pugi::xml_node element = document.child("element");
    if (!element) {
        print_xml_diagnostic(document);
        throw relException(relError::model_not_defined, model_file + " has no <element> node at its top level");
    }
    // Each catalogue is optional at top level; they are read before the tree because root.xml_to_e
    // is given maintenances.
    if (pugi::xml_node m = document.child("maint")) maintenances.xml_to(m);
    if (pugi::xml_node o = document.child("operation")) operations.xml_to(o);
    if (pugi::xml_node p = document.child("print")) prints.xml_to(p);
    // The tree is cleared only after the text has parsed and has an element, so an earlier refusal
    // leaves the previous tree in memory.
    root.clear();
    root.print_list = &prints;
    root.xml_to_e(&maintenances, element, nullptr);
    // References are resolved only once the whole tree is built.
    resolve_references_e(root);
}

void relModelingLight::build_document_e()
{
    // The document is rebuilt from memory on each call: the declaration, then the three
    // catalogues, then the tree.
    document.reset();
    add_xml_declaration(document);
    maintenances.to_xml(document);
    prints.to_xml(document);
    operations.to_xml(document);
    root.to_xml_e(document);
}

std::string relModelingLight::model_text_e()
{
    build_document_e();
    return xml_document_text(document);
}

void relModelingLight::save_new_model_e(const std::string &name)
{
    // model_file is set before writing, so it names the new file even when the exclusive creation
    // fails.
    model_file = name;
    build_document_e();
    write_output_file_e(name, xml_document_text(document), 0666, relOutputCreation::exclusive,
                        {relError::model_not_saved, "model file", "the import does not overwrite it"});
}

void relModelingLight::save_model_e(const std::string &name)
{
    // An empty name saves back to the current file; either way the name goes through
    // xml_file_name.
    model_file = xml_file_name(name.empty() ? model_file : name);
    build_document_e();
    save_xml_document(document, model_file);
}

}  // namespace rel
