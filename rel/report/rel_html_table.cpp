// Report tables as HTML tables.
#include "rel_html_table.h"

#include <algorithm>

#include "rel_html_text.h"

namespace rel {

namespace {

// A number, or a figure marked as not reached, is aligned to the right.
bool numeric(const std::string &cell) { return report_number(cell) || not_reached_figure(cell); }

}  // namespace

std::string html_table(const ReportTable &table, const std::string &css_class)
{
    std::string out = "<table" + (css_class.empty() ? std::string() : " class=\"" + html_escaped(css_class) + "\"") + ">\n";
    if (!table.title.empty()) out += "<caption>" + html_escaped(table.title) + "</caption>\n";
    std::size_t width = table.columns.size();
    for (const auto &row : table.rows) width = std::max(width, row.size());
    out += "<thead><tr>";
    for (std::size_t i = 0; i < width; ++i)
        out += "<th>" + (i < table.columns.size() ? html_escaped(table.columns[i]) : std::string()) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (const auto &row : table.rows) {
        out += "<tr>";
        for (std::size_t i = 0; i < width; ++i) {
            const std::string text = i < row.size() ? row[i] : std::string();
            out += numeric(text) ? "<td class=\"num\">" : "<td>";
            out += html_escaped(text) + "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n";
    return out;
}

}  // namespace rel
