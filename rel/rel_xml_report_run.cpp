#include "rel_xml_report_run.h"

#include "rel_exact_number.h"

namespace rel {

namespace {

std::string number(double v) { return exact_number_text(v); }

const char *yes_no(bool b) { return b ? "yes" : "no"; }

}  // namespace

relXmlReportRun xml_report_run(const relRunSettings &s)
{
    relXmlReportRun run;
    run.automatic = is_automatic(s);
    run.precision = precision(s);
    run.settings = {
        {"model", s.model_file},
        {"write", yes_no(s.write_model)},
        {"start", number(s.start_time)},
        {"end", number(s.end_time)},
        {"delta", number(s.delta_time)},
        {"no-restore", yes_no(s.no_restore)},
        {"no-maintenance", yes_no(s.no_maint)},
        {"no-spta", yes_no(s.no_spta)},
        {"no-count", yes_no(s.no_count)},
        {"auto", std::to_string(s.auto_level)},
        {"operation", std::to_string(s.operation)},
        {"inspect-ratio", number(s.seq_ratio)},
        {"inspect-alpha", number(s.seq_alpha)},
        {"inspect-beta", number(s.seq_beta)},
        {"separator", s.separator},
    };
    // The hidden choice of evaluation is listed only when it is not the
    // usual one, so the results of every ordinary run keep their bytes.
    if (s.evaluation != rel::relRunSettings{}.evaluation)
        run.settings.push_back({"evaluation", rel::evaluation_name(s.evaluation)});
    return run;
}

}  // namespace rel
