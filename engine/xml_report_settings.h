#pragma once
// The run settings as the XML results list them.
#include "rel_xml_report.h"
#include "run_settings.h"

namespace kestor {

/// The run description of the XML results for these settings.
rel::relXmlReportRun xml_report_run(const RunSettings &settings);

}  // namespace kestor
