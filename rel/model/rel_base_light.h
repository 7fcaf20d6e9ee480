#pragma once
// A node of the element tree: a leaf element with its own failure
// distribution, or an "and" / "or" group of children. Besides the model
// attributes it carries the working results of the calculation, its own
// element report file and the two report callbacks.
//
// The members live in the file named at each group below; the rules the
// failure probability shares with the flattened evaluation are in
// rel_failure_probability.h, the stop rules of the searches in rel_search.h.
#include <memory>
#include <optional>
#include <string>

#include <pugixml.hpp>

#include "rel_distribution.h"
#include "rel_maintenance.h"
#include "rel_operation.h"
#include "rel_output_stream.h"
#include "rel_pointer_list.h"
#include "rel_print.h"
#include "rel_types.h"
#include "rel_value.h"

namespace rel {

class relBaseLight;
class relSharedStructure;

/// Process-wide element counter: every constructed node takes the next value.
extern int rel_elements_count;
/// Process-wide permission for the calculation to fill missing spare-part counts.
extern bool enable_change_model;

using relCalcToCallback = void (*)(relBaseLight *);
using relCalcFailCallback = void (*)(relBaseLight *, relValue &);

class relBaseLight {
public:
    relBaseLight();
    relBaseLight(const std::string &label, rel_type type);
    relBaseLight(const std::string &label, const relDistrElement &distribution);
    /// A new empty node prepared for insertion under parent (not inserted).
    explicit relBaseLight(relBaseLight *parent);
    /// Deep copy with a new index; maintenance systems and the print list are shared.
    relBaseLight(relBaseLight &src);
    /// Deep assignment; keeps the source's index.
    relBaseLight &operator=(relBaseLight &src);
    virtual ~relBaseLight();

    static void clear_global_count_elements();
    static int get_global_count_elements_incr();

    // Tree operations, construction and copying (rel_base_light.cpp).
    int add(relBaseLight *child);
    void del_element(relBaseLight *e);
    relBaseLight *find(int wanted_index);
    int get_count_all() const;
    std::string get_label() const;
    void clear();
    void count_element_clear();
    void count_spta_clear();
    void maint_clear();
    void clear_auto_change();
    bool get_auto_change() const;
    void SetOnCalcTo(relCalcToCallback f);
    void SetOnCalcFail(relCalcFailCallback f);
    void replace_all_maint(int id, relMaintenance *m);
    void use_only_operation(int operation);
    void remove_all_restore_element();

    bool is_element() const { return type == rel_type_element; }
    bool is_group() const
    {
        return type == rel_type_and || type == rel_type_or || type == rel_type_vote || type == rel_type_not;
    }
    bool is_reference() const { return type == rel_type_ref; }
    bool count_voted() const { return count_k > 0; }
    bool is_restorable() const { return repair_time > 0; }

    // Model files (rel_element_xml.cpp).
    void xml_to_e(relMaintenanceList *maintenances, const pugi::xml_node &node, relBaseLight *target);
    void xml_to_e(const std::string &file_name, relMaintenanceList *maintenances);
    void to_xml_e(pugi::xml_node &node);
    /// Writes this node and its subtree as a node file (".xml" appended when
    /// missing); throws relException 36 naming the file when it cannot be written.
    void to_xml_e(const std::string &file_name);

    // Structure failure probability (rel_structure.cpp).
    void cdf_fail_e(double &out, double t, bool without_spta);
    void calc_fail_e(double t, bool only_children);

    // The To pass and the maintenance, repair and spare-parts figures (rel_figures.cpp).
    void calc_Tost_To(double t0, double dt);
    void calc_Tostone(double t0, double dt);
    double get_repair_To();
    double get_kaf_spta_e();
    double get_maint_interval() const;

    // Element report files (rel_report_files.cpp) and main-report tables (rel_report_tables.cpp).
    /// Opens the element file of every node of the subtree; throws
    /// relException 52 naming the file and the reason when one cannot be created.
    void open_outfile(std::string name, std::string sep);
    void remove_outfile(std::string name);
    void show_model(relOutputStream &report);
    void show_calc(relOutputStream &report);
    void show_maint(relOutputStream &report);

    bool auto_change = false;
    relValue value;
    relBaseLight *parent = nullptr;
    double mttf = 0;         ///< mean time to failure, hours
    double repair_time = 0;  ///< time to repair one unit, hours; > 0 means restorable
    int count = 1;           ///< identical units the node stands for
    int exp_or_spta = 0;     ///< spare parts held (SPTA)
    int min_spta = 0;        ///< spare-part stock limit
    bool count_and = false;  ///< units combine by "and" (true) or "or" (false)
    /// > 0: the count's units are voted, the node fails when at least this many
    /// of them have failed (count_and and count_or are then not used).
    int count_k = 0;
    /// A "vote" group fails when at least this many of its children have failed.
    int vote_k = 0;
    /// Common-cause share of a leaf's parallel or voted units: beta of each
    /// unit's failure rate is a cause that fails every unit at once, 1 - beta
    /// the unit's own (the rule is common_cause, rel_vote_probability.h).
    /// 0: independent units.
    double beta = 0;
    relOutputStream out_file;
    std::string separator;
    relMaintenance *maint = nullptr;   ///< not owned: points into the model's list
    relPrintList *print_list = nullptr;  ///< not owned: the model's list
    int index;
    rel_type type = rel_type_unknown;
    relDistrElement distr;
    relPointerList<relBaseLight *> children;
    std::string label;
    relOperationList operations;  ///< empty: works in every operation
    double tlim = 0;
    double tolim = 0;
    /// Why the Tlim search ended before the failure probability settled (see
    /// rel_search_cut.h); Tlim, and an MTTF summed by the search, are then
    /// lower bounds. Null when they are results.
    const char *search_cut = nullptr;
    /// The MTTF is the mean of the element's law in closed form, not the search's sum.
    bool mttf_closed_form = false;
    double calc_min_spta = 0;
    relCalcToCallback OnCalcTo = nullptr;
    relCalcFailCallback OnCalcFail = nullptr;
    /// The name other nodes refer to this node by; empty when it has none.
    std::string name;
    /// A reference (type ref): the name of the node it stands for, and that
    /// node once the references are resolved (rel_references.h).
    std::string ref;
    relBaseLight *source = nullptr;
    /// False when the failure probability of the node stays below 1 for good
    /// (a fixed law below 1, a "not" group): its MTTF and Tlim are infinite.
    bool surely_fails = true;
    /// Set on a node whose subtree holds a shared component more than once:
    /// its failure probability is the exact one of the shared structure's
    /// function exact_function (rel_shared_structure.h), not the product rules.
    std::shared_ptr<const relSharedStructure> exact;
    int exact_function = -1;
    /// Set while a measure asks what the system does with this node's failure
    /// probability held at a value (0 or 1): cdf_fail_e gives it at every t.
    std::optional<double> pinned_q;

private:
    void copy_attributes(relBaseLight &src);
    void read_maint_xml(relMaintenanceList *maintenances, const pugi::xml_node &node);
};

/// Spare parts count only for "or" units of an element served by a maintenance system.
inline bool uses_spare_parts(const relBaseLight &e)
{
    return !e.count_and && !e.count_voted() && e.exp_or_spta > 0 && e.maint;
}

}  // namespace rel
