#include "rel_kept_model_text.h"

#include <cstdio>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "rel_exception.h"
#include "rel_modeling_light.h"
#include "rel_parameter_check.h"
#include "rel_types.h"
#include "rel_xml_file.h"
#include "rel_xml_number.h"
#include "rel_xml_text_edits.h"

namespace rel {

namespace {

// A change the text cannot take in place: the model is then written whole.
struct NotInPlace {};

// An attribute value as the model file's writer escapes it: a label comes back
// byte for byte, a control character as a character reference.
std::string attribute_text(const std::string &value)
{
    std::string out;
    for (const char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char ref[8];
                std::snprintf(ref, sizeof ref, "&#%d;", c);
                out += ref;
            } else {
                out += c;
            }
        }
    }
    return out;
}

class EditPlan {
public:
    EditPlan(const std::string &text, const std::string &file) : text(text), file(file) {}

    void node(const relBaseLight &was, const relBaseLight &now, const pugi::xml_node &xml)
    {
        if (was.type != now.type || was.children.size() != now.children.size()) throw NotInPlace{};
        const relTagAttributes tag = scan_start_tag(text, static_cast<std::size_t>(xml.offset_debug()), file);
        if (was.label != now.label) set(tag, "label", attribute_text(now.label));
        if (was.name != now.name) set_or_remove(tag, "name", now.name);
        if (was.ref != now.ref) set(tag, "ref", attribute_text(now.ref));
        counts(was, now, tag);
        if (was.type == rel_type_vote && was.vote_k != now.vote_k) set(tag, "k", std::to_string(now.vote_k));
        if (was.beta != now.beta) set(tag, "beta", real_to_xml_text(now.beta));
        if (now.is_element()) {
            law(was, now, xml);
            if (spare_parts_in_file(now) && (was.exp_or_spta != now.exp_or_spta || was.min_spta != now.min_spta)) {
                set(tag, "exp_or_spta", std::to_string(now.exp_or_spta));
                set(tag, "min_spta", std::to_string(now.min_spta));
            }
        }
        maintenance(was, now, xml, tag);
        if (!now.is_element()) {
            std::size_t i = 0;
            for (pugi::xml_node child : xml.children("element")) {
                if (i >= now.children.size()) throw NotInPlace{};
                node(*was.children[i], *now.children[i], child);
                ++i;
            }
            if (i != now.children.size()) throw NotInPlace{};
        }
    }

    std::vector<relTextEdit> edits;

private:
    // The attribute's value replaced, or the attribute added after the tag's last one.
    void set(const relTagAttributes &tag, const std::string &name, const std::string &value)
    {
        const auto found = tag.spans.find(name);
        if (found != tag.spans.end()) {
            const relTagAttributes::Span &s = found->second;
            edits.push_back({s.value_begin, s.value_end - s.value_begin, value});
        } else {
            edits.push_back({tag.attributes_end, 0, " " + name + "=\"" + value + "\""});
        }
    }

    // A text attribute set, or taken out of the tag when it becomes empty.
    void set_or_remove(const relTagAttributes &tag, const std::string &name, const std::string &value)
    {
        const auto found = tag.spans.find(name);
        if (!value.empty() || found == tag.spans.end()) {
            if (!value.empty()) set(tag, name, attribute_text(value));
            return;
        }
        const relTagAttributes::Span &s = found->second;
        edits.push_back({s.blank_begin, s.end - s.blank_begin, ""});
    }

    void counts(const relBaseLight &was, const relBaseLight &now, const relTagAttributes &tag)
    {
        if (was.count_and != now.count_and || was.count_voted() != now.count_voted()) throw NotInPlace{};
        if (was.count != now.count)
            set(tag, now.count_voted() ? "count_vote" : now.count_and ? "count_and" : "count_or", std::to_string(now.count));
        if (now.count_voted() && was.count_k != now.count_k) set(tag, "count_k", std::to_string(now.count_k));
    }

    void law(const relBaseLight &was, const relBaseLight &now, const pugi::xml_node &xml)
    {
        const relDistrElement &a = was.distr, &b = now.distr;
        if (a.type == b.type && a.med == b.med && a.dev == b.dev) return;
        const pugi::xml_node fail = xml.child("fail");
        const relTagAttributes tag = scan_start_tag(text, static_cast<std::size_t>(fail.offset_debug()), file);
        // The fixed law holds its p in full; a law changed to or from it is written whole.
        if ((a.type == rel_distr_fixed) != (b.type == rel_distr_fixed)) throw NotInPlace{};
        if (b.type == rel_distr_fixed) {
            set(tag, "p", shortest_number_text(b.med));
            return;
        }
        if (a.type != b.type) set(tag, "distr", rel_type_probability_to_string(b.type));
        if (a.med != b.med) set(tag, "med", real_to_xml_text(b.med));
        if (a.dev != b.dev) set(tag, "dev", real_to_xml_text(b.dev));
    }

    void maintenance(const relBaseLight &was, const relBaseLight &now, const pugi::xml_node &xml,
                     const relTagAttributes &element_tag)
    {
        const int was_id = was.maint ? was.maint->id : -1, now_id = now.maint ? now.maint->id : -1;
        if (was_id == now_id && was.repair_time == now.repair_time) return;
        if (was_id != now_id && !now.maint) throw NotInPlace{};
        const pugi::xml_node m = xml.child("maint");
        if (m) {
            const relTagAttributes tag = scan_start_tag(text, static_cast<std::size_t>(m.offset_debug()), file);
            if (was_id != now_id) set(tag, "id", std::to_string(now_id));
            if (was.repair_time != now.repair_time) set(tag, "repair_time", real_to_xml_text(now.repair_time));
            return;
        }
        // A new "maint" node, first among the element's children, indented as
        // its first child is (one tab below the element's own tag without one).
        if (element_tag.self_closing) throw NotInPlace{};
        const pugi::xml_node first = xml.find_child([](const pugi::xml_node &c) { return c.type() == pugi::node_element; });
        std::string indent = first ? line_indent(static_cast<std::size_t>(first.offset_debug()) - 1)
                                   : line_indent(static_cast<std::size_t>(xml.offset_debug()) - 1) + "\t";
        std::string tag = "\n" + indent + "<maint";
        if (now.maint) tag += " id=\"" + std::to_string(now_id) + "\"";
        tag += " repair_time=\"" + real_to_xml_text(now.repair_time) + "\" />";
        edits.push_back({element_tag.close + 1, 0, tag});
    }

    // The blanks before a tag that opens at `at` on its own line; empty when
    // anything else stands before it on the line.
    std::string line_indent(std::size_t at) const
    {
        const std::size_t line = text.rfind('\n', at);
        const std::size_t begin = line == std::string::npos ? 0 : line + 1;
        std::string indent = text.substr(begin, at - begin);
        return indent.find_first_not_of(" \t") == std::string::npos ? indent : std::string();
    }

    const std::string &text;
    const std::string &file;
};

}  // namespace

std::string model_text_keeping_e(relModelingLight &model, const std::string &original)
{
    const std::string written = model.model_text_e();
    // A text read as the model file's reader reads it; false when it refuses it.
    const auto read = [&model](relModelingLight &into, const std::string &text) {
        into.model_file = model.model_file;
        try {
            into.load_model_text_e(text);
        } catch (const relException &) {
            return false;
        }
        return true;
    };
    // The original as the reader gives it, to see what changed since.
    relModelingLight was;
    if (!read(was, original)) return written;

    // Parsed as bytes, so that node offsets are offsets in the text.
    pugi::xml_document doc;
    if (!doc.load_buffer(original.data(), original.size(), pugi::parse_default, pugi::encoding_utf8)) return written;
    std::string text = original;
    try {
        EditPlan plan(original, model.model_file);
        plan.node(was.root, model.root, doc.child("element"));
        apply_text_edits(text, std::move(plan.edits));
    } catch (const NotInPlace &) {
        return written;
    }
    // Kept only when it reads back as the model in memory.
    relModelingLight again;
    if (!read(again, text)) return written;
    return again.model_text_e() == written ? text : written;
}

std::string save_model_keeping_text_e(relModelingLight &model, const std::string &original,
                                      const std::string &file_name, const relFileIdentity *keep_if)
{
    std::string text = model_text_keeping_e(model, original);
    save_file_safely_e(file_name, text, keep_if);
    model.model_file = file_name;
    return text;
}

}  // namespace rel
