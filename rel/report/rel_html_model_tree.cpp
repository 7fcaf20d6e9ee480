// The element tree as an indented HTML table.
#include "rel_html_model_tree.h"

#include <cstdio>
#include <sstream>

#include "rel_html_text.h"
#include "rel_number_format.h"

namespace rel {

namespace {

// The value as append_general6 writes it, in a string of its own so that it can be joined into
// cell text.
std::string number(double v)
{
    std::string s;
    append_general6(s, v);
    return s;
}

// Wraps text that is already escaped in a td and never escapes it itself, so each caller escapes
// the user's text first. A null class leaves the attribute out: cell("3", "num") gives <td
// class="num">3</td>.
std::string cell(const std::string &text, const char *css_class = nullptr)
{
    return std::string("<td") + (css_class ? std::string(" class=\"") + css_class + "\"" : "") + ">" + text + "</td>";
}

// "exp", "weibull: scale 30000, shape 2" as the captions of the law's parameters
// name them; for a reference the node it stands for, "→ Supply [3]".
std::string law(const relBaseLight &node)
{
    // A resolved source shows its label and index. An unresolved reference falls back to its raw
    // ref text, escaped.
    if (node.is_reference())
        return "→ " + (node.source ? html_escaped(node.source->label) + " [" + std::to_string(node.source->index) + "]"
                                         : html_escaped(node.ref));
    // Nodes that are neither references nor elements have no law, so their cell stays empty.
    if (!node.is_element()) return "";
    std::string first, second;
    // An empty caption drops its value: med always goes with the first caption and dev with the
    // second.
    rel_type_probability_to_string_params(node.distr.type, first, second);
    std::string text = html_escaped(rel_type_probability_to_string(node.distr.type));
    if (!first.empty()) text += ": " + html_escaped(first) + " " + number(node.distr.med);
    if (!second.empty()) text += ", " + html_escaped(second) + " " + number(node.distr.dev);
    return text;
}

// A vote group's kind names its k of n children, a "not" group what it does,
// and a node that references stand for its name.
std::string kind(const relBaseLight &node)
{
    // The vote's n is the number of children, so vote_k 2 with three children reads "(2 of 3)".
    std::string text = html_escaped(rel_type_to_string(node.type));
    if (node.type == rel_type_vote)
        text += " (" + std::to_string(node.vote_k) + " of " + std::to_string(node.children.size()) + ")";
    if (node.type == rel_type_not) text += " (failed while its child works)";
    if (!node.name.empty()) text += ", name “" + html_escaped(node.name) + "”";
    return text;
}

// Empty when both counts are zero. Otherwise exp_or_spta, with the limit added only when min_spta
// is nonzero: 4 and 2 give "4, limit 2".
std::string spare_parts(const relBaseLight &node)
{
    if (node.exp_or_spta == 0 && node.min_spta == 0) return "";
    return std::to_string(node.exp_or_spta) + (node.min_spta ? ", limit " + std::to_string(node.min_spta) : "");
}

std::string maintenance(const relBaseLight &node)
{
    std::string text;
    // The "; " separator goes in only when maintenance text is already there, so a node with only
    // a repair time of 8 reads "repair 8 h".
    if (node.maint)
        text = html_escaped(node.maint->label) + " (MID " + std::to_string(node.maint->id) + ", period " +
               number(node.maint->interval) + " h)";
    if (node.repair_time > 0) text += (text.empty() ? "" : "; ") + std::string("repair ") + number(node.repair_time) + " h";
    return text;
}

}  // namespace

std::string html_count_text(const relBaseLight &node)
{
    std::string text;
    // Any count below 2, zero and negatives included, shows as a single unit.
    if (node.count < 2)
        text = "1";
    else if (node.count_voted())
        text = std::to_string(node.count_k) + " of " + std::to_string(node.count) + " (vote)";
    else
        text = std::to_string(node.count) + (node.count_and ? " (and)" : " (or)");
    // The beta part is added after every branch, even after a count of 1.
    if (node.beta > 0) text += ", common cause β " + number(node.beta);
    return text;
}

namespace {

// Writes the node's row before its children's rows, each child one depth deeper, which gives
// pre-order. The recursion goes as deep as the tree.
void rows(const relBaseLight &node, int depth, std::ostream &out)
{
    std::string row;
    const std::string number_text = std::to_string(node.index);
    row += "<tr id=\"node-" + number_text + "\">";
    row += cell(number_text, "num");
    char indent[32];
    // 0.3em plus 1.2em per level: depth 2 gives "2.7em". snprintf truncates rather than writing
    // past the buffer.
    std::snprintf(indent, sizeof indent, "%.1fem", 0.3 + 1.2 * depth);
    // This cell is built by hand because cell() carries only a class, not the indent's style.
    row += "<td class=\"node\" style=\"padding-left:" + std::string(indent) + "\">" + html_escaped(node.label) +
           "</td>";
    row += cell(kind(node));
    row += cell(law(node));
    row += cell(html_escaped(html_count_text(node)), "num");
    row += cell(spare_parts(node), "num");
    row += cell(maintenance(node));
    row += cell(html_escaped(node.operations.show()));
    row += "</tr>\n";
    out << row;
    for (const relBaseLight *child : node.children) rows(*child, depth + 1, out);
}

}  // namespace

// Header first, then the rows from the root at depth 0, then the closing tags.
void write_html_model_tree(std::ostream &out, const relBaseLight &root)
{
    out << "<table class=\"tree\">\n<thead><tr><th>No.</th><th>Node</th><th>Kind</th><th>Law and "
                      "parameters (h)</th><th>Count</th><th>Spare parts</th><th>Maintenance</th><th>Operations</th>"
                      "</tr></thead>\n<tbody>\n";
    rows(root, 0, out);
    out << "</tbody>\n</table>\n";
}

std::string html_model_tree(const relBaseLight &root)
{
    std::ostringstream out;
    write_html_model_tree(out, root);
    return out.str();
}

}  // namespace rel
