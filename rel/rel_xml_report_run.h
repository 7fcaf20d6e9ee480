#pragma once
// The run settings as the XML results list them.
#include "rel_xml_report.h"
#include "rel_run_settings.h"

namespace rel {

/// The run description of the XML results for these settings.
relXmlReportRun xml_report_run(const relRunSettings &settings);

}  // namespace rel
