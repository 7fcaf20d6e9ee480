#pragma once
// A report's table in an HTML document: its title as the caption, its column
// headers, its cells as written in the text report (numbers right-aligned).
// A long table is written row by row, never held whole.
#include <ostream>
#include <string>
#include <vector>

#include "rel_report_reading.h"

namespace rel {

/// The table as an HTML table element of that class (none when empty).
/// Every cell keeps the text of the report, escaped.
std::string html_table(const ReportTable &table, const std::string &css_class = "");

/// The same table written in parts: its head (caption and the header row,
/// `width` cells wide), then each row, then its end.
void write_html_table_head(std::ostream &out, const std::string &title, const std::vector<std::string> &columns,
                           std::size_t width, const std::string &css_class);
/// A row of at least `width` cells (the missing ones empty).
void write_html_table_row(std::ostream &out, const std::vector<std::string> &cells, std::size_t width);
void write_html_table_end(std::ostream &out);

}  // namespace rel
