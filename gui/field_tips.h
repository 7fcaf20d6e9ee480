#pragma once
// What every field of the Element, Maint., Add rep., Operations and Options
// pages means, with its unit, shown as the field's tooltip: the report's terms
// (MTTF, Tm, MTTA, SPTA, Koaf, ...) explained where the user types them.
#include "main_frame_base.h"

/// Gives every field of those pages its tooltip.
void add_field_tips(MainFrameBaseClass &w);

/// What a column header of the reports' tables stands for, with its unit
/// ("MTTF", "Tlim", "Kaf.", "P(720)", "t", ...); empty for a header that
/// needs no explanation (a label, a number of a node).
wxString report_term_tip(const wxString &header);
