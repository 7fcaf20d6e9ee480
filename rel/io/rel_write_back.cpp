#include "rel_write_back.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "rel_exception.h"
#include "rel_modeling_light.h"
#include "rel_xml_file.h"
#include "rel_xml_text_edits.h"

namespace rel {

namespace {

[[noreturn]] void fail(const std::string &file, const std::string &why)
{
    throw relException(relError::model_not_saved, "Cannot write the model file " + file + ": " + why);
}

bool is_group(const pugi::xml_node &n)
{
    const char *type = n.attribute("type").value();
    return std::strcmp(type, "and") == 0 || std::strcmp(type, "or") == 0 || std::strcmp(type, "vote") == 0;
}

// The "element" nodes in the order the loader numbers them: the top one, then
// depth first the "element" children of every group.
void number_elements(const pugi::xml_node &n, std::vector<pugi::xml_node> &out)
{
    out.push_back(n);
    if (!is_group(n)) return;
    for (pugi::xml_node child : n.children("element")) number_elements(child, out);
}

void plan_edits(const relBaseLight &node, const std::vector<pugi::xml_node> &elements, const std::string &text,
                const std::string &file, std::vector<relTextEdit> &edits)
{
    // Only where the file itself carries the counts: elsewhere the loader
    // ignores them, so the document keeps whatever the user wrote there.
    if (node.auto_change && node.exp_or_spta != 0 && spare_parts_in_file(node)) {
        if (node.index < 0 || static_cast<std::size_t>(node.index) >= elements.size())
            fail(file, "element [" + std::to_string(node.index) + "] is not in the file");
        const auto name_at = static_cast<std::size_t>(elements[static_cast<std::size_t>(node.index)].offset_debug());
        const relTagAttributes tag = scan_start_tag(text, name_at, file);
        const auto set = [&](const char *name, int value, std::size_t insert_at) {
            const auto found = tag.spans.find(name);
            if (found != tag.spans.end()) {
                edits.push_back({found->second.value_begin, found->second.value_end - found->second.value_begin,
                                 std::to_string(value)});
            } else {
                edits.push_back({insert_at, 0, std::string(" ") + name + "=\"" + std::to_string(value) + "\""});
            }
        };
        // New attributes go where a saved model has them: after "type".
        const auto type = tag.spans.find("type");
        const std::size_t after_type = type != tag.spans.end() ? type->second.end : tag.after_name;
        const auto spta = tag.spans.find("exp_or_spta");
        set("exp_or_spta", node.exp_or_spta, after_type);
        set("min_spta", node.min_spta, spta != tag.spans.end() ? spta->second.end : after_type);
    }
    for (const relBaseLight *child : node.children) plan_edits(*child, elements, text, file, edits);
}

}  // namespace

void write_back_spare_parts_e(const relModelingLight &model, const relFileIdentity &as_read)
{
    const std::string &file = model.model_file;
    if (file_identity(file) != as_read)
        fail(file, "the file was changed or removed during the run; it was kept as it is");
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) fail(file, "it could not be read again");

    // Parsed as bytes, so that node offsets are offsets in the text.
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) fail(file, parsed.description());
    std::vector<pugi::xml_node> elements;
    if (pugi::xml_node top = doc.child("element")) number_elements(top, elements);

    std::vector<relTextEdit> edits;
    plan_edits(model.root, elements, text, file, edits);
    // Counts filled only where the file does not carry them: it stays as it is.
    if (edits.empty()) return;
    apply_text_edits(text, std::move(edits));
    save_file_safely_e(file, text, &as_read);
}

}  // namespace rel
