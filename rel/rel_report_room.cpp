/*
 * Checks before a run that its reports can be written. No report name may be an existing
 * directory, the node count plus a reserve must fit the open-file limit, and an estimate of the
 * rows must fit the free space. count_nodes and grid_points supply the figures, and each refusal
 * is relException 52 with its reason.
 */
#include "rel_report_room.h"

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

namespace rel {

namespace {

std::string mebibytes(double bytes)
{
    char text[64];
    // E.g. 1572864 bytes give "1.5 MiB".
    std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1024.0 * 1024.0));
    return text;
}

// Files a run keeps open besides the element files: standard streams, the
// main report, the model file and a few the C library may need.
constexpr long long other_open_files = 16;

}  // namespace

long long count_nodes(const relModelingLight &model)
{
    long long n = 0;
    // An explicit stack walks the tree without recursion, however deep it is, and the root is
    // counted too.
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
    // A step of 0 or below, an empty interval and NaN all give 0 points. E.g. 0 to 10 by 3 gives
    // ceil(3.33) = 4 points: 0, 3, 6, 9.
    if (!(step > 0) || !(end > start)) return 0;
    return std::ceil((end - start) / step);
}

void check_report_room_e(const relModelingLight &model, const std::vector<std::string> &names, double points)
{
    for (const std::string &name : names) {
        struct stat st {};
        // lstat does not follow a symbolic link, so only a name that is itself a directory is
        // refused; a name that does not exist passes.
        if (::lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            throw relException(52, "Cannot create report file " + name + ": a directory has that name");
    }

    const long long nodes = count_nodes(model);
    rlimit files{};
    // When the limit is unlimited or cannot be read, no check is made.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY &&
        static_cast<double>(nodes + other_open_files) > static_cast<double>(files.rlim_cur)) {
        throw relException(52, "The model has " + std::to_string(nodes) +
                                   " nodes and each keeps its report file open during the run, but this process may "
                                   "open only " + std::to_string(files.rlim_cur) + " files (ulimit -n)");
    }

    std::filesystem::path dir = std::filesystem::path(model.model_file).parent_path();
    if (dir.empty()) dir = ".";
    struct statvfs fs {};
    if (::statvfs(dir.c_str(), &fs) != 0) return;  // no figure to judge by: the writes will tell
    // f_bavail counts the blocks free to unprivileged users, in units of f_frsize.
    const double free_bytes = static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize);
    // Each file gets 1024 bytes on top of its rows. E.g. 1000 nodes and 100 points give 1000 x
    // (5000 + 1024) = 6024000 bytes, shown as "5.7 MiB".
    const double estimate = static_cast<double>(nodes) * (points * report_row_bytes + 1024.0);
    if (estimate > free_bytes) {
        char figures[160];
        std::snprintf(figures, sizeof figures, "%lld nodes x %.0f points", nodes, points);
        throw relException(52, "The reports of this run would take about " + mebibytes(estimate) + " (" + figures +
                                   "), but only " + mebibytes(free_bytes) + " are free in " + dir.string());
    }
}

}  // namespace rel
