/*
 * Gives the main window's input controls their hover tips and explains the column headers of the
 * reports. add_field_tips pairs each control with a translated text in one table and sets them all
 * in one loop. report_term_tip looks up a header, trimmed, by exact match in a fixed table, then
 * falls back to general tips for the headers that name a figure at a time; any other header gets
 * an empty string.
 */
#include "field_tips.h"

#include <utility>

void add_field_tips(MainFrameBaseClass &w)
{
    // Each pointer in the table must be a created control, since the loop calls SetToolTip on it
    // without a check. The _() texts are translated when this function runs, so the tips take the
    // language active at that moment. The β entry is built with FromUTF8 because of its non-ASCII
    // characters and does not pass through _(), so it shows the same text in every language.
    const std::pair<wxWindow *, wxString> tips[] = {
        // The Element page.
        {w.name_text, _("The node's label, as the reports name it")},
        {w.shared_name_text, _("The name references use to share this node (a supply feeding two trains); "
                               "unique in the model; empty: not shared")},
        {w.ref_combo, _("A reference: the named node it stands for, the same component with one failure")},
        {w.open_source_button, _("Selects the node the reference stands for")},
        {w.count_text, _("Identical units this node stands for")},
        {w.count_mode_combo, _("\"or\": the units fail when any one fails (series); \"and\": when all have failed "
                               "(redundancy); \"vote\": when at least k of them have failed (k-out-of-n)")},
        {w.count_k_text, _("k of the voted units: the node fails when at least k of its units have failed "
                           "(2 of 3 for a 2oo3 architecture)")},
        {w.ccf_beta_text, wxString::FromUTF8("β: the common-cause share of the parallel or voted units' failure rate, "
                                             "0 to 1 (β-factor model: β of each unit's rate fails all units at once, "
                                             "1 − β is the unit's own); empty: none")},
        {w.vote_k_text, _("k of a vote group: it fails when at least k of its children have failed")},
        {w.type_combo, _("element: a part with its own failure law; \"or\" group: fails when any part fails "
                         "(series); \"and\" group: fails when all parts have failed (parallel, redundancy); \"vote\" group: "
                         "fails when at least k of its parts have failed; \"ref\": the node chosen under \"Stands "
                         "for\", shared; \"not\" group: one part, fails when that part works")},
        {w.distr_combo, _("The element's failure-time law: exp (mean time to failure, h), weibull and gamma (scale, "
                          "h, and shape), normal (mean and deviation, h), rayleigh (scale, h), fixed (a probability "
                          "0 to 1 at every time: a failure on demand)")},
        {w.param1_text, _("The law's first parameter: a time in hours (h); for the fixed law the probability")},
        {w.param2_text, _("The law's second parameter: the shape, or the deviation in hours (h)")},
        {w.maint_combo, _("The maintenance system serving the element; \"(none)\": not maintained")},
        {w.analogy_check, _("Every element served like this one moves to the system chosen")},
        {w.mttr_text, _("MTTR (one): the time to repair one unit, in hours (h)")},
        {w.spta_text, _("SPTA: spare parts, tools and accessories held for the element")},
        {w.spta_limit_text, _("The stock of spare parts at which it is replenished (LimSPTA)")},
        {w.operations_checklist, _("The operations (operating modes) the element takes part in; none ticked: all")},
        // The Maint. page.
        {w.maint_label_text, _("The maintenance system's name")},
        {w.maint_interval_text, _("Tm: the maintenance period, in hours (h)")},
        {w.maint_detect_text, _("The time to detect a failure, in hours (h)")},
        {w.maint_coming_text, _("MTTA: the mean time for the crew to arrive, in hours (h)")},
        {w.maint_supply_text, _("The delay of the spare-part supply, in hours (h)")},
        // The Add rep. page.
        {w.report_type_combo, _("P(t): no failure by t; Koaf(t): operational availability Kaf. x P(t)")},
        {w.report_time_text, _("The time of the extra report figure, in hours (h)")},
        {w.report_label_text, _("The figure's name in the reports")},
        // The Operations page.
        {w.oper_index_text, _("The operation's number, as --operation takes it")},
        {w.oper_label_text, _("The operation's name")},
        // The Options page.
        {w.precision_slider, _("The automatic grid's refinement: each step halves the time step")},
        {w.separator_text, _("The column separator of the reports (empty: tab)")},
        {w.autosizer_check, _("The engine finds the end of the time grid: where the system has failed for all "
                              "purposes (Tlim)")},
        {w.start_time_text, _("The first time of the grid, in hours (h)")},
        {w.end_time_text, _("The end of the grid, in hours (h)")},
        {w.incr_time_text, _("The grid's time step, in hours (h)")},
        {w.auto_change_check, _("The engine may fill missing spare-part counts and write the model back")},
        {w.no_maint_check, _("Calculate as if no element were maintained")},
        {w.no_spta_check, _("Calculate without spare parts")},
        {w.no_restore_check, _("Calculate without the restorable elements")},
        {w.operation_combo, _("Calculate only the elements of one operation; empty: all")},
        {w.ratio_text, _("The sequential acceptance-test plan: the ratio of the acceptable to the unacceptable "
                         "MTTF")},
        {w.alpha_text, _("The supplier's risk of the sequential plan")},
        {w.beta_text, _("The consumer's risk of the sequential plan")},
        {w.monte_carlo_check, _("After the calculation, simulate the system's histories: R(t), A(t), the mean "
                                "availability and the system failures with their 95 % intervals")},
        {w.mc_runs_text, _("The number of simulated histories")},
        {w.mc_seed_text, _("The seed of the random numbers: the same seed gives the same results")},
    };
    // Each call replaces any tip the control had before; the table's order has no effect.
    for (const auto &[window, tip] : tips) window->SetToolTip(tip);
}

wxString report_term_tip(const wxString &header)
{
    // The header is copied before trimming, since Trim changes the string it is called on; blanks
    // on both sides are removed, so " MTTF " matches "MTTF". The match is case-sensitive: "p(t)"
    // matches its entry, while "P(t)" misses the table and gets the general "P(" tip below.
    const wxString h = wxString(header).Trim().Trim(false);
    // The table keeps the untranslated texts; wxGetTranslation translates the one found when it is
    // asked for, so a tip follows the language of that moment. The header keys themselves are
    // compared untranslated.
    static const std::pair<const char *, const char *> terms[] = {
        {"t", "The time of the row, in hours (h)"},
        {"p(t)", "P(t): the probability of no failure up to t"},
        {"q(t)", "Q(t) = 1 - P(t): the probability of a failure up to t"},
        {"MTTF", "MTTF: the mean time to failure, in hours (h)"},
        {"MTBF", "MTBF = MTTF + MTTR: the mean time between failures, in hours (h)"},
        {"MTTR", "MTTR: the mean time to repair, in hours (h)"},
        {"MTTA", "MTTA: the mean time for the crew to arrive, in hours (h)"},
        {"Tlim", "Tlim: the time by which the failure density has fallen to 0, the node has failed for all "
                 "purposes, in hours (h)"},
        {"Tolim", "Tolim: the limit of the To pass (the search before the grid), in hours (h)"},
        {"Tm", "Tm: the maintenance period, in hours (h)"},
        {"P(Tm)", "P(Tm): the probability of no failure over one maintenance period"},
        {"Kaf", "Kaf: the availability factor, MTTF / MTBF"},
        {"Kaf.", "Kaf. = Kaf x Kaf(spta): the availability factor with the spare parts' own"},
        {"Kiaf", "Kiaf = Kaf. x P(Tm): the operational availability factor over a maintenance period"},
        {"SPTA", "SPTA: spare parts, tools and accessories held"},
        {"SPTA%", "The share of the spare parts used, in per cent"},
        {"Cspta", "Cspta: the count of spare parts the calculation needs"},
        {"Limit", "Limit: the stock of spare parts at which it is replenished"},
        {"Interv.", "The maintenance period, in hours (h)"},
        {"Period", "The maintenance period, in hours (h)"},
        {"Detect", "The time to detect a failure, in hours (h)"},
        {"Sypply", "The delay of the spare-part supply, in hours (h)"},
        {"Count", "The identical units the node stands for"},
        {"Type", "element: a part with its own law; or: fails when any part fails (series); and: fails when all "
                 "have failed (parallel); vote: when at least k have failed"},
        {"Prob.", "The failure-time law"},
        {"Med.", "The law's first parameter (a time, h)"},
        {"Dev.", "The law's second parameter (the shape, or a deviation in hours)"},
        {"ID", "The node's number, as the element files are numbered"},
        {"PID", "The number of the node's parent"},
        {"MID", "The number of the maintenance system"},
        {"OID", "The number of the operation"},
    };
    // Exact matches are tried before the prefixes, so "P(Tm)" and "Kiaf" get their own entries;
    // only headers outside the table, like "P(1000)" or "Kiaf(720)", reach the prefix checks.
    for (const auto &[term, tip] : terms)
        if (h == term) return wxGetTranslation(tip);
    // P(1000), Kiaf(720), Kaf(spta): a figure at a time, or of the spare parts.
    if (h.StartsWith("P(")) return _("P at that time (h): the probability of no failure up to it");
    if (h.StartsWith("Kiaf(")) return _("Kiaf at that time (h): Kaf. x P of that time");
    if (h.StartsWith("Koaf(")) return _("Koaf at that time (h): the operational availability Kaf. x P");
    // Headers found neither in the table nor by prefix, "Kaf(spta)" among them, get an empty
    // string.
    return wxString();
}
