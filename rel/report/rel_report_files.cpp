// Report file names, their removal before a run and their creation.
#include "rel_report_files.h"

#include <cstdio>

#include <unistd.h>

#include "rel_base_light.h"
#include "rel_exception.h"
#include "rel_modeling_light.h"
#include "rel_output_file.h"
#include "rel_xml_report.h"

namespace rel {

std::string main_report_name(const std::string &model_file) { return model_file + ".txt"; }

// Element files are keyed by node index, so model "m.rel" and node 3 give "m.rel.3.txt";
// element_plot_name builds "m.rel.3.svg" the same way.
std::string element_report_name(const std::string &model_file, int index)
{
    return model_file + "." + std::to_string(index) + ".txt";
}

std::string importance_report_name(const std::string &model_file) { return model_file + ".importance.txt"; }

std::string cut_set_report_name(const std::string &model_file) { return model_file + ".cutsets.txt"; }

std::string monte_carlo_report_name(const std::string &model_file) { return model_file + ".mc.txt"; }

std::string html_report_name(const std::string &model_file) { return model_file + ".report.html"; }

namespace {
// Walks the tree depth first, node before children, adding each node's text file and then its
// plot, which gives the tree order report_file_names promises.
void collect_names(const relBaseLight &node, const std::string &model_file, std::vector<std::string> &names)
{
    names.push_back(element_report_name(model_file, node.index));
    names.push_back(element_plot_name(model_file, node.index));  // --plot
    for (const relBaseLight *child : node.children) collect_names(*child, model_file, names);
}
}  // namespace

std::vector<std::string> report_file_names(const relModelingLight &model)
{
    std::vector<std::string> names{main_report_name(model.model_file), xml_report_name(model.model_file),
                                   monte_carlo_report_name(model.model_file), html_report_name(model.model_file)};
    collect_names(model.root, model.model_file, names);
    return names;
}

// The result of unlink is not looked at, so a name that cannot be removed does not stop the names
// after it.
void remove_report_files(const std::vector<std::string> &names)
{
    // unlink, never rmdir: a directory of a report's name is not ours to delete.
    for (const std::string &name : names) ::unlink(name.c_str());
}

void open_report_stream_e(relOutputStream &out, const std::string &name, mode_t mode)
{
    // The replace creation and report_file_kind decide how an existing file is handled and which
    // error code and wording a failure carries.
    open_output_file_e(out, name, mode, relOutputCreation::replace, report_file_kind);
}

namespace {
void close_element_files_e(relBaseLight &node, const std::string &model_file)
{
    // Only streams that are open are closed, so a node whose file was never opened is passed over;
    // a throw from one node ends the walk, leaving the nodes after it unclosed.
    if (node.out_file.is_open())
        close_output_file_e(node.out_file, element_report_name(model_file, node.index), report_file_kind);
    for (relBaseLight *child : node.children) close_element_files_e(*child, model_file);
}
}  // namespace

void close_report_files_e(relModelingLight &model)
{
    // The main report is closed before any element file.
    if (model.report.is_open()) close_output_file_e(model.report, main_report_name(model.model_file), report_file_kind);
    close_element_files_e(model.root, model.model_file);
}

// Only the first character is used: "t" gives a tab, ";x" gives ";", an empty text gives no
// separator at all.
std::string separator_from_option(const std::string &after_s)
{
    if (after_s.empty()) return "";
    if (after_s[0] == 't') return "\t";
    return after_s.substr(0, 1);
}

std::string element_plot_name(const std::string &model_file, int index)
{
    return model_file + "." + std::to_string(index) + ".svg";
}

void relModelingLight::open_outfile(std::string sep)
{
    // The separator is stored before the file is opened, so it is set even when opening throws.
    separator = sep;
    open_report_stream_e(report, main_report_name(model_file), output_mode_for(model_file));
}

void relModelingLight::remove_outfile()
{
    ::unlink(main_report_name(model_file).c_str());
    ::unlink(xml_report_name(model_file).c_str());  // --report=xl
    ::unlink(importance_report_name(model_file).c_str());
    ::unlink(cut_set_report_name(model_file).c_str());  // --cut-sets
    ::unlink(html_report_name(model_file).c_str());  // --html
    // After the model-level files, each node of the tree removes its own text file and plot.
    root.remove_outfile(model_file);
}

namespace {
// Every node of the subtree gets the same separator and mode; an exception from one open ends the
// walk, so later nodes stay unopened.
void open_element_files(relBaseLight &node, const std::string &model_file, const std::string &sep, mode_t mode)
{
    node.separator = sep;
    open_report_stream_e(node.out_file, element_report_name(model_file, node.index), mode);
    for (relBaseLight *child : node.children) open_element_files(*child, model_file, sep, mode);
}
}  // namespace

void relBaseLight::open_outfile(std::string name, std::string sep)
{
    // Here name is the model file name, from which each node's element file name and the single
    // file mode are derived.
    open_element_files(*this, name, sep, output_mode_for(name));
}

// Removes this node's text file and plot, then recurses, so the whole subtree is cleared.
void relBaseLight::remove_outfile(std::string name)
{
    ::unlink(element_report_name(name, index).c_str());
    ::unlink(element_plot_name(name, index).c_str());
    for (relBaseLight *child : children) child->remove_outfile(name);
}

}  // namespace rel
