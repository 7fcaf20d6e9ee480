/*
 * Gathers the checks, derived values and argument text of relRunSettings. validate_run_settings
 * calls the check_ functions in a fixed order and then applies its own grid and write-back rules,
 * so the first broken rule decides the message. engine_arguments turns settings back into
 * command-line text that names only what differs from a default-constructed relRunSettings.
 * apply_calc_text and importance_times_from_text parse option text, and apply_calc_text changes
 * the settings only when all of its text is read.
 */
#include "rel_run_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "rel_exception.h"
#include "rel_parameter_check.h"
#include "rel_worker_pool.h"

namespace rel {

namespace {

// What is wrong with a refused time interval, with its values.
std::string interval_fault(const relRunSettings &s)
{
    // Both faults can hold at once and are then joined by "; "; e.g. start 5, end 2 and step 3
    // give both.
    std::string fault;
    if (s.start_time >= s.end_time)
        fault = "the start time " + shortest_number_text(s.start_time) + " is not before the end time " +
                shortest_number_text(s.end_time);
    // The step is compared with the end time as given, e.g. step 2 with end 2 is refused.
    if (s.delta_time >= s.end_time)
        fault += (fault.empty() ? "" : "; ") + std::string("the time step ") + shortest_number_text(s.delta_time) +
                 " is not shorter than the end time " + shortest_number_text(s.end_time);
    return fault;
}

// The separator as the user can read it: a control character by its escape or code.
std::string visible(const std::string &separator)
{
    std::string shown;
    // Bytes are read as unsigned so that bytes above 0x7f pass through as they are. Only newline
    // and return get letter escapes, so a tab shows as "\x09".
    for (const unsigned char c : separator) {
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            shown += code;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

std::string number_argument(const char *option, double v)
{
    return std::string("--") + option + "=" + shortest_number_text(v);
}

// "--report=": "xl" for the XML report, then "s" and the separator ("t" for a tab, nothing for none).
std::string report_argument(const relRunSettings &s)
{
    // E.g. the XML report with ";" gives "--report=xls;", a tab alone gives "--report=st" and no
    // separator gives "--report=s".
    return std::string("--report=") + (s.report_xml ? "xl" : "") + "s" + (s.separator == "\t" ? "t" : s.separator);
}

}  // namespace

void check_finite_times(const relRunSettings &s)
{
    // Every comparison with NaN is false: the checks that follow would let it
    // through, and a grid of NaN times has no point at all.
    for (const auto &[option, what, t] : {std::tuple{"st", "the start time", s.start_time},
                                          std::tuple{"et", "the end time", s.end_time},
                                          std::tuple{"dt", "the time step", s.delta_time}})
        if (!std::isfinite(t))
            throw relException(relError::bad_time_interval, number_argument(option, t) + ": " + what +
                                                                " must be a finite number of hours");
    // The importance times are checked after the three grid times, so a bad grid time is reported
    // first.
    for (const double t : s.importance_times)
        if (!std::isfinite(t))
            throw relException(relError::bad_time_interval, "--importance time " + shortest_number_text(t) +
                                                                ": an importance time must be a finite number of hours");
}

void check_time_interval(const relRunSettings &s)
{
    // E.g. start 0, end 100 and step 1 pass, while start 100 with end 100 is refused.
    if (!is_exchange(s) && (s.delta_time >= s.end_time || s.start_time >= s.end_time))
        throw relException(relError::bad_time_interval, interval_fault(s));
}

// The plots (and the HTML report) are drawn from the element files read back: the separator must
// split every line of rows into its numbers, keep the lines whole, and leave
// the header of the rows ("t", "p(t)") recognisable.
void check_plot_separator(const relRunSettings &s)
{
    // Only runs that read the element files back need these rules.
    if (!s.plot && !s.html) return;
    // --plot is named when both are asked for.
    const std::string option = s.plot ? "Option --plot: " : "Option --html: ";
    if (s.separator.empty())
        throw relSettingError(option + "the reports need a column separator (--report=\"s\" leaves none)");
    const std::string shown = "\"" + visible(s.separator) + "\"";
    // The set holds digits, signs, the point, exponent letters and the letters of "nan" and "inf".
    // Any of them in the separator could join a neighbouring number.
    if (s.separator.find_first_of("0123456789.+-eEnNaAiIfF") != std::string::npos)
        throw relSettingError(option + "the column separator " + shown +
                              " can be part of a number in the reports");
    if (s.separator.find_first_of("\n\r") != std::string::npos)
        throw relSettingError(option + "the column separator " + shown + " ends the lines of the reports");
    if (s.separator.find_first_of("tp()") != std::string::npos)
        throw relSettingError(option + "the column separator " + shown +
                              " is part of the column headers \"t\" and \"p(t)\" of the element files");
}

// The plan of an automatic run divides by both risks and by what is left of
// them: at least one must be given (the other takes its value), and together
// they stay below 1, or its lines meet or cross.
void check_inspection_risks(const relRunSettings &s)
{
    // Without a plan (a ratio of 0 or below, or NaN), or with a fixed grid, there is nothing to
    // check.
    if (!(s.seq_ratio > 0) || !is_automatic(s)) return;
    // E.g. --inspectl=0.1 alone gives 0.1 and 0.1, while 0.6 and 0.5 add up to 1.1 and are
    // refused.
    const auto [alpha, beta] = resolved_risks(s);
    // alpha is 0 only when neither risk was given.
    if (alpha == 0)
        throw relSettingError(
            "Option --inspectk: the acceptance-test plan needs a risk: give --inspectl or --inspectb");
    // Written as a negated test so that a NaN sum is refused as well.
    if (!(alpha + beta < 1))
        throw relSettingError("Options --inspectl and --inspectb: the risks " + shortest_number_text(alpha) + " and " +
                              shortest_number_text(beta) + " must add up to less than 1");
}

void validate_run_settings(const relRunSettings &s)
{
    // The finite check must come first, because NaN passes every comparison that follows.
    check_finite_times(s);
    check_time_interval(s);
    check_plot_separator(s);
    check_inspection_risks(s);
    // Comes after check_time_interval, so a negative step with a valid interval, e.g. start 0, end
    // 100, step -1, is caught here, before the division below.
    if (!is_exchange(s) && !(s.delta_time > 0))
        throw relException(relError::bad_time_interval,
                           "--dt=" + shortest_number_text(s.delta_time) + ": delta time must be greater than 0");
    // The step is known to be positive here, so the quotient is finite and counts the grid's
    // intervals.
    if (!is_exchange(s) && (s.end_time - s.start_time) / s.delta_time > max_grid_points)
        throw relException(relError::bad_time_interval, "the time grid from " + shortest_number_text(s.start_time) +
                                                            " to " + shortest_number_text(s.end_time) + " by " +
                                                            shortest_number_text(s.delta_time) +
                                                            " has more than 100000000 points");
    if (s.write_model && simplifies_model(s))
        throw relException(relError::run_refused,
                           "--write cannot be combined with --calc=nr, nm, ns, nc or --operation: the model "
                           "file would receive figures calculated on a simplified model (given: " +
                               simplifications(s) + ")");
}

std::optional<std::vector<double>> importance_times_from_text(const std::string &list, std::string &error)
{
    std::vector<double> times;
    std::size_t start = 0;
    for (;;) {
        // Each pass takes the text up to the next comma, and the last item runs to the end of the
        // list.
        const std::size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t first = item.find_first_not_of(" \t");
        // A blank or empty item refuses the whole list, so "5,,7" and "5," both fail.
        if (first == std::string::npos) {
            error = "Option --importance: \"" + list + "\" has an empty time";
            return std::nullopt;
        }
        const std::size_t last = item.find_last_not_of(" \t");
        const std::string number = item.substr(first, last - first + 1);
        char *end = nullptr;
        // strtod reads "inf", "nan" and out-of-range values such as "1e999" as non-finite, and the
        // isfinite test refuses them. "5h" leaves end on "h" and counts as not a number.
        const double t = std::strtod(number.c_str(), &end);
        const char *fault = end == number.c_str() || *end != '\0' ? "is not a number"
                            : !std::isfinite(t)                    ? "is not a finite number"
                            : t < 0                                ? "is a negative time"
                                                                   : nullptr;
        if (fault) {
            error = "Option --importance: \"" + number + "\" " + fault;
            return std::nullopt;
        }
        times.push_back(t == 0 ? 0.0 : t);  // -0 as 0
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return times;
}

bool is_exchange(const relRunSettings &s) { return !s.export_mef.empty() || !s.import_mef.empty(); }

bool is_automatic(const relRunSettings &s) { return s.auto_level != -1; }

// E.g. level 9 gives 7 and level 3 gives 3.
int precision(const relRunSettings &s) { return s.auto_level > max_auto_precision ? max_auto_precision : s.auto_level; }

bool simplifies_model(const relRunSettings &s)
{
    // An operation other than -1 counts as a simplification, like the four --calc flags; "mc" does
    // not.
    return s.no_restore || s.no_maint || s.no_spta || s.no_count || s.operation != -1;
}

std::string simplifications(const relRunSettings &s)
{
    std::string calc;
    // The codes are listed in a fixed order, whatever order was given; e.g. no_spta with operation
    // 2 gives "--calc ns, --operation=2".
    for (const auto &[flag, code] : {std::pair{s.no_restore, "nr"}, std::pair{s.no_maint, "nm"},
                                     std::pair{s.no_spta, "ns"}, std::pair{s.no_count, "nc"}})
        if (flag) calc += std::string(" ") + code;
    std::string given = calc.empty() ? "" : "--calc" + calc;
    if (s.operation != -1)
        given += (given.empty() ? "" : ", ") + std::string("--operation=") + std::to_string(s.operation);
    return given;
}

bool write_back_allowed(const relRunSettings &s) { return s.write_model && !simplifies_model(s); }

int used_threads(const relRunSettings &s) { return relWorkerPool::threads_for(s.threads); }

bool threads_capped(const relRunSettings &s) { return s.threads > used_threads(s); }

std::pair<double, double> resolved_risks(const relRunSettings &s)
{
    // A risk of 0 or below takes the other's value. With both at 0, both stay 0, which
    // check_inspection_risks refuses.
    return {s.seq_alpha > 0 ? s.seq_alpha : s.seq_beta, s.seq_beta > 0 ? s.seq_beta : s.seq_alpha};
}

relMonteCarloSettings monte_carlo_settings(const relRunSettings &s)
{
    relMonteCarloSettings mc;
    mc.experiments = s.mc_runs;
    mc.seed = s.mc_seed;
    // The requested count is passed on, not used_threads.
    mc.threads = s.threads;
    return mc;
}

const char *evaluation_name(relEvaluation evaluation)
{
    return evaluation == relEvaluation::reference ? "reference" : "fast";
}

std::vector<std::string> engine_arguments(const relRunSettings &s)
{
    // A default-constructed object is the reference, so a default run yields no arguments at all.
    const relRunSettings d;
    std::vector<std::string> args;
    // The model and the end time are also written when they were named, even with their default
    // values.
    if (s.model_given || s.model_file != d.model_file) args.push_back("--model=" + s.model_file);
    if (s.write_model) args.push_back("--write");
    if (s.start_time != d.start_time) args.push_back(number_argument("st", s.start_time));
    if (s.end_time_given || s.end_time != d.end_time) args.push_back(number_argument("et", s.end_time));
    if (s.delta_time != d.delta_time) args.push_back(number_argument("dt", s.delta_time));
    std::string calc;
    // The codes are joined without separators, e.g. "--calc=nrmc", a form that apply_calc_text
    // reads as codes written together.
    for (const auto &[flag, code] :
         {std::pair{s.no_restore, "nr"}, std::pair{s.no_maint, "nm"}, std::pair{s.no_spta, "ns"},
          std::pair{s.no_count, "nc"}, std::pair{s.monte_carlo, "mc"}})
        if (flag) calc += code;
    if (!calc.empty()) args.push_back("--calc=" + calc);
    if (s.auto_level != d.auto_level) args.push_back("--auto=" + std::to_string(s.auto_level));
    if (s.operation != d.operation) args.push_back("--operation=" + std::to_string(s.operation));
    if (s.seq_ratio != d.seq_ratio) args.push_back(number_argument("inspectk", s.seq_ratio));
    if (s.seq_alpha != d.seq_alpha) args.push_back(number_argument("inspectl", s.seq_alpha));
    if (s.seq_beta != d.seq_beta) args.push_back(number_argument("inspectb", s.seq_beta));
    if (s.report_xml || s.separator != d.separator) args.push_back(report_argument(s));
    if (!s.export_mef.empty()) args.push_back("--export-mef=" + s.export_mef);
    if (!s.import_mef.empty()) args.push_back("--import-mef=" + s.import_mef);
    if (s.mc_runs != d.mc_runs) args.push_back("--mc-runs=" + std::to_string(s.mc_runs));
    if (s.mc_seed != d.mc_seed) args.push_back("--mc-seed=" + std::to_string(s.mc_seed));
    if (s.threads != d.threads) args.push_back("--threads=" + std::to_string(s.threads));
    if (s.evaluation != d.evaluation) args.push_back(std::string("--evaluation=") + evaluation_name(s.evaluation));
    if (s.plot) args.push_back("--plot");
    if (s.html) args.push_back("--html");
    // An order limit of 0 or below writes the bare option.
    if (s.cut_sets) args.push_back(s.cut_sets_order > 0 ? "--cut-sets=" + std::to_string(s.cut_sets_order) : "--cut-sets");
    if (s.cut_off != d.cut_off) args.push_back("--cut-off=" + shortest_number_text(s.cut_off));
    if (s.importance) {
        std::string times;
        // E.g. the times 10 and 2.5 give "--importance=10,2.5"; no times give the bare option.
        for (const double t : s.importance_times) times += (times.empty() ? "" : ",") + shortest_number_text(t);
        args.push_back(times.empty() ? "--importance" : "--importance=" + times);
    }
    return args;
}

void apply_calc_text(const std::string &text, relRunSettings &s, const std::string &option)
{
    // Works on a copy: a refused code throws before s is assigned, so s keeps all its values.
    relRunSettings read = s;
    // Every flag starts off, so the text replaces the earlier choice rather than adding to it.
    read.no_restore = read.no_maint = read.no_spta = read.no_count = read.monte_carlo = false;
    const std::pair<const char *, bool *> codes[] = {{"nr", &read.no_restore}, {"nm", &read.no_maint},
                                                     {"ns", &read.no_spta},    {"nc", &read.no_count},
                                                     {"mc", &read.monte_carlo}};
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == ',' || text[i] == ';') {
            ++i;
            continue;
        }
        // Codes are read in pairs from the current position: "nmns" is "nm" then "ns". A trailing
        // single letter, or "n m" split by a blank, fails as an unknown code.
        const std::string code = text.substr(i, 2);
        const auto known = std::find_if(std::begin(codes), std::end(codes),
                                        [&code](const auto &c) { return code == c.first; });
        if (known == std::end(codes))
            throw relSettingError(option + ": \"" + text + "\" holds \"" + code +
                                  "\", which is not a calculation code (the codes: nr, nm, ns, nc, mc; written "
                                  "together or apart with blanks, commas or semicolons)");
        *known->second = true;
        // A repeated code only sets its flag again.
        i += 2;
    }
    s = std::move(read);
}

}  // namespace rel
