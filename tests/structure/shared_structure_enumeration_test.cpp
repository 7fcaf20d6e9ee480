// The exact structure against enumeration: random trees of and, or, vote and
// "not" groups over a dozen fixed-law components, some of them and some
// groups referred to from elsewhere (so that some groups are modules of their
// own and others are not), evaluated by summing the probability of every
// state of the components in which the root has failed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "rel_modeling_light.h"
#include "rel_shared_structure.h"

namespace {

struct Node {
    std::string type;  // "element", "and", "or", "vote", "not", "ref"
    int k = 0;
    double p = 0;           // element
    int leaf = -1;          // element: its component
    int target = -1;        // ref: the node it stands for
    std::vector<int> kids;  // groups
};

class RandomTree {
public:
    explicit RandomTree(unsigned seed) : rng(seed) { root = make(0); }

    std::string text() const { return "<?xml version=\"1.0\"?>\n" + write(root); }

    // The root's Q by enumeration of the components' states.
    double enumerated() const
    {
        const int n = static_cast<int>(leaves.size());
        double total = 0;
        for (unsigned state = 0; state < (1u << n); ++state) {
            double w = 1;
            for (int i = 0; i < n; ++i) w *= (state >> i) & 1 ? nodes[leaves[i]].p : 1 - nodes[leaves[i]].p;
            if (failed(root, state)) total += w;
        }
        return total;
    }

private:
    int make(int depth)
    {
        const int me = static_cast<int>(nodes.size());
        nodes.emplace_back();
        std::uniform_real_distribution<double> u(0, 1);
        // Refer to an earlier node that is not above this one (no loop): an element or a finished group.
        if (depth > 0 && !finished.empty() && u(rng) < 0.3) {
            nodes[me].type = "ref";
            nodes[me].target = finished[std::uniform_int_distribution<std::size_t>(0, finished.size() - 1)(rng)];
            return me;
        }
        if (depth >= 3 || leaves.size() >= 11 || u(rng) < 0.3) {
            nodes[me].type = "element";
            nodes[me].p = std::uniform_real_distribution<double>(0.01, 0.6)(rng);
            nodes[me].leaf = static_cast<int>(leaves.size());
            leaves.push_back(me);
            finished.push_back(me);
            return me;
        }
        const char *types[] = {"and", "or", "vote", "not"};
        nodes[me].type = types[std::uniform_int_distribution<int>(0, 3)(rng)];
        const int n = nodes[me].type == "not" ? 1 : std::uniform_int_distribution<int>(2, 4)(rng);
        for (int i = 0; i < n; ++i) {
            const int kid = make(depth + 1);
            nodes[me].kids.push_back(kid);
        }
        if (nodes[me].type == "vote") nodes[me].k = std::uniform_int_distribution<int>(1, n)(rng);
        finished.push_back(me);
        return me;
    }

    bool failed(int i, unsigned state) const
    {
        const Node &n = nodes[i];
        if (n.type == "ref") return failed(n.target, state);
        if (n.type == "element") return (state >> n.leaf) & 1;
        int down = 0;
        for (int kid : n.kids) down += failed(kid, state);
        const int all = static_cast<int>(n.kids.size());
        if (n.type == "and") return down == all;
        if (n.type == "or") return down > 0;
        if (n.type == "not") return down == 0;
        return down >= n.k;
    }

    std::string write(int i) const
    {
        const Node &n = nodes[i];
        const std::string name = "n" + std::to_string(i);
        if (n.type == "ref") return "<element type=\"ref\" ref=\"n" + std::to_string(n.target) + "\" label=\"r\" />";
        std::string out = "<element type=\"" + n.type + "\" label=\"" + name + "\" name=\"" + name + "\" count_or=\"1\"";
        if (n.type == "vote") out += " k=\"" + std::to_string(n.k) + "\"";
        out += ">";
        if (n.type == "element") {
            char p[40];
            std::snprintf(p, sizeof p, "%.17g", n.p);
            out += "<fail distr=\"fixed\" p=\"" + std::string(p) + "\" />";
        }
        for (int kid : n.kids) out += write(kid);
        return out + "</element>";
    }

    std::mt19937 rng;
    std::vector<Node> nodes;
    std::vector<int> leaves;
    std::vector<int> finished;
    int root = 0;
};

TEST(SharedStructure, RandomSharedTreesEqualTheEnumerationOfTheirStates)
{
    int with_references = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        RandomTree tree(seed);
        const std::string text = tree.text();
        if (text.find("type=\"ref\"") != std::string::npos) ++with_references;
        rel::relModelingLight m;
        m.load_model_text_e(text);
        rel::relSharedStructure::attach_e(m.root);
        double q = 0;
        m.root.cdf_fail_e(q, 0, false);
        const double expected = tree.enumerated();
        EXPECT_NEAR(q, expected, 1e-14) << "seed " << seed << "\n" << text;
    }
    EXPECT_GT(with_references, 150);
}

}  // namespace
