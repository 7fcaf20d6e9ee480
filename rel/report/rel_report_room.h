#pragma once
// What a run's report files need, checked before any of them is removed or
// created: a directory that takes them, names that are not directories, an
// open file for every node, the disk space for every output and the memory
// the outputs hold.
#include <string>
#include <vector>

#include "rel_error_code.h"
#include "rel_output_estimate.h"

namespace rel {

class relModelingLight;

/// Throws relException 52 with the reason when the outputs of this run cannot
/// all be written: a report name that is a directory (a directory is never
/// removed), more nodes than files this process may keep open, outputs
/// (rel_output_estimate.h) above the memory this process may still take, a
/// reports' directory in which no file can be made (the reason, as the system
/// tells it), or above the files or the free space it has left (each message
/// states the estimate). names: the files the run removes and writes; points: the grid
/// points of the run.
void check_report_room_e(const relModelingLight &model, const std::vector<std::string> &names, double points,
                         const relOutputEstimate &outputs);

/// Throws relException code when bytes are above the memory this process may
/// still take: "<what> would hold about ... in memory at once (<nodes> nodes x
/// <points> points), but ...".
void check_memory_room_e(relError code, const std::string &what, double bytes, long long nodes, double points);

/// The directory the reports of a model file go to ("." for a bare name).
std::string report_directory(const std::string &model_file);

/// Nodes of the tree, each with its element file.
long long count_nodes(const relModelingLight &model);

/// Grid points of start, start + step, ... below end.
double grid_points(double start, double end, double step);

}  // namespace rel
