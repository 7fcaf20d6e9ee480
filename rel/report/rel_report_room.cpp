#include "rel_report_room.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "rel_exception.h"
#include "rel_modeling_light.h"
#include "rel_output_file.h"
#include "rel_report_files.h"

namespace rel {

namespace {

std::string mebibytes(double bytes)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1024.0 * 1024.0));
    return text;
}

std::string whole(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}

// The outputs besides the element files and the main report that take a
// share, as "; XML report 12.0 MiB, plots 3.1 MiB".
std::string parts(const relOutputEstimate &e)
{
    std::string text;
    const auto add = [&](const char *name, double bytes) {
        if (bytes > 0) text += (text.empty() ? "; " : ", ") + std::string(name) + " " + mebibytes(bytes);
    };
    add("XML report", e.xml_report + e.xml_waiting);
    add("importance report", e.importance);
    add("Monte Carlo report", e.monte_carlo);
    add("plots", e.plots);
    return text;
}

// Files the outputs make: the main report and an element file per node, the
// XML report with the file its rows wait in, a plot per node, and one file of
// each other output asked for.
double files_made(const relOutputEstimate &e, long long nodes)
{
    double files = 1 + static_cast<double>(nodes);
    if (e.xml_report > 0) files += 2;
    if (e.plots > 0) files += static_cast<double>(nodes);
    for (double bytes : {e.importance, e.monte_carlo, e.html})
        if (bytes > 0) files += 1;
    return files;
}

// Old reports that make way for the new ones.
double files_removed(const std::vector<std::string> &names)
{
    double files = 0;
    for (const std::string &name : names) {
        struct stat st {};
        if (::lstat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) files += 1;
    }
    return files;
}

// Files a run keeps open besides the element files: standard streams, the
// main report, the model file and a few the C library may need.
constexpr long long other_open_files = 16;

}  // namespace

std::string report_directory(const std::string &model_file)
{
    const std::filesystem::path dir = std::filesystem::path(model_file).parent_path();
    return dir.empty() ? "." : dir.string();
}

long long count_nodes(const relModelingLight &model)
{
    long long n = 0;
    std::vector<const relBaseLight *> stack{&model.root};
    while (!stack.empty()) {
        const relBaseLight *node = stack.back();
        stack.pop_back();
        ++n;
        for (const relBaseLight *child : node->children) stack.push_back(child);
    }
    return n;
}

double grid_points(double start, double end, double step)
{
    if (!(step > 0) || !(end > start)) return 0;
    return std::ceil((end - start) / step);
}

void check_report_room_e(const relModelingLight &model, const std::vector<std::string> &names, double points,
                         const relOutputEstimate &outputs)
{
    for (const std::string &name : names) {
        struct stat st {};
        if (::lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            throw relException(relError::report_not_written,
                               "Cannot create report file " + name + ": a directory has that name");
    }

    const long long nodes = count_nodes(model);
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY &&
        static_cast<double>(nodes + other_open_files) > static_cast<double>(files.rlim_cur)) {
        throw relException(relError::report_not_written,
                           "The model has " + std::to_string(nodes) +
                               " nodes and each keeps its report file open during the run, but this process may "
                               "open only " +
                               std::to_string(files.rlim_cur) + " files (ulimit -n)");
    }

    check_memory_room_e(relError::report_not_written, "The outputs of this run", outputs.memory, nodes, points);

    const std::string dir = report_directory(model.model_file);
    probe_output_directory_e(dir, report_file_kind);
    struct statvfs fs {};
    if (::statvfs(dir.c_str(), &fs) != 0) return;  // no figure to judge by: the writes will tell
    // A file system that counts its files (f_files 0: one that makes them as needed).
    const double new_files = files_made(outputs, nodes) - files_removed(names);
    if (fs.f_files > 0 && new_files > static_cast<double>(fs.f_favail)) {
        throw relException(relError::report_not_written,
                           "The reports of this run would make " + whole(new_files) + " more files (" +
                               std::to_string(nodes) + " nodes), but only " +
                               std::to_string(static_cast<unsigned long long>(fs.f_favail)) +
                               " more can be made in " + dir);
    }
    const double free_bytes = static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize);
    const double estimate = outputs.disk();
    if (estimate > free_bytes) {
        throw relException(relError::report_not_written,
                           "The reports of this run would take about " + mebibytes(estimate) + " (" +
                               std::to_string(nodes) + " nodes x " + whole(points) + " points" + parts(outputs) +
                               "), but only " + mebibytes(free_bytes) + " are free in " + dir);
    }
}

void check_memory_room_e(relError code, const std::string &what, double bytes, long long nodes, double points)
{
    const double memory = available_memory();
    if (bytes > memory)
        throw relException(code, what + " would hold about " + mebibytes(bytes) + " in memory at once (" +
                                     std::to_string(nodes) + " nodes x " + whole(points) +
                                     " points), but this process may take only " + mebibytes(std::max(0.0, memory)) +
                                     " more");
}

}  // namespace rel
