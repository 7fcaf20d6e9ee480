/*
 * Measures an element tree as if every counted node were expanded into separate copies, both to
 * bound the unfolded size and to name the node with the most copies. Both walks treat a node for
 * which kept_whole returns true as one part, and an empty kept_whole keeps nothing whole.
 */
#include "rel_unfolding.h"

#include <cstdio>
#include <vector>

namespace rel {

double unfolded_parts(const relBaseLight &node, const relKeptWhole &kept_whole)
{
    if (node.count <= 0) return 0;
    if (kept_whole && kept_whole(node)) return 1;
    double body = 1;
    if (!node.is_element()) {
        for (const relBaseLight *child : node.children) body += unfolded_parts(*child, kept_whole);
    }
    // Example: an element of count 3 gives 1 + 3 × 1 = 4, a gate over three units. A count-2 group
    // over two count-1 elements has a body of 3 and gives 1 + 2 × 3 = 7.
    return (node.count > 1 ? 1 : 0) + node.count * body;
}

namespace {

struct Best {
    const relBaseLight *node = nullptr;
    double copies = 0;
    std::vector<int> counts;  // of the best node's path, root first
};

void find_most_copied(const relBaseLight &node, const relKeptWhole &kept_whole, double copies, std::vector<int> &path,
                      Best &best)
{
    const int own = kept_whole && kept_whole(node) ? 1 : node.count;
    copies *= own;
    path.push_back(own);
    // The >= lets a later node in pre-order win a tie, so an element beats the groups above it.
    if (copies >= best.copies) {
        best.node = &node;
        best.copies = copies;
        best.counts = path;
    }
    // A count of 0 or below leaves nothing below it with copies, so the walk stops there.
    if (copies > 0)
        for (const relBaseLight *child : node.children) find_most_copied(*child, kept_whole, copies, path, best);
    path.pop_back();
}

}  // namespace

std::string most_copied_node(const relBaseLight &root, const relKeptWhole &kept_whole)
{
    Best best;
    std::vector<int> path;
    find_most_copied(root, kept_whole, 1, path, best);
    if (!best.node) return "";
    char copies[64];
    std::snprintf(copies, sizeof copies, "%.0f", best.copies);
    std::string counts;
    for (int c : best.counts) {
        // Counts of 1 are dropped: the path 1, 100, 1, 100 reads "100 x 100".
        if (c == 1) continue;
        counts += (counts.empty() ? "" : " x ") + std::to_string(c);
    }
    return "[" + std::to_string(best.node->index) + "] " + best.node->label + ": " + copies + " copies" +
           (counts.empty() ? "" : " (counts " + counts + ")");
}

}  // namespace rel
