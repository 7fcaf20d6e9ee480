// Loading and saving whole model files.
#include <cerrno>

#include <sys/stat.h>

#include "rel_base_file.h"
#include "rel_exception.h"
#include "rel_modeling_light.h"
#include "rel_xml_file.h"

namespace rel {

// The path is checked before parsing, so that a directory or a loop of links gets its own message.
// The file is then parsed, its nesting depth limited, and the tree rebuilt.
void relModelingLight::load_model_e()
{
    relBaseLight::clear_global_count_elements();
    // The parser's own words would say "out of memory" for a directory and
    // "file not found" for a loop of links.
    struct stat st {};
    // Only ELOOP is reported here; any other stat failure, such as a missing file, falls through
    // to the parser's own message.
    if (::stat(model_file.c_str(), &st) != 0 && errno == ELOOP)
        throw relException(35, model_file + ": too many levels of symbolic links");
    if (::stat(model_file.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw relException(35, model_file + " is a directory, not a model file");
    parse_result = document.load_file(model_file.c_str());
    if (!parse_result) throw relException(35, parse_result.description());
    // The depth is checked before the tree is walked, so an overly nested file is refused before
    // the recursive xml_to_e runs.
    check_element_depth_e(document, max_element_depth);
    pugi::xml_node element = document.child("element");
    if (!element) {
        print_xml_diagnostic(document);
        throw relException(37, model_file + " has no <element> node at its top level");
    }
    // Each of these sections is optional; when one is absent, its list keeps whatever it held
    // before.
    if (pugi::xml_node m = document.child("maint")) maintenances.xml_to(m);
    if (pugi::xml_node o = document.child("operation")) operations.xml_to(o);
    if (pugi::xml_node p = document.child("print")) prints.xml_to(p);
    // The maintenance list is filled before the tree is built, so xml_to_e can resolve the nodes'
    // maintenance against it.
    root.clear();
    root.print_list = &prints;
    root.xml_to_e(&maintenances, element, nullptr);
}

void relModelingLight::save_model_e(const std::string &name)
{
    // An empty name keeps the current file name, and xml_file_name is applied in either case.
    model_file = xml_file_name(name.empty() ? model_file : name);
    // The document is reset, so the saved file holds only the sections written below, in this
    // order: maint, print, operation, element.
    document.reset();
    add_xml_declaration(document);
    maintenances.to_xml(document);
    prints.to_xml(document);
    operations.to_xml(document);
    root.to_xml_e(document);
    save_xml_document(document, model_file);
}

}  // namespace rel
