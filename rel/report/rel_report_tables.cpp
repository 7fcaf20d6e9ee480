// The three tables of the main report ("Model:", "Calculation model:" and
// "Maintenance model:"): one row per node, written recursively in pre-order.
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "rel_base_light.h"
#include "rel_exception.h"
#include "rel_report_figures.h"
#include "rel_search_cut.h"

namespace rel {

namespace {

/// printf-style formatting into a string of whatever length the text needs.
std::string format(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string text;
    if (size > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, again);
        text.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    va_end(again);
    return text;
}

/// The text, or a blank cell when the text is exactly the given zero form.
std::string blank_if(const std::string &text, const char *zero) { return text == zero ? std::string(" ") : text; }

const char *const blank = " ";

/// P(t) = 1 - Q(t) of the node; evaluation errors pass on.
double probability_ok(relBaseLight &node, double t)
{
    double q = 0;
    node.cdf_fail_e(q, t, false);
    return 1 - q;
}

void write_parent_cell(relOutputStream &report, const relBaseLight &node)
{
    if (node.parent)
        report << node.parent->index;
    else
        report << blank;
    report << node.separator;
}

}  // namespace

void relBaseLight::show_model(relOutputStream &report)
{
    if (report.is_open()) {
        const std::string &sep = separator;
        report << index << sep;
        write_parent_cell(report, *this);
        report << operations.show() << sep;
        report << rel_type_to_string(type) << sep;
        if (count < 2)
            report << blank;
        else
            report << count << (count_voted() ? " (vote " + std::to_string(count_k) + ")" : count_and ? " (and)" : "");
        report << sep;
        if (exp_or_spta == 0)
            report << blank << sep;
        else
            report << exp_or_spta << sep;
        if (is_element())
            report << rel_type_probability_to_string(distr.type) << sep << distr.med << sep << distr.dev << sep;
        else
            report << blank << sep << blank << sep << blank << sep;
        if (maint)
            report << maint->id << sep;
        else
            report << blank << sep;
        report << blank_if(format("%0.1f", repair_time), "0.0") << sep;
        report << get_label() << std::endl;
    }
    for (relBaseLight *child : children) child->show_model(report);
}

void relBaseLight::show_calc(relOutputStream &report)
{
    if (report.is_open()) {
        const std::string &sep = separator;
        report << index << sep;
        write_parent_cell(report, *this);
        const double tm = get_maint_interval();
        report << blank_if(format("%0.f", tm), "0") << sep;
        if (tm != 0)
            report << format("%0.4f", probability_ok(*this, tm)) << sep;
        else
            report << blank << sep;
        report << format("%0.4f", probability_ok(*this, 1.0)) << sep;
        report << format("%0.4f", probability_ok(*this, 720.0)) << sep;
        report << format("%0.4f", probability_ok(*this, 2160.0)) << sep;
        if (maint) {
            // Kiaf and Kiaf(1): a failing evaluation only blanks its own cell.
            for (double t : {maint->interval, 1.0}) {
                std::string cell = blank;
                try {
                    const double p = probability_ok(*this, t);
                    cell = format("%0.4f", p * availability_factor(*this) * get_kaf_spta_e());
                } catch (const relException &) {
                }
                report << cell << sep;
            }
            const double kaf = availability_factor(*this);
            report << format("%0.4f", get_kaf_spta_e() * kaf) << sep;
            report << format("%0.4f", kaf) << sep;
        } else {
            report << blank << sep << blank << sep << blank << sep << sep;
        }
        report << format("%.0f", mttf) << mttf_mark(*this) << sep;
        if (maint && repair_time > 0)
            report << format("%.0f", mttf + get_repair_To()) << mttf_mark(*this) << sep;
        else
            report << blank << sep;
        report << format("%.0f", tlim) << tlim_mark(*this) << sep;
        report << label << std::endl;
    }
    for (relBaseLight *child : children) child->show_calc(report);
}

void relBaseLight::show_maint(relOutputStream &report)
{
    if (report.is_open() && maint) {
        const std::string &sep = separator;
        const bool element = is_element();
        const bool spta = element && exp_or_spta != 0;
        report << index << sep;
        write_parent_cell(report, *this);
        report << format("%-20s", maint->label.c_str()) << sep;
        report << maint->interval << sep << maint->detect << sep << maint->coming << sep;
        if (element)
            report << maint->supply << sep;
        else
            report << blank << sep;
        report << blank_if(format("%0.1f", get_repair_To()), "0.0") << sep;
        if (element)
            report << format("%0.2f", calc_min_spta) << sep;
        else
            report << blank << sep;
        if (!element || spta)
            report << format("%0.4f", get_kaf_spta_e()) << sep;
        else
            report << blank << sep;
        if (spta) {
            report << format("%d", exp_or_spta) << sep;
            // In floating point: a count of 0 gives an infinite share, not a crash.
            report << format(" %0.1f", static_cast<double>(exp_or_spta) / count * 100) << sep;
            report << blank_if(format("%d", min_spta), "0") << sep;
        } else {
            report << blank << sep << blank << sep << blank << sep;
        }
        report << label << std::endl;
    }
    for (relBaseLight *child : children) child->show_maint(report);
}

}  // namespace rel
