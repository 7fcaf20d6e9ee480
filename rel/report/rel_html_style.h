#pragma once
// The style sheet of the HTML report, put inline in its head: the screen
// layout, a narrow-screen layout for phones, and the print layout (A4 and
// Letter alike, a page break before every section, plots within the page).
namespace rel {

/// The CSS text, without the style element.
const char *html_report_style();

}  // namespace rel
