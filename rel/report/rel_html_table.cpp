// Report tables as HTML tables.
#include "rel_html_table.h"

#include <algorithm>
#include <sstream>

#include "rel_html_text.h"

namespace rel {

namespace {

// A number, or a figure marked as not reached, is aligned to the right.
bool numeric(const std::string &cell) { return report_number(cell) || not_reached_figure(cell); }

}  // namespace

// The class attribute appears only for a non-empty class, and the caption only for a non-empty
// title. The header row has exactly width cells: headers past columns.size() are empty, and
// columns beyond width are dropped.
void write_html_table_head(std::ostream &out, const std::string &title, const std::vector<std::string> &columns,
                           std::size_t width, const std::string &css_class)
{
    out << "<table" << (css_class.empty() ? std::string() : " class=\"" + html_escaped(css_class) + "\"") << ">\n";
    if (!title.empty()) out << "<caption>" << html_escaped(title) << "</caption>\n";
    out << "<thead><tr>";
    for (std::size_t i = 0; i < width; ++i)
        out << "<th>" << (i < columns.size() ? html_escaped(columns[i]) : std::string()) << "</th>";
    out << "</tr></thead>\n<tbody>\n";
}

void write_html_table_row(std::ostream &out, const std::vector<std::string> &cells, std::size_t width)
{
    std::string row = "<tr>";
    // Writes max(width, cells.size()) cells, so a row longer than width is never cut short.
    for (std::size_t i = 0; i < std::max(width, cells.size()); ++i) {
        const std::string empty;
        const std::string &text = i < cells.size() ? cells[i] : empty;
        // The numeric test looks at the raw cell text, before escaping.
        row += numeric(text) ? "<td class=\"num\">" : "<td>";
        row += html_escaped(text) + "</td>";
    }
    row += "</tr>\n";
    out << row;
}

void write_html_table_end(std::ostream &out) { out << "</tbody>\n</table>\n"; }

std::string html_table(const ReportTable &table, const std::string &css_class)
{
    // The width is the widest of the headers and every row, so head and rows share it: three
    // columns and a five-cell row give a table five cells wide.
    std::size_t width = table.columns.size();
    for (const auto &row : table.rows) width = std::max(width, row.size());
    std::ostringstream out;
    write_html_table_head(out, table.title, table.columns, width, css_class);
    for (const auto &row : table.rows) write_html_table_row(out, row, width);
    write_html_table_end(out);
    return out.str();
}

}  // namespace rel
