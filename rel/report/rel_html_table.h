#pragma once
// A report's table in an HTML document: its title as the caption, its column
// headers, its cells as written in the text report (numbers right-aligned).
#include <string>

#include "rel_report_reading.h"

namespace rel {

/// The table as an HTML table element of that class (none when empty).
/// Every cell keeps the text of the report, escaped.
std::string html_table(const ReportTable &table, const std::string &css_class = "");

}  // namespace rel
