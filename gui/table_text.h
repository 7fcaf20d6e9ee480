#pragma once
// The results tables as text for other programs: a cell as a CSV field.
#include <string>

/// A cell as a CSV field: the blanks that align it in a report are left out,
/// so an empty cell stays empty and a number stays a number for a
/// spreadsheet; a cell with a comma, a quote or a line end is quoted.
std::string csv_field(const std::string &cell);
