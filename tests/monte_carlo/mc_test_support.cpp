/*
 * Runs the library's Monte Carlo simulation on model XML inside a scratch folder and reads the
 * written report back into numbers. simulate loads the model through load_model, applies the
 * caller's adjust hook, sets the time grid and settings, runs the experiments, then parses the
 * report file with parse_mc_report. refusal wraps simulate to turn a thrown relException into a
 * code and message.
 */
#include "mc_test_support.h"

#include <cmath>
#include <sstream>

#include "rel_exception.h"
#include "rel_monte_carlo.h"
#include "rel_monte_carlo_report.h"
#include "test_support.h"

namespace kestor_test {

namespace {

// Empty fields are kept: "a\t\tb" gives three fields and an empty line gives one empty field.
std::vector<std::string> split(const std::string &line)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

// A "-" cell becomes NaN; any other text goes through std::stod, which throws when it is not a
// number.
double value(const std::string &s) { return s == "-" ? std::nan("") : std::stod(s); }

}  // namespace

McReport parse_mc_report(const std::string &text)
{
    McReport r;
    r.text = text;
    std::istringstream in(text);
    std::string line;
    // A line whose first field is "Element" or "t" switches the section; lines before either
    // header count as summary.
    enum { summary, elements, table } part = summary;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const std::vector<std::string> f = split(line);
        if (f[0] == "Element") {
            part = elements;
            continue;
        }
        if (f[0] == "t") {
            part = table;
            continue;
        }
        if (part == summary) {
            // Summary lines need a non-empty label and at least one value.
            if (f.size() < 2 || f[0].empty()) continue;
            std::vector<double> v;
            for (std::size_t i = 1; i < f.size(); ++i) v.push_back(value(f[i]));
            r.summary[f[0]] = v;
        } else if (part == elements) {
            std::vector<double> v;
            // The first two fields are skipped; f[0] is read as the element number.
            for (std::size_t i = 2; i < f.size(); ++i) v.push_back(value(f[i]));
            r.elements[std::stoi(f[0])] = v;
        } else {
            std::vector<double> v;
            for (const std::string &s : f) v.push_back(value(s));
            r.table.push_back(v);
        }
    }
    return r;
}

void load_model(rel::relModelingLight &model, const std::string &dir, const std::string &model_xml, bool no_maint)
{
    model.model_file = dir + "/m.xml";
    write_file(model.model_file, model_xml);
    model.load_model_e();
    if (no_maint) {
        model.maintenances.Clear();
        model.root.maint_clear();
    }
}

McReport simulate(const std::string &model_xml, const McRun &run)
{
    ScratchDir dir;
    rel::relModelingLight model;
    load_model(model, dir.path().string(), model_xml, run.no_maint);
    if (run.adjust) run.adjust(model);
    model.start_time = run.start;
    model.grid_end = run.end;
    model.grid_step = run.step;
    model.grid_points = 0;
    // Counts start, start + step, ... below end: start 0, end 100, step 1 gives 100 points.
    for (double t = run.start; t < run.end; t = t + run.step) ++model.grid_points;
    rel::relMonteCarloSettings settings;
    settings.experiments = run.experiments;
    settings.seed = run.seed;
    settings.threads = run.threads;
    settings.progress = false;
    settings.thread_started = run.thread_started;
    rel::run_monte_carlo_e(model, settings);
    return parse_mc_report(read_file(rel::monte_carlo_report_name(model.model_file)));
}

McRefusal refusal(const std::string &model_xml, const McRun &run)
{
    try {
        simulate(model_xml, run);
    } catch (const rel::relException &e) {
        // Only relException is caught; anything else thrown passes through.
        return {e.getcode(), e.getmessage()};
    }
    return {};
}

}  // namespace kestor_test
