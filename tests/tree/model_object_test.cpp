// The model object: defaults, numbering, the operation filter and the
// process-wide permission to change the model.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rel_modeling_light.h"

using namespace rel;

// A fresh model has operation -1, a time range of 0 to 100 in steps of 1, and empty lists. Its
// root's callbacks are the model's OverOnCalcTo and OverOnCalcFail.
TEST(ModelObject, FreshModelDefaults)
{
    relModelingLight model;
    EXPECT_EQ(model.operation, -1);
    EXPECT_EQ(model.start_time, 0.0);
    EXPECT_EQ(model.end_time, 100.0);
    EXPECT_EQ(model.delta_time, 1.0);
    EXPECT_EQ(model.seq_ratio, 0.0);
    EXPECT_EQ(model.seq_alpha, 0.0);
    EXPECT_EQ(model.seq_beta, 0.0);
    EXPECT_TRUE(model.operations.empty());
    EXPECT_TRUE(model.maintenances.empty());
    EXPECT_TRUE(model.prints.empty());
    EXPECT_FALSE(model.report.is_open());
    EXPECT_EQ(model.model_file, "");
    EXPECT_EQ(model.separator, "");
    EXPECT_EQ(model.root.parent, nullptr);
    EXPECT_EQ(model.root.label, "");
    EXPECT_EQ(model.root.type, 0);
    EXPECT_EQ(model.root.OnCalcTo, &relModelingLight::OverOnCalcTo);
    EXPECT_EQ(model.root.OnCalcFail, &relModelingLight::OverOnCalcFail);
}

// The counter is bumped first, so the check proves the model's constructor sets it back to 0.
// Elements added later then number 1 and 2 and take the root's callbacks through add.
TEST(ModelObject, ElementsCreatedAfterConstructionNumberFromOneAndInheritCallbacks)
{
    relBaseLight::get_global_count_elements_incr();
    relModelingLight model;
    EXPECT_EQ(rel_elements_count, 0);
    auto *a = new relBaseLight("A", relDistrElement(rel_distr_exp, 10, 0));
    auto *b = new relBaseLight();
    model.root.add(a);
    model.root.add(b);
    EXPECT_EQ(a->index, 1);
    EXPECT_EQ(b->index, 2);
    EXPECT_EQ(a->OnCalcTo, &relModelingLight::OverOnCalcTo);
    EXPECT_EQ(b->OnCalcFail, &relModelingLight::OverOnCalcFail);
}

// The selected operation is stored even though no element has it. A has no operations, so it
// stays.
TEST(ModelObject, OperationIsRecordedEvenWhenNoElementHasIt)
{
    relModelingLight model;
    model.root.type = rel_type_or;
    model.root.add(new relBaseLight("A", relDistrElement(rel_distr_exp, 10, 0)));
    model.use_only_operation(2);
    EXPECT_EQ(model.operation, 2);
    EXPECT_EQ(model.root.children.size(), 1u);
}

// enable_change_model is a single global flag, so the last call wins whichever model makes it. The
// final call turns it off again for later tests.
TEST(ModelObject, ChangePermissionIsProcessWide)
{
    relModelingLight first;
    relModelingLight second;
    first.set_enable_write_change_model(true);
    EXPECT_TRUE(enable_change_model);
    second.set_enable_write_change_model(false);
    EXPECT_FALSE(enable_change_model);
    first.set_enable_write_change_model(true);
    EXPECT_TRUE(enable_change_model);
    first.set_enable_write_change_model(false);
}

namespace {

// Destructors append here, so the test can read back the order in which the model deleted things.
std::vector<std::string> destroyed;  // what the model deleted, in order

// The override compiles only because the base destructor is virtual, so deleting through the base
// runs these trace lines.
struct TracedNode : relBaseLight {
    using relBaseLight::relBaseLight;
    ~TracedNode() override { destroyed.push_back("node"); }
};

struct TracedPrint : relPrint {
    using relPrint::relPrint;
    ~TracedPrint() override { destroyed.push_back("print"); }
};

}  // namespace

// The model deletes its tree and its print list. Node A points into both the maintenance list and
// the print list, and the expected order is the node first, then the print record.
TEST(ModelObject, DestroysTreeThatPointsIntoItsLists)
{
    destroyed.clear();
    auto *model = new relModelingLight;
    auto *m = new relMaintenance;
    m->id = 1;
    model->maintenances.push_back(m);
    model->prints.push_back(new TracedPrint(rel_print_pt, "P(1)", 1));
    auto *a = new TracedNode("A", relDistrElement(rel_distr_exp, 10, 0));
    a->maint = m;
    model->root.print_list = &model->prints;
    model->root.add(a);
    delete model;  // must not touch freed records (also checked under the sanitizers)
    // The model owns both, and the node that points into the lists goes first.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"node", "print"}));
}
