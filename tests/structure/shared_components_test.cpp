// Shared components, fixed laws and "not" groups: the exact failure
// probability of a tree that holds a component in several places, against
// hand calculation; the refusals of a tree whose references cannot stand;
// the infinite figures of a node that never surely fails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "rel_exception.h"
#include "rel_final_probability.h"
#include "rel_importance.h"
#include "rel_model_run.h"
#include "rel_modeling_light.h"
#include "rel_output_sink.h"
#include "rel_parameter_check.h"
#include "rel_report_figures.h"
#include "rel_row_arrays.h"
#include "rel_search_cut.h"
#include "rel_shared_structure.h"

namespace {

// Builds an "element" node carrying the failure law law. The name attribute is written only when
// name is non-empty, and a name is what ref_to points at.
std::string leaf(const std::string &label, const std::string &law, const std::string &name = "")
{
    return "<element type=\"element\" label=\"" + label + "\"" + (name.empty() ? "" : " name=\"" + name + "\"") +
           " count_or=\"1\">" + law + "</element>";
}
// %.17g prints enough significant digits for a double to round-trip, so the law in the text
// carries exactly the value the test computes its expectation from.
std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}
std::string fixed(double p) { return "<fail distr=\"fixed\" p=\"" + number(p) + "\" />"; }
// A zero-deviation exponential law. The exponential case below passes 1 / lambda as med and
// expects Q = 1 - e^(-lambda t), so med acts as the mean life.
std::string expo(double m) { return "<fail distr=\"exp\" med=\"" + number(m) + "\" dev=\"0\" />"; }
// extra is appended inside the opening tag, e.g. " k=\"2\"" for a vote group.
std::string group(const std::string &type, const std::string &label, const std::string &children,
                  const std::string &extra = "")
{
    return "<element type=\"" + type + "\" label=\"" + label + "\" count_or=\"1\"" + extra + ">" + children +
           "</element>";
}
// A reference node whose label repeats the name it points at.
std::string ref_to(const std::string &name) { return "<element type=\"ref\" ref=\"" + name + "\" label=\"" + name + "\" />"; }
std::string model(const std::string &tree) { return "<?xml version=\"1.0\"?>\n" + tree; }

// The two trains of a pump station sharing one supply.
std::string trains(const std::string &pump_law, const std::string &supply_law)
{
    // Train A holds the supply leaf named "supply" and Train B refers to it, so the supply is one
    // component in two places: Q = qs + (1 - qs) qp², not (qp + qs - qp qs)².
    return model(group("and", "Both trains lost",
                       group("or", "Train A", leaf("Pump A", pump_law) + leaf("Supply", supply_law, "supply")) +
                           group("or", "Train B", leaf("Pump B", pump_law) + ref_to("supply"))));
}

// The root's Q at t, the run's preparation done as a run does it.
double root_q(const std::string &text, double t)
{
    // Loads, attaches the shared structure, then evaluates, in that order. cdf_fail_e writes the
    // root's Q at time t into q.
    rel::relModelingLight m;
    m.load_model_text_e(text);
    rel::relSharedStructure::attach_e(m.root);
    double q = 0;
    m.root.cdf_fail_e(q, t, false);
    return q;
}

TEST(SharedComponents, ExactProbabilitiesAgainstHandCalculation)
{
    const double lp = 1e-4, ls = 1e-5, t = 1000;
    // expm1 keeps the digits of a small lambda t: qp = 1 - e^(-0.1) ≈ 0.0952 and qs = 1 -
    // e^(-0.01) ≈ 0.00995.
    const double qp = -std::expm1(-lp * t), qs = -std::expm1(-ls * t);
    const double a = 0.1, b = 0.2, c = 0.3, s = 0.05;
    // At least two of three independent channels fail: 0.02 + 0.03 + 0.06 - 2·0.006 = 0.098.
    const double two_of_three = a * b + a * c + b * c - 2 * a * b * c;
    struct Case {
        const char *what;
        std::string text;
        double t;
        double expected;
    } cases[] = {
        {"two trains, fixed", trains(fixed(0.1), fixed(0.01)), 0, 0.01 + 0.99 * 0.01},
        {"two trains, exponential", trains(expo(1 / lp), expo(1 / ls)), t, qs + (1 - qs) * qp * qp},
        {"2 of 3 channels on one supply",
         model(group("vote", "Voted",
                     group("or", "A", leaf("a", fixed(a)) + leaf("S", fixed(s), "s")) +
                         group("or", "B", leaf("b", fixed(b)) + ref_to("s")) + group("or", "C", leaf("c", fixed(c)) + ref_to("s")),
                     " k=\"2\"")),
         0, s + (1 - s) * two_of_three},
        {"a shared group",
         model(group("or", "Top",
                     group("and", "X",
                           "<element type=\"or\" name=\"G\" label=\"G\" count_or=\"1\">" + leaf("g1", fixed(a)) +
                               leaf("g2", fixed(b)) + "</element>" + leaf("x", fixed(c))) +
                         group("and", "Y", ref_to("G") + leaf("y", fixed(s))))),
         0, (1 - (1 - a) * (1 - b)) * (1 - (1 - c) * (1 - s))},
        {"not of a shared part", model(group("and", "Top", leaf("A", fixed(a), "a") + group("not", "works", ref_to("a")))), 0, 0},
        {"not group", model(group("or", "Top", group("not", "N", leaf("A", fixed(a))) + leaf("B", fixed(b)))), 0,
         1 - a * (1 - b)},
        {"house events", model(group("and", "Top", leaf("T", fixed(1), "t") + group("or", "O", ref_to("t") + leaf("F", fixed(0))))),
         0, 1},
    };
    // Worked values: fixed trains give 0.01 + 0.99·0.01 = 0.0199. The shared group G gives
    // 0.28·0.335 = 0.0938. A and not A is 0. House events give 1, because O refers to T, whose p
    // is 1.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const double q = root_q(k.text, k.t);
        // The absolute check allows 1e-15 scaled by the expected value when it exceeds 1.
        EXPECT_NEAR(q, k.expected, 1e-15 * std::max(1.0, k.expected)) << k.text;
        // The relative check allows 1e-13. When the expected value is 0, it compares q itself with
        // 0.
        EXPECT_NEAR(q / (k.expected == 0 ? 1 : k.expected), k.expected == 0 ? 0 : 1, 1e-13);
    }
}

TEST(SharedComponents, ASmallProbabilityKeepsItsDigits)
{
    // Two trains of pumps of q = 1e-150 sharing a supply of q = 1e-300: Q = 1e-300 + 1e-300.
    const std::string text = trains(fixed(1e-150), fixed(1e-300));
    // In double, 1 - 1e-300 rounds to 1, so 2e-300 survives only if Q is never formed as the
    // complement of a survival probability.
    EXPECT_NEAR(root_q(text, 0) / 2e-300, 1, 1e-14);
}

// Each case must throw relException while loading or in check_model_parameters, with named in its
// message. Reaching FAIL means the model was accepted.
TEST(SharedComponents, RefusesReferencesThatCannotStand)
{
    struct Case {
        const char *what;
        std::string text;
        std::string named;
    } cases[] = {
        {"a reference to nothing", model(group("or", "Top", leaf("A", fixed(0.1)) + ref_to("nowhere"))), "names no node"},
        {"a reference to a group above it",
         "<?xml version=\"1.0\"?>\n<element type=\"or\" name=\"top\" label=\"Top\" count_or=\"1\">" + leaf("A", fixed(0.1)) +
             ref_to("top") + "</element>",
         "holds this reference itself"},
        {"a loop of two references",
         model(group("or", "Top",
                     "<element type=\"or\" name=\"x\" label=\"X\" count_or=\"1\">" + ref_to("y") + "</element>" +
                         "<element type=\"or\" name=\"y\" label=\"Y\" count_or=\"1\">" + ref_to("x") + "</element>")),
         "holds this reference itself"},
        {"a name given twice", model(group("or", "Top", leaf("A", fixed(0.1), "n") + leaf("B", fixed(0.1), "n"))),
         "already given"},
        {"a counted group holding a shared part",
         model(group("or", "Top",
                     leaf("S", fixed(0.1), "s") + "<element type=\"or\" label=\"G\" count_or=\"2\">" + ref_to("s") + "</element>")),
         "stands for one unit"},
        {"a reference with a count",
         model(group("or", "Top", leaf("S", fixed(0.1), "s") + "<element type=\"ref\" ref=\"s\" count_or=\"2\" />")),
         "count_or"},
        {"a reference with children",
         model(group("or", "Top", leaf("S", fixed(0.1), "s") + "<element type=\"ref\" ref=\"s\">" + leaf("A", fixed(0.1)) +
                                      "</element>")),
         "no children"},
        {"a not group of two children", model(group("not", "N", leaf("A", fixed(0.1)) + leaf("B", fixed(0.1)))),
         "exactly one child"},
        {"a fixed law above 1", model(leaf("A", fixed(1.5))), "between 0 and 1"},
        {"a fixed law without p", model(leaf("A", "<fail distr=\"fixed\" />")), "needs p"},
    };
    // A chain of groups, each holding a reference to the next: shallow in the
    // file, 1001 levels deep through its references.
    std::string chain;
    // Groups g0 to g1000 sit side by side directly under Top. Each g(i) refers to g(i+1), and
    // g1000 holds the leaf, so the references reach 1001 levels below Top.
    for (int i = 0; i < 1001; ++i)
        chain += "<element type=\"or\" name=\"g" + std::to_string(i) + "\" label=\"G\" count_or=\"1\">" +
                 (i < 1000 ? ref_to("g" + std::to_string(i + 1)) : leaf("A", fixed(0.1))) + "</element>";
    // The array is copied into a vector so the built chain case can be appended.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({"a chain of references nested too deep", model(group("or", "Top", chain)), "levels deep"});
    for (const Case &k : all) {
        SCOPED_TRACE(k.what);
        rel::relModelingLight m;
        try {
            m.load_model_text_e(k.text);
            rel::check_model_parameters(m);
            FAIL() << "accepted";
        } catch (const rel::relException &e) {
            EXPECT_NE(e.getmessage().find(k.named), std::string::npos) << e.getmessage();
        }
    }
}

// The text is given with tabs, attribute order and empty sections as the writer is expected to
// produce them, so byte equality proves the round trip. The reference keeps its own label, "S
// again".
TEST(SharedComponents, AModelWithReferencesIsWrittenBackAsItWasRead)
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<maint />\n<print />\n<operation />\n"
                             "<element type=\"and\" label=\"Both\" count_or=\"1\">\n"
                             "\t<element type=\"or\" label=\"A\" count_or=\"1\">\n"
                             "\t\t<element type=\"element\" label=\"S\" name=\"supply\" count_or=\"1\">\n"
                             "\t\t\t<fail distr=\"fixed\" p=\"0.01\" />\n"
                             "\t\t</element>\n"
                             "\t</element>\n"
                             "\t<element type=\"not\" label=\"N\" count_or=\"1\">\n"
                             "\t\t<element type=\"ref\" label=\"S again\" ref=\"supply\" />\n"
                             "\t</element>\n"
                             "</element>\n";
    rel::relModelingLight m;
    m.load_model_text_e(text);
    EXPECT_EQ(m.model_text_e(), text);
}

TEST(SharedComponents, ANodeThatNeverSurelyFailsHasInfiniteFigures)
{
    // An empty output sink is installed for this test's scope, keeping the run quiet.
    const rel::relScopedOutputSink quiet(rel::relOutputSink{});
    rel::relModelingLight m;
    // An exponential pump backed by a demand failure that may never come:
    // the "and" fails surely only if the fixed part does (p = 0.5 < 1).
    m.load_model_text_e("<?xml version=\"1.0\"?>\n<maint><item id=\"1\" label=\"Crew\" interval=\"720\" detect=\"2\" "
                        "coming=\"4\" supply=\"48\" /></maint>\n" +
                        group("or", "Top",
                              group("and", "Backed",
                                    leaf("Pump", expo(1000)) +
                                        "<element type=\"element\" label=\"Backup\" count_or=\"1\">" + fixed(0.5) +
                                        "<maint id=\"1\" repair_time=\"6\" /></element>") +
                                  group("and", "Sure", leaf("P2", expo(1000)) + leaf("H", fixed(1)))));
    rel::relRunSettings s;
    s.end_time = 10;
    s.delta_time = 1;
    rel::relRowArrays rows(m.root);
    rel::calculate_in_memory_e(m, s, rows);
    // Children follow the order of the text: Backed first, Sure second.
    const rel::relBaseLight &top = m.root, &backed = *m.root.children[0], &sure = *m.root.children[1];
    // Backed fails only if Pump and Backup both fail, and Backup's p = 0.5 never reaches 1. Its
    // final probability is 0.5, so its mean life and limit time are infinite.
    EXPECT_EQ(backed.mttf, std::numeric_limits<double>::infinity());
    EXPECT_EQ(backed.tlim, std::numeric_limits<double>::infinity());
    EXPECT_NE(rel::mttf_mark(backed).find("infinite"), std::string::npos);
    // The or fails surely through its second child: its MTTF is a result, as is the sure branch's 1000 h.
    EXPECT_TRUE(top.surely_fails);
    EXPECT_TRUE(sure.surely_fails);
    // Sure fails when P2 does, since H has p = 1, so its MTTF is P2's mean of 1000 h.
    EXPECT_NEAR(sure.mttf, 1000, 1);
    EXPECT_EQ(rel::final_failure_probability(backed), 0.5);
    // A finite repair in an infinite mean life: the availability factor's limit, 1.
    EXPECT_EQ(rel::availability_factor(*backed.children[1]), 1);
}

// Birnbaum is dQ/dq of a component. With s = 0.01, Q = 0.01 + 0.99·0.02 = 0.0298. The supply gives
// 1 - 0.02 = 0.98, and pump A gives 0.99·0.2 = 0.198.
TEST(SharedComponents, ImportanceOfSharedAndNegatedComponentsFollowsTheDefinitions)
{
    const double a = 0.1, b = 0.2, s = 0.01;
    rel::relModelingLight m;
    // Q = s + (1 - s) a b: Birnbaum of the supply 1 - a b, of pump A (1 - s) b.
    m.load_model_text_e(model(group("and", "Both",
                                    group("or", "Train A", leaf("Pump A", fixed(a)) + leaf("Supply", fixed(s), "supply")) +
                                        group("or", "Train B", leaf("Pump B", fixed(b)) + ref_to("supply")))));
    rel::relSharedStructure::attach_e(m.root);
    const std::vector<rel::relImportance> shared = rel::importance_e(m.root, 0);
    // Entries follow depth-first order: Both, Train A, Pump A, Supply, Train B, Pump B, then the
    // reference.
    ASSERT_EQ(shared.size(), 7u);
    EXPECT_NEAR(shared[0].system_q, s + (1 - s) * a * b, 1e-16);
    EXPECT_NEAR(shared[2].birnbaum, (1 - s) * b, 1e-15);  // pump A
    EXPECT_NEAR(shared[3].birnbaum, 1 - a * b, 1e-15);    // the supply
    EXPECT_EQ(shared[6].birnbaum, shared[3].birnbaum);     // its reference: the same component
    // A failed supply fails the system, so its risk achievement worth is 1 / Q.
    EXPECT_NEAR(*shared[3].raw(), 1 / shared[0].system_q, 1e-12);
    // A train is a group of shared parts: no single component, no measure.
    EXPECT_FALSE(shared[1].measured());
    EXPECT_FALSE(shared[1].criticality().has_value());

    // Q = 1 - a (1 - b) of "A works or B failed": A's failure helps, its Birnbaum is -(1 - b).
    rel::relModelingLight n;
    n.load_model_text_e(model(group("or", "Top", group("not", "A works", leaf("A", fixed(a))) + leaf("B", fixed(b)))));
    const std::vector<rel::relImportance> negated = rel::importance_e(n.root, 0);
    // Root Top, "A works", A, B: dQ/da = -(1 - b) = -0.8 and dQ/db = a = 0.1.
    EXPECT_NEAR(negated[2].birnbaum, -(1 - b), 1e-15);
    EXPECT_NEAR(negated[3].birnbaum, a, 1e-15);
    EXPECT_LT(*negated[2].criticality(), 0);
}

// Channel i uses supplies i % 5 and (i + 2) % 5, e.g. channel 3 uses s3 and s0. With a limit of
// 20, attach_e must refuse with code 53 and a message naming 20, while the default limit accepts
// the same tree.
TEST(SharedComponents, ADiagramBeyondItsLimitIsRefusedWithItsSize)
{
    // Ten channels voted 5 of 10, each on its own pump and two of five shared supplies.
    std::string supplies, channels;
    for (int i = 0; i < 5; ++i) supplies += leaf("S" + std::to_string(i), fixed(0.01), "s" + std::to_string(i));
    for (int i = 0; i < 10; ++i)
        channels += group("or", "C" + std::to_string(i),
                          leaf("P" + std::to_string(i), fixed(0.1)) + ref_to("s" + std::to_string(i % 5)) +
                              ref_to("s" + std::to_string((i + 2) % 5)));
    rel::relModelingLight m;
    m.load_model_text_e(model(group("or", "Top", group("and", "Supplies", supplies) + group("vote", "V", channels, " k=\"5\""))));
    try {
        rel::relSharedStructure::attach_e(m.root, 20);
        FAIL() << "accepted";
    } catch (const rel::relException &e) {
        EXPECT_EQ(e.getcode(), 53);
        EXPECT_NE(e.getmessage().find("20"), std::string::npos) << e.getmessage();
    }
    EXPECT_NO_THROW(rel::relSharedStructure::attach_e(m.root));
}

}  // namespace
