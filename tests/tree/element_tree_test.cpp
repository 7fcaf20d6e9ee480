// The element tree: construction, numbering, deep copy and assignment,
// lookup, labels and the tree-wide editing operations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "rel_base_light.h"
#include "test_support.h"

using namespace rel;
using kestor_test::StdoutCapture;

namespace {
// Empty callbacks that serve only as distinct function addresses, so a test can tell which
// callback a node holds after add, copy or clear.
void on_to(relBaseLight *) {}
void on_fail(relBaseLight *, relValue &) {}
void other_on_to(relBaseLight *) {}

// Makes a heap element with an exponential distribution (med 100, dev 0) and the given repair
// time. The tests pass the pointer to add and never delete it themselves.
relBaseLight *element(const std::string &label, double repair = 0)
{
    auto *e = new relBaseLight(label, relDistrElement(rel_distr_exp, 100, 0));
    e->repair_time = repair;
    return e;
}

// Makes a heap group node of the given kind, such as rel_type_and or rel_type_or, for passing to
// add.
relBaseLight *group(const std::string &label, rel_type kind)
{
    return new relBaseLight(label, kind);
}
}  // namespace

// Every test creates nodes and so moves the global counter. After the reset, the first node built
// gets index 1, and count starts at 1 as a neutral multiplier.
TEST(NodeConstruction, DefaultsAfterCounterReset)
{
    relBaseLight::clear_global_count_elements();
    relBaseLight n;
    EXPECT_EQ(n.index, 1);
    EXPECT_EQ(n.count, 1);
    EXPECT_EQ(n.type, 0);
    EXPECT_EQ(n.label, "");
    EXPECT_FALSE(n.count_and);
    EXPECT_FALSE(n.auto_change);
    EXPECT_EQ(n.parent, nullptr);
    EXPECT_EQ(n.maint, nullptr);
    EXPECT_EQ(n.print_list, nullptr);
    EXPECT_EQ(n.OnCalcTo, nullptr);
    EXPECT_EQ(n.OnCalcFail, nullptr);
    EXPECT_EQ(n.exp_or_spta, 0);
    EXPECT_EQ(n.min_spta, 0);
    EXPECT_EQ(n.repair_time, 0);
    EXPECT_EQ(n.distr.type, 0);
    EXPECT_EQ(n.value.fail_probability, 0);
    EXPECT_FALSE(n.out_file.is_open());
    EXPECT_TRUE(n.children.empty());
    EXPECT_TRUE(n.operations.empty());
}

// The two labelled constructors take numbers in construction order (1, then 2). The distribution
// form also sets type to rel_type_element.
TEST(NodeConstruction, LabelledKindsAndDistribution)
{
    relBaseLight::clear_global_count_elements();
    relBaseLight g("Line", rel_type_and);
    relBaseLight e("Pump", relDistrElement(rel_distr_weibull, 1000, 2));
    EXPECT_EQ(g.index, 1);
    EXPECT_EQ(g.type, rel_type_and);
    EXPECT_EQ(g.label, "Line");
    EXPECT_EQ(e.index, 2);
    EXPECT_EQ(e.type, rel_type_element);
    EXPECT_EQ(e.distr.type, rel_distr_weibull);
    EXPECT_EQ(e.distr.med, 1000);
    EXPECT_EQ(e.distr.dev, 2);
}

// The parent-pointer constructor takes the parent's callbacks, its print list and copies of its
// operation records, but it leaves type at 0 and does not insert itself among the parent's
// children.
TEST(NodeConstruction, PreparedUnderParentTakesItsCallbacksListAndOperations)
{
    relPrintList prints;
    relBaseLight parent("Root", rel_type_or);
    parent.OnCalcTo = on_to;
    parent.OnCalcFail = on_fail;
    parent.print_list = &prints;
    parent.operations.push_back(new relOperation("Cruise", 4));

    relBaseLight *child = new relBaseLight(&parent);
    EXPECT_EQ(child->parent, &parent);
    EXPECT_EQ(child->type, 0);
    EXPECT_EQ(child->OnCalcTo, on_to);
    EXPECT_EQ(child->OnCalcFail, on_fail);
    EXPECT_EQ(child->print_list, &prints);
    ASSERT_EQ(child->operations.size(), 1u);
    // The operation is a separate object with the same index, not a shared pointer.
    EXPECT_NE(child->operations.Item(0), parent.operations.Item(0));
    EXPECT_EQ(child->operations.Item(0)->index, 4);
    // The child only becomes part of the tree through the explicit add below.
    EXPECT_TRUE(parent.children.empty());  // not inserted
    parent.add(child);
    EXPECT_EQ(parent.children.size(), 1u);

    // The cast makes this the parent-pointer constructor with a null parent, so nothing is
    // inherited.
    relBaseLight orphan(static_cast<relBaseLight *>(nullptr));
    EXPECT_EQ(orphan.parent, nullptr);
    EXPECT_EQ(orphan.OnCalcTo, nullptr);
}

// add sets the parent pointer and hands down the parent's callbacks and print list. E gets on_to
// through G because G received it from root first. SetOnCalcTo and SetOnCalcFail then rewrite the
// callbacks through the whole subtree, grandchildren included.
TEST(TreeOps, AddPassesParentCallbacksAndPrintList)
{
    relPrintList prints;
    relBaseLight root("Root", rel_type_or);
    root.OnCalcTo = on_to;
    root.print_list = &prints;
    relBaseLight *g = group("G", rel_type_and);
    root.add(g);
    relBaseLight *e = element("E");
    g->add(e);
    EXPECT_EQ(g->parent, &root);
    EXPECT_EQ(e->parent, g);
    EXPECT_EQ(e->OnCalcTo, on_to);
    EXPECT_EQ(e->print_list, &prints);

    root.SetOnCalcTo(other_on_to);
    root.SetOnCalcFail(on_fail);
    EXPECT_EQ(e->OnCalcTo, other_on_to);
    EXPECT_EQ(e->OnCalcFail, on_fail);
    EXPECT_EQ(root.OnCalcTo, other_on_to);
}

// The copy constructor gives the copy a new number, then numbers its children in order. It keeps
// the parent pointer, label, count and count_and, and shares the maintenance pointer. It clones
// the operations and does not copy the computed value or the separator. G's callback is set after
// its children were added, so A itself has none, yet the copied children get on_to from the new
// node.
TEST(DeepCopy, GroupWithTwoElementsGetsNewIncreasingNumbersAndSharesMaintenance)
{
    relMaintenance crew;
    crew.id = 1;
    relPrintList prints;
    relBaseLight root("Root", rel_type_or);
    root.print_list = &prints;
    relBaseLight *g = group("G", rel_type_and);
    root.add(g);
    g->count = 3;
    g->count_and = true;
    relBaseLight *a = element("A", 5);
    a->maint = &crew;
    a->operations.push_back(new relOperation("op", 2));
    a->exp_or_spta = 4;
    a->mttf = 77;
    a->value.fail_probability = 0.5;
    a->separator = ";";
    g->add(a);
    g->add(element("B"));
    g->OnCalcTo = on_to;

    // Example: if the counter is 10, the copy gets 11, A's copy 12 and B's copy 13, leaving the
    // counter at 13.
    const int before = rel_elements_count;
    relBaseLight copy(*g);
    EXPECT_EQ(copy.index, before + 1);
    ASSERT_EQ(copy.children.size(), 2u);
    relBaseLight *ca = copy.children.Item(0);
    relBaseLight *cb = copy.children.Item(1);
    EXPECT_EQ(ca->index, before + 2);
    EXPECT_EQ(cb->index, before + 3);
    EXPECT_EQ(rel_elements_count, before + 3);

    EXPECT_EQ(copy.parent, &root);  // kept until added elsewhere
    EXPECT_EQ(copy.label, "G");
    EXPECT_EQ(copy.count, 3);
    EXPECT_TRUE(copy.count_and);
    EXPECT_EQ(copy.print_list, &prints);
    EXPECT_EQ(ca->parent, &copy);
    EXPECT_EQ(ca->OnCalcTo, on_to);  // children take the new node's callbacks
    EXPECT_EQ(ca->maint, &crew);
    EXPECT_EQ(cb->maint, nullptr);
    EXPECT_EQ(ca->label, "A");
    EXPECT_EQ(ca->repair_time, 5);
    EXPECT_EQ(ca->exp_or_spta, 4);
    EXPECT_EQ(ca->mttf, 77);
    EXPECT_EQ(ca->distr.type, rel_distr_exp);
    EXPECT_EQ(ca->distr.med, 100);
    EXPECT_EQ(ca->value.fail_probability, 0);
    EXPECT_EQ(ca->separator, "");
    ASSERT_EQ(ca->operations.size(), 1u);
    EXPECT_NE(ca->operations.Item(0), a->operations.Item(0));
    EXPECT_EQ(ca->operations.Item(0)->index, 2);
    EXPECT_NE(ca, a);
}

// Assigning a node to itself must keep its number, the same child objects and the global counter.
TEST(DeepAssignment, SelfAssignmentChangesNothing)
{
    relBaseLight g("G", rel_type_or);
    g.add(element("A"));
    const int index = g.index;
    const int counter = rel_elements_count;
    relBaseLight *child = g.children.Item(0);
    g = g;
    EXPECT_EQ(g.index, index);
    ASSERT_EQ(g.children.size(), 1u);
    EXPECT_EQ(g.children.Item(0), child);
    EXPECT_EQ(rel_elements_count, counter);
}

// Unlike the copy constructor, assignment takes the source's index. It keeps the target's own
// computed value (0.25 here), drops the two old children, and copies the source's child with the
// next free number, counter + 1, parented to dst.
TEST(DeepAssignment, TakesTheSourceNumberAndCopiesChildrenWithNewNumbers)
{
    relBaseLight src("Src", rel_type_and);
    src.add(element("A"));
    relBaseLight dst("Dst", rel_type_or);
    dst.add(element("old1"));
    dst.add(element("old2"));
    dst.value.fail_probability = 0.25;
    const int counter = rel_elements_count;
    dst = src;
    EXPECT_EQ(dst.index, src.index);
    EXPECT_EQ(dst.label, "Src");
    EXPECT_EQ(dst.type, rel_type_and);
    EXPECT_EQ(dst.value.fail_probability, 0.25);
    ASSERT_EQ(dst.children.size(), 1u);
    EXPECT_EQ(dst.children.Item(0)->label, "A");
    EXPECT_EQ(dst.children.Item(0)->index, counter + 1);
    EXPECT_EQ(dst.children.Item(0)->parent, &dst);
}

// The source is a child of the target, so it sits inside the children that assignment replaces.
// The result must still carry the source's label and its copied child A.
TEST(DeepAssignment, FromOwnChild)
{
    relBaseLight g("G", rel_type_or);
    relBaseLight *sub = group("Sub", rel_type_and);
    g.add(sub);
    sub->add(element("A"));
    g = *sub;  // the source lives in the subtree being replaced
    EXPECT_EQ(g.label, "Sub");
    ASSERT_EQ(g.children.size(), 1u);
    EXPECT_EQ(g.children.Item(0)->label, "A");
}

// find searches the node and its own subtree in pre-order and returns null when no number matches.
// With the counter reset, the tree is numbered Root 1, G 2, A 3, B 4. G's subtree is visited
// before B, so A wins when B is given A's number.
TEST(TreeOps, FindInPreOrderAndAfterClear)
{
    relBaseLight::clear_global_count_elements();
    relBaseLight root("Root", rel_type_or);  // 1
    relBaseLight *g = group("G", rel_type_and);  // 2
    root.add(g);
    relBaseLight *a = element("A");  // 3
    g->add(a);
    relBaseLight *b = element("B");  // 4
    root.add(b);
    EXPECT_EQ(root.find(1), &root);
    EXPECT_EQ(root.find(3), a);
    EXPECT_EQ(root.find(4), b);
    EXPECT_EQ(root.find(99), nullptr);
    EXPECT_EQ(g->find(4), nullptr);  // only this subtree
    b->index = 3;                    // duplicate number: pre-order finds the first
    EXPECT_EQ(root.find(3), a);

    // clear sets the index to 0 and drops the children, so find(0) then matches the root itself.
    root.clear();
    EXPECT_EQ(root.index, 0);
    EXPECT_EQ(root.find(0), &root);
    EXPECT_TRUE(root.children.empty());
}

// del_element matches by index, not by pointer: a node outside the tree carrying A's number
// removes A. An unknown number changes nothing, and deleting G removes it together with its
// subtree.
TEST(TreeOps, DeleteByNumberAlsoForAStrangerWithTheSameNumber)
{
    relBaseLight root("Root", rel_type_or);
    relBaseLight *g = group("G", rel_type_and);
    root.add(g);
    relBaseLight *a = element("A");
    g->add(a);
    g->add(element("B"));
    relBaseLight stranger;
    stranger.index = a->index;
    root.del_element(&stranger);
    ASSERT_EQ(g->children.size(), 1u);
    EXPECT_EQ(g->children.Item(0)->label, "B");

    relBaseLight nobody;
    nobody.index = 12345;
    root.del_element(&nobody);
    EXPECT_EQ(g->children.size(), 1u);

    root.del_element(g);
    EXPECT_TRUE(root.children.empty());
}

// get_count_all multiplies the node's count by every ancestor's count. For E: 2 × 3 × 1 = 6, and
// after root.count = 4 it is 2 × 3 × 4 = 24. The root alone gives its own 4.
TEST(TreeOps, CountAllMultipliesAncestors)
{
    relBaseLight root("Root", rel_type_or);
    relBaseLight *g = group("G", rel_type_and);
    root.add(g);
    g->count = 3;
    relBaseLight *e = element("E");
    g->add(e);
    e->count = 2;
    EXPECT_EQ(e->get_count_all(), 6);
    root.count = 4;
    EXPECT_EQ(e->get_count_all(), 24);
    EXPECT_EQ(root.get_count_all(), 4);
}

// A label is built as one space per level of depth, then a connector, then a marker, then the
// label. The connector is '|' under an OR parent, '&' under an AND parent and ':' otherwise. The
// marker is ' ' for an element and ':' for any other kind. Valve at depth 2 under AND gives "  &
// Valve". Odd at depth 2 under an element gives "  ::Odd". The parentless element Lone gives ":
// Lone".
TEST(TreeOps, LabelsForListings)
{
    relBaseLight root("System", rel_type_or);
    relBaseLight *pump = element("Pump");
    root.add(pump);
    relBaseLight *line = group("Line", rel_type_and);
    root.add(line);
    relBaseLight *valve = element("Valve");
    line->add(valve);
    relBaseLight *sub = group("Sub", rel_type_or);
    line->add(sub);
    relBaseLight *odd = new relBaseLight("Odd", rel_type_unknown);
    pump->add(odd);  // parent is an element: neither bar nor ampersand
    relBaseLight lone("Lone", relDistrElement(rel_distr_exp, 1, 0));

    EXPECT_EQ(root.get_label(), "::System");
    EXPECT_EQ(pump->get_label(), " | Pump");
    EXPECT_EQ(line->get_label(), " |:Line");
    EXPECT_EQ(valve->get_label(), "  & Valve");
    EXPECT_EQ(sub->get_label(), "  &:Sub");
    EXPECT_EQ(odd->get_label(), "  ::Odd");
    EXPECT_EQ(lone.get_label(), ": Lone");
}

// clear returns the node's attributes to constructor defaults and drops its children and
// operations. The callbacks, print list, computed value and separator are left as they were.
TEST(TreeOps, ClearResetsAttributesButKeepsCallbacksAndPrintList)
{
    relMaintenance crew;
    relPrintList prints;
    relBaseLight parent("P", rel_type_or);
    relBaseLight *n = group("G", rel_type_and);
    parent.add(n);
    n->OnCalcTo = on_to;
    n->print_list = &prints;
    n->maint = &crew;
    n->count = 5;
    n->count_and = true;
    n->repair_time = 3;
    n->exp_or_spta = 2;
    n->min_spta = 1;
    n->calc_min_spta = 1.5;
    n->mttf = n->tlim = n->tolim = 9;
    n->auto_change = true;
    n->distr = relDistrElement(rel_distr_normal, 1, 2);
    n->value.fail_probability = 0.7;
    n->separator = ";";
    n->operations.push_back(new relOperation("x", 1));
    n->add(element("A"));

    n->clear();
    EXPECT_EQ(n->index, 0);
    EXPECT_EQ(n->parent, nullptr);
    EXPECT_EQ(n->maint, nullptr);
    EXPECT_EQ(n->count, 1);
    EXPECT_FALSE(n->count_and);
    EXPECT_FALSE(n->auto_change);
    EXPECT_EQ(n->repair_time, 0);
    EXPECT_EQ(n->exp_or_spta, 0);
    EXPECT_EQ(n->min_spta, 0);
    EXPECT_EQ(n->calc_min_spta, 0);
    EXPECT_EQ(n->mttf, 0);
    EXPECT_EQ(n->tlim, 0);
    EXPECT_EQ(n->tolim, 0);
    EXPECT_EQ(n->type, 0);
    EXPECT_EQ(n->label, "");
    EXPECT_EQ(n->distr.type, 0);
    EXPECT_EQ(n->distr.med, 0);
    EXPECT_EQ(n->distr.dev, 0);
    EXPECT_TRUE(n->operations.empty());
    EXPECT_TRUE(n->children.empty());
    EXPECT_EQ(n->OnCalcTo, on_to);
    EXPECT_EQ(n->print_list, &prints);
    EXPECT_EQ(n->value.fail_probability, 0.7);
    EXPECT_EQ(n->separator, ";");
}

// replace_all_maint matches on the maintenance id, not the pointer, so it swaps every id-1 record
// in the subtree, including G's. B's id-2 record and the root's null stay as they are.
TEST(TreeOps, SubtreeWideResets)
{
    relMaintenance crew;
    crew.id = 1;
    relMaintenance other;
    other.id = 2;
    relMaintenance replacement;
    replacement.id = 1;
    relBaseLight root("Root", rel_type_or);
    relBaseLight *g = group("G", rel_type_and);
    root.add(g);
    relBaseLight *a = element("A", 4);
    g->add(a);
    relBaseLight *b = element("B", 6);
    root.add(b);
    a->maint = &crew;
    b->maint = &other;
    g->maint = &crew;
    // The same values are set on all four nodes, so each reset below shows exactly which nodes it
    // reaches.
    for (relBaseLight *n : {static_cast<relBaseLight *>(&root), g, a, b}) {
        n->count = 3;
        n->count_and = true;
        n->exp_or_spta = 2;
        n->min_spta = 1;
    }

    root.replace_all_maint(1, &replacement);
    EXPECT_EQ(a->maint, &replacement);
    EXPECT_EQ(g->maint, &replacement);
    EXPECT_EQ(b->maint, &other);
    EXPECT_EQ(root.maint, nullptr);

    // count_element_clear resets count to 1 and count_and to false only within the subtree it is
    // called on.
    g->count_element_clear();
    EXPECT_EQ(a->count, 1);
    EXPECT_FALSE(a->count_and);
    EXPECT_EQ(b->count, 3);  // outside the subtree
    root.count_element_clear();
    EXPECT_EQ(b->count, 1);
    EXPECT_EQ(root.count, 1);

    root.count_spta_clear();
    for (relBaseLight *n : {static_cast<relBaseLight *>(&root), g, a, b}) {
        EXPECT_EQ(n->exp_or_spta, 0);
        EXPECT_EQ(n->min_spta, 0);
    }

    // maint_clear nulls the maintenance pointers and also zeroes repair_time on every node.
    root.maint_clear();
    EXPECT_EQ(a->maint, nullptr);
    EXPECT_EQ(b->maint, nullptr);
    EXPECT_EQ(a->repair_time, 0);
    EXPECT_EQ(b->repair_time, 0);
}

// get_auto_change reports true when the node or any descendant, here a grandchild, has the flag,
// without setting the node's own flag. clear_auto_change clears it down the subtree.
TEST(TreeOps, AutoChangeOfAGrandchildCounts)
{
    relBaseLight root("Root", rel_type_or);
    relBaseLight *g = group("G", rel_type_and);
    root.add(g);
    relBaseLight *a = element("A");
    g->add(a);
    EXPECT_FALSE(root.get_auto_change());
    a->auto_change = true;
    EXPECT_TRUE(root.get_auto_change());
    EXPECT_FALSE(root.auto_change);
    root.clear_auto_change();
    EXPECT_FALSE(a->auto_change);
    EXPECT_FALSE(root.get_auto_change());
}

// use_only_operation removes every element whose operation list lacks the selected index and
// prints one line per removal, with the number in brackets. Here A (3) has only operation 1. The
// emptied group G stays in the tree.
TEST(OperationFilter, RemovesElementsOutsideTheOperationAndKeepsEmptyGroups)
{
    relBaseLight::clear_global_count_elements();
    relBaseLight root("Root", rel_type_and);  // 1
    relBaseLight *g = group("G", rel_type_or);  // 2
    root.add(g);
    relBaseLight *a = element("A");  // 3
    a->operations.push_back(new relOperation("one", 1));
    g->add(a);
    // The capture must start before the call so the removal message is recorded. take ends it and
    // returns the text.
    StdoutCapture capture;
    root.use_only_operation(2);
    EXPECT_EQ(capture.take(), "Remove not selected operation 2 element [3]\n");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_TRUE(g->children.empty());
}

// An element with no operations stays, and so does one with several operations if any of them
// matches. Numbers: X 2, Y 3, Z 4, Free 5, W 6. W comes straight after the removed Y, so removing
// an element must not skip the next one.
TEST(OperationFilter, KeepsElementsWithoutOperationsOrWithTheSelectedOne)
{
    relBaseLight::clear_global_count_elements();
    relBaseLight root("Root", rel_type_or);  // 1
    relBaseLight *x = element("X");          // 2
    x->operations.push_back(new relOperation("a", 1));
    root.add(x);
    relBaseLight *y = element("Y");  // 3
    y->operations.push_back(new relOperation("b", 2));
    root.add(y);
    relBaseLight *z = element("Z");  // 4
    z->operations.push_back(new relOperation("a", 1));
    z->operations.push_back(new relOperation("c", 3));
    root.add(z);
    root.add(element("Free"));  // 5
    relBaseLight *w = element("W");  // 6, right behind a removed one
    w->operations.push_back(new relOperation("b", 2));
    root.add(w);

    StdoutCapture capture;
    root.use_only_operation(1);
    EXPECT_EQ(capture.take(),
              "Remove not selected operation 1 element [3]\n"
              "Remove not selected operation 1 element [6]\n");
    ASSERT_EQ(root.children.size(), 3u);
    EXPECT_EQ(root.children.Item(0)->label, "X");
    EXPECT_EQ(root.children.Item(1)->label, "Z");
    EXPECT_EQ(root.children.Item(2)->label, "Free");
}

// remove_all_restore_element removes elements whose repair time is positive, one message each. A
// group left empty by this is then removed itself, without a message.
TEST(RestorableFilter, RemovesAGroupWhoseElementsAllGo)
{
    relBaseLight::clear_global_count_elements();
    relBaseLight root("Root", rel_type_or);  // 1
    relBaseLight *g = group("G", rel_type_and);  // 2
    root.add(g);
    g->add(element("A", 5));  // 3
    g->add(element("B", 5));  // 4
    root.add(element("Keep"));  // 5
    StdoutCapture capture;
    root.remove_all_restore_element();
    EXPECT_EQ(capture.take(), "Remove restore element [3]\nRemove restore element [4]\n");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children.Item(0)->label, "Keep");
}

// Only a positive repair time counts as restorable, so 0, -1 and NaN stay (NaN > 0 is false). The
// group Empty, childless from the start, is dropped without a message. G keeps Inner and survives.
// R2, right behind R1, must still be examined.
TEST(RestorableFilter, KeepsNonRestorableAndDropsEmptyGroupsSilently)
{
    relBaseLight::clear_global_count_elements();
    relBaseLight root("Root", rel_type_or);  // 1
    root.add(group("Empty", rel_type_and));  // 2
    root.add(element("R1", 1));              // 3
    root.add(element("R2", 2));              // 4, right behind a removed one
    root.add(element("Zero", 0));            // 5
    root.add(element("Negative", -1));       // 6
    root.add(element("NaN", std::numeric_limits<double>::quiet_NaN()));  // 7
    relBaseLight *g = group("G", rel_type_and);  // 8
    root.add(g);
    g->add(element("Inner", 0));  // 9
    g->add(element("InnerR", 3));  // 10

    StdoutCapture capture;
    root.remove_all_restore_element();
    EXPECT_EQ(capture.take(),
              "Remove restore element [3]\nRemove restore element [4]\nRemove restore element [10]\n");
    ASSERT_EQ(root.children.size(), 4u);
    EXPECT_EQ(root.children.Item(0)->label, "Zero");
    EXPECT_EQ(root.children.Item(1)->label, "Negative");
    EXPECT_EQ(root.children.Item(2)->label, "NaN");
    EXPECT_EQ(root.children.Item(3)->label, "G");
    ASSERT_EQ(g->children.size(), 1u);
    EXPECT_EQ(g->children.Item(0)->label, "Inner");
}
