// Rows of the three element-tree tables of the main report.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rel_base_light.h"
#include "report_test_util.h"

using namespace rel;
using kestor_test::written_by;

namespace {

// Builds an element with the given distribution and index and a ';' separator. The caller passes
// it to add or owns it.
relBaseLight *element(const std::string &label, rel_type_probability kind, double first, double second, int index)
{
    auto *node = new relBaseLight(label, relDistrElement(kind, first, second));
    node->index = index;
    node->separator = ";";
    return node;
}

relBaseLight *group(const std::string &label, rel_type kind, int index)
{
    auto *node = new relBaseLight(label, kind);
    node->index = index;
    node->separator = ";";
    return node;
}

// setup changes the Pump after it joins the tree, and row is the expected line without its line
// feed.
struct ModelRowCase {
    const char *name;
    std::function<void(relBaseLight &)> setup;  ///< applied to the element "Pump" under the "or" group "Line"
    const char *row;
};

class ReportTables : public kestor_test::WithoutModelChange {};

}  // namespace

TEST_F(ReportTables, ModelRowCells)
{
    // The id 3 is what appears in the MID cell of the "maintenance system" case.
    relMaintenance crew;
    crew.id = 3;
    // Repair times print with one decimal, so 12.34 gives "12.3" and 0.06 gives "0.1". A value
    // that rounds to 0.0, such as 0.04, is shown blank. As an "and" group, the node gets blank
    // distribution cells and " |:" before its label.
    const std::vector<ModelRowCase> cases = {
        {"plain element", [](relBaseLight &) {}, "11;10;;element; ; ;exp;100;0; ; ; | Pump"},
        {"operations 3 and 7",
         [](relBaseLight &n) {
             n.operations.push_back(new relOperation("Start", 3));
             n.operations.push_back(new relOperation("Stop", 7));
         },
         "11;10;3,7;element; ; ;exp;100;0; ; ; | Pump"},
        {"count 2 by and",
         [](relBaseLight &n) {
             n.count = 2;
             n.count_and = true;
         },
         "11;10;;element;2 (and); ;exp;100;0; ; ; | Pump"},
        {"count 2 by or", [](relBaseLight &n) { n.count = 2; }, "11;10;;element;2; ;exp;100;0; ; ; | Pump"},
        {"spare parts", [](relBaseLight &n) { n.exp_or_spta = 4; }, "11;10;;element; ;4;exp;100;0; ; ; | Pump"},
        {"maintenance system", [&crew](relBaseLight &n) { n.maint = &crew; },
         "11;10;;element; ; ;exp;100;0;3; ; | Pump"},
        {"repair 0.04 rounds to a blank", [](relBaseLight &n) { n.repair_time = 0.04; },
         "11;10;;element; ; ;exp;100;0; ; ; | Pump"},
        {"repair 0.06", [](relBaseLight &n) { n.repair_time = 0.06; }, "11;10;;element; ; ;exp;100;0; ;0.1; | Pump"},
        {"repair 12.34", [](relBaseLight &n) { n.repair_time = 12.34; },
         "11;10;;element; ; ;exp;100;0; ;12.3; | Pump"},
        {"weibull", [](relBaseLight &n) { n.distr = relDistrElement(rel_distr_weibull, 200, 1.5); },
         "11;10;;element; ; ;weibull;200;1.5; ; ; | Pump"},
        {"group", [](relBaseLight &n) { n.type = rel_type_and; }, "11;10;;and; ; ; ; ; ; ; ; |:Pump"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tree for each case. The index 10 of Line is what fills Pump's PID cell.
        relBaseLight line("Line", rel_type_or);
        line.index = 10;
        relBaseLight *pump = element("Pump", rel_distr_exp, 100, 0, 11);
        line.add(pump);
        c.setup(*pump);
        // The Pump has no children, so show_model writes exactly one row.
        EXPECT_EQ(written_by([&](relOutputStream &out) { pump->show_model(out); }), std::string(c.row) + "\n");
    }
}

// Rows come in pre-order: root, Sub, A, B. Each node uses its own separator, so B, with an empty
// one, runs its cells together. The label prefix follows the parent's kind, "&" under and, "|"
// under or, and A, one level deeper, gets one more leading space.
TEST_F(ReportTables, ModelRowsInPreOrderWithSeparator)
{
    relBaseLight root("System", rel_type_or);
    root.index = 0;
    root.separator = "<>";
    relBaseLight *sub = group("Sub", rel_type_and, 1);
    sub->separator = "<>";
    root.add(sub);
    relBaseLight *a = element("A", rel_distr_exp, 5, 0, 2);
    a->separator = "<>";
    sub->add(a);
    relBaseLight *b = element("B", rel_distr_rayleigh, 7, 0, 3);
    b->separator = "";
    root.add(b);
    EXPECT_EQ(written_by([&](relOutputStream &out) { root.show_model(out); }),
              "0<> <><>or<> <> <> <> <> <> <> <>::System\n"
              "1<>0<><>and<> <> <> <> <> <> <> <> |:Sub\n"
              "2<>1<><>element<> <> <>exp<>5<>0<> <> <>  & A\n"
              "30element  rayleigh70   | B\n");
}

// Neither writer opens the stream or puts it into a failed state.
TEST_F(ReportTables, ClosedStreamWritesNoRow)
{
    relBaseLight root("System", rel_type_or);
    root.add(element("Pump", rel_distr_exp, 100, 0, 1));
    relOutputStream closed;
    root.show_model(closed);
    root.show_maint(closed);
    EXPECT_FALSE(closed.is_open());
    EXPECT_TRUE(closed.good());
}

// The expected probabilities are e^(-t/mean) of exponential elements, the
// repair times (repair x units + detect + arrival) x Q(period).
TEST_F(ReportTables, CalculationRows)
{
    relMaintenance crew = kestor_test::maintenance(1, "Crew", 720, 2, 3, 24);

    relBaseLight root("Plant", rel_type_or);
    root.index = 0;
    root.separator = ";";
    root.mttf = 90.4;
    root.tlim = 2500;

    // Own maintenance system: Q(720) = 1 - e^-0.72, MTTR = 15 x 0.513248 = 7.69872,
    // Kaf = 1000.3 / (1000.3 + 7.69872 + 2 + 3) = 0.987464.
    relBaseLight *motor = element("Motor", rel_distr_exp, 1000, 0, 1);
    motor->maint = &crew;
    motor->repair_time = 10;
    motor->mttf = 1000.3;
    motor->tlim = 50000;
    root.add(motor);

    // No maintenance system anywhere above it.
    relBaseLight *pump = element("Pump", rel_distr_exp, 100, 0, 2);
    // No maintenance anywhere above, so Tm, P(Tm), the Kiaf and Kaf cells and MTBF are blank. MTTF
    // 100.4 shows as "100".
    pump->mttf = 100.4;
    pump->tlim = 3000;
    pump->repair_time = 4;
    root.add(pump);

    // Served through its group only: Tm and P(Tm) from the group, nothing of its own.
    relBaseLight *unit = group("Unit", rel_type_or, 3);
    unit->maint = &crew;
    unit->mttf = 1000.6;
    unit->tlim = 49000;
    root.add(unit);
    relBaseLight *gauge = element("Gauge", rel_distr_exp, 1000, 0, 4);
    gauge->mttf = 999.7;
    gauge->tlim = 48000;
    unit->add(gauge);

    // Each element has no children, so every call writes one row, in call order. The Motor's MTBF
    // is 1000.3 + 7.69872, shown as "1008".
    const std::string text = written_by([&](relOutputStream &out) {
        motor->show_calc(out);
        pump->show_calc(out);
        gauge->show_calc(out);
    });
    EXPECT_EQ(text,
              "1;0;720;0.4868;0.9990;0.4868;0.1153;0.4807;0.9865;0.9875;0.9875;1000;1008;50000;Motor\n"
              "2;0; ; ;0.9900;0.0007;0.0000; ; ; ;;100; ;3000;Pump\n"
              "4;3;720;0.4868;0.9990;0.4868;0.1153; ; ; ;;1000; ;48000;Gauge\n");
}

TEST_F(ReportTables, MaintenanceRows)
{
    // Crew is padded to a fixed width in the Name cell, while the longer workshop label is printed
    // whole.
    relMaintenance crew = kestor_test::maintenance(1, "Crew", 100, 2, 3, 24);
    relMaintenance workshop = kestor_test::maintenance(2, "Main workshop crew of the plant", 500, 1, 4, 48);

    // Weibull scale 200, shape 2: Q(100) = 1 - e^-0.25 for one unit; the
    // spare-parts factor of a non-exponential element is 1.
    relBaseLight line("Line", rel_type_and);
    line.index = 0;
    line.separator = ";";
    line.maint = &workshop;

    relBaseLight *valve = element("Valve", rel_distr_weibull, 200, 2, 1);
    valve->maint = &crew;
    valve->count = 2;
    valve->repair_time = 1;
    valve->exp_or_spta = 4;
    valve->calc_min_spta = 3.456;
    line.add(valve);  // MTTR (1 x 2 + 5) x (1 - e^-0.5) = 2.75429

    relBaseLight *spare = element("Spare", rel_distr_weibull, 200, 2, 2);
    line.add(spare);  // no maintenance system: no row, MTTR 0

    relBaseLight *filter = element("Filter", rel_distr_weibull, 200, 2, 3);
    filter->maint = &crew;
    line.add(filter);  // MTTR 5 x (1 - e^-0.25) = 1.106

    relBaseLight *seal = element("Seal", rel_distr_weibull, 200, 2, 4);
    seal->maint = &crew;
    seal->count = 4;
    seal->exp_or_spta = 3;
    seal->min_spta = 2;
    seal->calc_min_spta = 1;
    line.add(seal);  // MTTR 5 x (1 - e^-1) = 3.16060

    // The group writes its own row first, then its children in order. Spare has no row, so index 2
    // is missing. Valve's SPTA% is 4 / 2 x 100 = 200.0, Seal's is 3 / 4 x 100 = 75.0 with Limit 2,
    // and Cspta 3.456 shows as "3.46".
    EXPECT_EQ(written_by([&](relOutputStream &out) { line.show_maint(out); }),
              "0; ;Main workshop crew of the plant;500;1;4; ;7.0; ;1.0000; ; ; ;Line\n"
              "1;0;Crew                ;100;2;3;24;2.8;3.46;1.0000;4; 200.0; ;Valve\n"
              "3;0;Crew                ;100;2;3;24;1.1;0.00; ; ; ; ;Filter\n"
              "4;0;Crew                ;100;2;3;24;3.2;1.00;1.0000;3; 75.0;2;Seal\n");
}
