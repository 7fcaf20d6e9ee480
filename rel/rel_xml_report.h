#pragma once
// The XML results "<model file>.report.xml": the run settings, the main
// report's tables and every node's element-file summary and grid rows, with
// numbers at full double precision, for scripts.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rel_element_rows.h"
#include "rel_modeling_light.h"

namespace rel {

/// "<model file>.report.xml".
std::string xml_report_name(const std::string &model_file);

/// Keeps every node's grid rows while the tree is calculated: told of every
/// row the element files receive (rel_element_rows.h), it keeps the point with
/// the row's figures; one keeper at a time. The nodes are those of the tree
/// when it was made.
class relXmlReportRows : public relRowListener {
public:
    explicit relXmlReportRows(relBaseLight &root);
    ~relXmlReportRows() override;
    relXmlReportRows(const relXmlReportRows &) = delete;
    relXmlReportRows &operator=(const relXmlReportRows &) = delete;

    /// One grid point of a node: time (hours), Q(t), density ω(t), rate λ(t).
    struct Row {
        double t, q, omega, lambda;
    };
    /// Rows kept in blocks of a fixed size, so that keeping millions of them
    /// never moves those already kept.
    using Blocks = std::vector<std::vector<Row>>;
    /// The rows of the node with that number, in grid order.
    const Blocks &rows(int index) const;

    void take(const relBaseLight &node, const relValue &v) override;

private:
    void add_nodes(const relBaseLight &node);
    std::unordered_map<int, Blocks> by_node;
};

/// What the XML results tell about the run besides the model.
struct relXmlReportRun {
    bool automatic = false;  ///< the automatic grid driver ran
    int precision = 0;       ///< its precision
    /// The run's options as (name, value) pairs, in the order given.
    std::vector<std::pair<std::string, std::string>> settings;
};

/// Writes "<model file>.report.xml" after a calculation. Throws relException
/// 36 when the file cannot be written.
void write_xml_report_e(relModelingLight &model, const relXmlReportRun &run, const relXmlReportRows &rows);

}  // namespace rel
