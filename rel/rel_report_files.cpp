// Report file names, their removal before a run and their creation.
#include "rel_report_files.h"

#include <cstdio>

#include "rel_base_light.h"
#include "rel_modeling_light.h"

namespace rel {

std::string main_report_name(const std::string &model_file) { return model_file + ".txt"; }

// E.g. "m.xml" and 3 give "m.xml.3.txt".
std::string element_report_name(const std::string &model_file, int index)
{
    return model_file + "." + std::to_string(index) + ".txt";
}

std::string importance_report_name(const std::string &model_file) { return model_file + ".importance.txt"; }

void relModelingLight::open_outfile(std::string sep)
{
    separator = sep;
    // clear() drops the error flags left from earlier use of the stream, and trunc empties an
    // existing report.
    if (report.is_open()) report.close();
    report.clear();
    report.open(main_report_name(model_file), std::ios::out | std::ios::trunc);
}

void relModelingLight::remove_outfile()
{
    // The return values are ignored, so a report that does not exist is no error.
    std::remove(main_report_name(model_file).c_str());
    std::remove(importance_report_name(model_file).c_str());
    root.remove_outfile(model_file);
}

void relBaseLight::open_outfile(std::string name, std::string sep)
{
    separator = sep;
    if (out_file.is_open()) out_file.close();
    out_file.clear();
    out_file.open(element_report_name(name, index), std::ios::out | std::ios::trunc);
    // Each node opens its own element file before its children do theirs, so the whole tree gets
    // one file per node.
    for (relBaseLight *child : children) child->open_outfile(name, sep);
}

void relBaseLight::remove_outfile(std::string name)
{
    std::remove(element_report_name(name, index).c_str());
    // Recurses like open_outfile, so the file of every node in the tree is removed.
    for (relBaseLight *child : children) child->remove_outfile(name);
}

}  // namespace rel
