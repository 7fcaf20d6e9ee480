/*
 * Turns one report cell into a CSV field: the spaces around it are trimmed, and only a field
 * holding a comma, quote, CR or LF is wrapped in quotes with each inner quote doubled, so a"b
 * becomes "a""b".
 */
#include "table_text.h"

std::string csv_field(const std::string &cell)
{
    const std::size_t first = cell.find_first_not_of(' ');
    const std::string s =
        first == std::string::npos ? std::string() : cell.substr(first, cell.find_last_not_of(' ') - first + 1);
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}
