#pragma once
// What a run's report files need, checked before any of them is removed or
// created: a directory that takes them, names that are not directories, an
// open file for every node, and the disk space for every row.
#include <string>
#include <vector>

namespace rel {

class relModelingLight;

/// Bytes one grid row takes in an element file, on average: the time and four
/// figures in "%g" form with their separators.
constexpr double report_row_bytes = 50;

/// Throws relException 52 with the reason when the reports of this run cannot
/// all be written: a report name that is a directory (a directory is never
/// removed), more nodes than files this process may keep open, or an estimate
/// of points x nodes x report_row_bytes above the free space of the reports'
/// directory (the message states the estimate). names: the files the run
/// removes and writes; points: the grid points of the run.
void check_report_room_e(const relModelingLight &model, const std::vector<std::string> &names, double points);

/// Nodes of the tree, each with its element file.
long long count_nodes(const relModelingLight &model);

/// Grid points of start, start + step, ... below end.
double grid_points(double start, double end, double step);

}  // namespace rel
