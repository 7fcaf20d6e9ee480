#include "rel_base_file.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "rel_exception.h"
#include "rel_output_sink.h"

namespace rel {

namespace {

// A node printed for diagnosis is shown whole up to these sizes; beyond them a
// pruned copy is shown, so that a hostile file cannot fill the disk through it.
constexpr int dump_depth = 64;
constexpr long long dump_nodes = 20000;
constexpr std::size_t dump_bytes = 1 << 20;

// Copies the children of from below to, down to depth levels, while the
// budget of nodes lasts; true when something was left out. Iterative: the
// source may nest far deeper than the stack could follow.
bool copy_pruned(const pugi::xml_node &from, pugi::xml_node to, int depth, long long &budget)
{
    bool cut = false;
    struct Step {
        pugi::xml_node source, target;
        int level;
    };
    std::vector<Step> stack{{from, to, 0}};
    while (!stack.empty()) {
        Step step = stack.back();
        stack.pop_back();
        for (pugi::xml_node child = step.source.last_child(); child; child = child.previous_sibling()) {
            if (step.level >= depth || budget <= 0) {
                cut = true;
                continue;
            }
            --budget;
            pugi::xml_node copy = step.target.prepend_child(child.type());
            copy.set_name(child.name());
            copy.set_value(child.value());
            for (pugi::xml_attribute a : child.attributes()) copy.append_attribute(a.name()).set_value(a.value());
            stack.push_back({child, copy, step.level + 1});
        }
    }
    return cut;
}

// Stops after a number of bytes.
class BoundedWriter : public pugi::xml_writer {
public:
    void write(const void *data, std::size_t size) override
    {
        if (written >= dump_bytes) {
            cut = true;
            return;
        }
        const std::size_t n = std::min(size, dump_bytes - written);
        output_text(std::string_view(static_cast<const char *>(data), n));
        written += n;
        if (n < size) cut = true;
    }
    std::size_t written = 0;
    bool cut = false;
};

// Nodes and depth of the subtree, counted without recursion and only as far as the limits.
bool within_limits(const pugi::xml_node &node)
{
    long long count = 0;
    int depth = 0;
    pugi::xml_node n = node.first_child();
    while (n) {
        if (++count > dump_nodes) return false;
        if (pugi::xml_node child = n.first_child()) {
            if (++depth > dump_depth) return false;
            n = child;
            continue;
        }
        while (n && !n.next_sibling()) {
            n = n.parent();
            --depth;
            if (n == node) return true;
        }
        if (n) n = n.next_sibling();
    }
    return true;
}

}  // namespace

void print_xml_diagnostic(const pugi::xml_node &node)
{
    if (within_limits(node)) {
        BoundedWriter out;
        node.print(out, " ");
        if (out.cut)
            output_text("\n[the rest of the node is not shown: it is longer than " + std::to_string(dump_bytes) +
                        " bytes]\n");
        output_flush();
        return;
    }
    pugi::xml_document pruned;
    pugi::xml_node top = pruned;
    if (node.type() != pugi::node_document) {
        top = pruned.append_child(node.type());
        top.set_name(node.name());
        top.set_value(node.value());
        for (pugi::xml_attribute a : node.attributes()) top.append_attribute(a.name()).set_value(a.value());
    }
    long long budget = dump_nodes;
    copy_pruned(node, top, dump_depth, budget);
    BoundedWriter out;
    (node.type() == pugi::node_document ? pruned.document_element().parent() : top).print(out, " ");
    output_text("\n[the rest of the node is not shown: it nests deeper than " + std::to_string(dump_depth) +
                " levels or holds more than " + std::to_string(dump_nodes) + " nodes]\n");
    output_flush();
}

pugi::xml_node load_base_section_e(pugi::xml_document &doc, const std::string &file_name, const char *section,
                                   relError code)
{
    const pugi::xml_parse_result result = doc.load_file(file_name.c_str());
    if (!result) throw relException(code, result.description());
    pugi::xml_node node = doc.child(section);
    if (!node) {
        print_xml_diagnostic(doc);
        throw relException(code);
    }
    return node;
}

}  // namespace rel
