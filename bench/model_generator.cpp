/*
 * Builds the text of a model file from a seed and a ModelShape. It draws a catalogue of part kinds
 * first, writes fixed maintenance, print and operation sections, then grows a tree of groups and
 * elements depth-first from the root. One mt19937 drives every choice, so the same seed and shape
 * give the same text. The node budget `remaining` is shared by the recursive group calls: each
 * child written takes one unit, and the root keeps adding subgroups until none is left.
 */
#include "model_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace kestor_bench {

namespace {

// One catalogue entry. med and dev become the fail law's parameters, and dev stays 0 for the laws
// that set none (exp, rayleigh), since the entry is value-initialised.
struct Part {
    const char *distr;
    double med;
    double dev;
    int spta;      // spare parts held (exponential-like parts only)
    int maint;     // maintenance system id, 0 for none
    double repair; // hours
};

class Generator {
public:
    Generator(std::uint32_t seed, const ModelShape &shape) : rng(seed), shape(shape) {}

    std::string run()
    {
        // The catalogue must exist before the tree, because every element draws its part from it.
        make_catalogue();
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        out += "<maint>\n";
        out += "\t<item id=\"1\" label=\"Shift round\" interval=\"168\" detect=\"1\" coming=\"2\" supply=\"24\" />\n";
        out += "\t<item id=\"2\" label=\"Monthly service\" interval=\"720\" detect=\"4\" coming=\"8\" supply=\"72\" />\n";
        out += "\t<item id=\"3\" label=\"Overhaul\" interval=\"4380\" detect=\"8\" coming=\"24\" supply=\"336\" />\n";
        out += "</maint>\n<print>\n\t<item pt=\"1000\" />\n\t<item pt=\"8760\" label=\"P(year)\" />\n";
        out += "\t<item kogt=\"720\" />\n</print>\n<operation>\n\t<item index=\"1\" label=\"Normal\" />\n";
        out += "\t<item index=\"2\" label=\"Peak\" />\n\t<item index=\"3\" label=\"Standby\" />\n</operation>\n";
        // The root counts as one node, so nodes = 1000 leaves 999 for everything below it.
        remaining = shape.nodes - 1;
        group(0, "System", 0);
        return out;
    }

private:
    // Both bounds are inclusive for integers; real draws from [lo, hi).
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }

    void make_catalogue()
    {
        if (shape.long_tailed) {
            make_long_tailed_catalogue();
            return;
        }
        static const char *const kinds[] = {"exp", "weibull", "normal", "gamma", "rayleigh"};
        for (int i = 0; i < shape.part_kinds; ++i) {
            Part p{};
            // Kinds cycle by index, so 40 part kinds give 8 of each law; distr always points into
            // this array, which is why the comparisons below can compare pointers.
            p.distr = kinds[i % 5];
            const double mean = real(2000, 60000) * shape.time_scale;
            p.med = std::round(mean);
            // Weibull parts sit at i = 1, 6, 11, 16, 21, ...; those with i % 3 == 0 (6, 21, 36)
            // get shape 1 and so count as exponential-like.
            if (p.distr == kinds[1]) p.dev = (i % 3 == 0) ? 1 : std::round(real(1.2, 3.5) * 10) / 10;
            if (p.distr == kinds[2]) p.dev = std::round(mean * real(0.1, 0.3));
            if (p.distr == kinds[3]) p.dev = uniform(1, 4);
            const bool exp_like = p.distr == kinds[0] || (p.distr == kinds[1] && p.dev == 1);
            p.maint = chance(0.5) ? uniform(1, 3) : 0;
            // Only exponential-like parts that also have maintenance can hold spares.
            p.spta = (exp_like && p.maint && chance(0.6)) ? uniform(0, 4) : 0;
            p.repair = chance(0.6) ? uniform(1, 48) : 0;
            parts.push_back(p);
        }
    }

    void make_long_tailed_catalogue()
    {
        // Even indexes are Weibull and odd ones gamma; spta stays 0, so these parts never hold
        // spares.
        for (int i = 0; i < shape.part_kinds; ++i) {
            Part p{};
            const bool weibull = i % 2 == 0;
            p.distr = weibull ? "weibull" : "gamma";
            p.med = std::round(real(300, 12000) * shape.time_scale);
            p.dev = weibull ? std::round(real(0.7, 3.0) * 10) / 10 : uniform(1, 3);
            p.maint = chance(0.3) ? uniform(1, 3) : 0;
            p.repair = chance(0.5) ? uniform(1, 48) : 0;
            parts.push_back(p);
        }
    }

    void indent(int depth) { out.append(static_cast<std::size_t>(depth), '\t'); }

    void count_attribute(bool allow_and)
    {
        char buf[64];
        // n is 1 four times in five, otherwise 2 to 4; allow_and is false for elements with
        // spares, which therefore always get count_or.
        int n = chance(0.8) ? 1 : uniform(2, 4);
        if (shape.oddities && chance(0.03)) n = 0;
        if (allow_and && chance(0.1)) {
            std::snprintf(buf, sizeof buf, " count_and=\"%d\"", n);
        } else {
            std::snprintf(buf, sizeof buf, " count_or=\"%d\"", n);
        }
        out += buf;
    }

    // Two to four parallel or voted units, half of them with a common cause.
    void voted_units()
    {
        char buf[96];
        const int n = uniform(2, 4);
        if (chance(0.3)) {
            std::snprintf(buf, sizeof buf, " count_and=\"%d\"", n);
        } else {
            // k is drawn from 1 to n, so it never exceeds the number of units.
            std::snprintf(buf, sizeof buf, " count_vote=\"%d\" count_k=\"%d\"", n, uniform(1, n));
        }
        out += buf;
        if (chance(0.5)) {
            // beta ranges from 0.01 to 0.30.
            std::snprintf(buf, sizeof buf, " beta=\"%g\"", uniform(1, 30) / 100.0);
            out += buf;
        }
    }

    void element(int depth, int number)
    {
        const Part &p = parts[static_cast<std::size_t>(uniform(0, static_cast<int>(parts.size()) - 1))];
        char buf[256];
        indent(depth);
        out += "<element type=\"element\"";
        if (p.spta > 0) {
            std::snprintf(buf, sizeof buf, " exp_or_spta=\"%d\" min_spta=\"0\"", p.spta);
            out += buf;
        } else if (p.maint && (p.distr[0] == 'e')) {
            out += " exp_or_spta=\"0\" min_spta=\"0\"";  // left for the calculation to fill
        }
        std::snprintf(buf, sizeof buf, " label=\"%s %d\"", p.distr, number);
        out += buf;
        // Voted units are only given to elements without spares.
        if (shape.voting && p.spta == 0 && chance(0.4)) {
            voted_units();
        } else {
            count_attribute(p.spta == 0);
        }
        out += ">\n";
        indent(depth + 1);
        std::snprintf(buf, sizeof buf, "<fail distr=\"%s\" med=\"%g\" dev=\"%g\" />\n", p.distr, p.med, p.dev);
        out += buf;
        if (p.maint) {
            indent(depth + 1);
            std::snprintf(buf, sizeof buf, "<maint id=\"%d\" repair_time=\"%g\" />\n", p.maint, p.repair);
            out += buf;
        }
        if (chance(0.15)) {
            indent(depth + 1);
            const int op = uniform(1, 3);
            std::snprintf(buf, sizeof buf, "<operation>\n%s\t<item index=\"%d\" label=\"Mode %d\" />\n%s</operation>\n",
                          std::string(static_cast<std::size_t>(depth + 1), '\t').c_str(), op, op,
                          std::string(static_cast<std::size_t>(depth + 1), '\t').c_str());
            out += buf;
        }
        indent(depth);
        out += "</element>\n";
    }

    void group(int depth, const std::string &label, int number)
    {
        // The root is always an "or" group, since both "and" and "vote" need depth > 0.
        const bool is_and = depth > 0 && chance(0.35);
        const bool vote = shape.voting && depth > 0 && !is_and && chance(0.4);
        indent(depth);
        // The k placeholder is searched from here; children are finished before the search, so
        // their placeholders are already replaced and the first match is this group's own.
        const std::size_t start = out.size();
        out += "<element type=\"";
        out += vote ? "vote" : is_and ? "and" : "or";
        out += "\" label=\"" + label + (number ? " " + std::to_string(number) : "") + "\"";
        if (vote) out += " k=\"?\"";
        count_attribute(true);
        out += ">\n";
        if (depth > 0 && chance(0.1)) {
            indent(depth + 1);
            out += "<maint id=\"" + std::to_string(uniform(1, 3)) + "\" repair_time=\"" + std::to_string(uniform(0, 12)) + "\" />\n";
        }
        int children = is_and ? uniform(2, 3) : uniform(2, 6);
        if (depth == 0) children = std::max(children, 3);
        if (shape.oddities && depth > 0 && chance(0.05)) children = 0;
        int written = 0;
        // The loop stops early when the budget runs out, so written can end below children.
        for (int c = 0; c < children && remaining > 0; ++c) {
            --remaining;
            ++written;
            // For example, nodes = 1000 and remaining just dropped to 995 gives number 5.
            const int number_here = shape.nodes - remaining;
            // Deeper levels hold more components; spare budget becomes subgroups.
            const bool subgroup = depth + 1 < shape.max_depth && remaining > 3 && chance(depth < 2 ? 0.8 : 0.45);
            if (subgroup) {
                group(depth + 1, is_and ? "Redundant set" : "Unit", number_here);
            } else {
                element(depth + 1, number_here);
            }
        }
        // The root keeps taking subgroups until the node budget is spent.
        while (depth == 0 && remaining > 0) {
            --remaining;
            // Each extra root subgroup costs one unit and sits at depth 1.
            group(1, "Unit", shape.nodes - remaining);
        }
        if (vote) {
            // k among the children the budget left; a vote group without children becomes "or".
            const std::size_t mark = out.find(" k=\"?\"", start);
            if (written == 0) {
                // The placeholder is 6 characters long; with no children it is removed and the
                // type becomes "or".
                out.erase(mark, 6);
                out.replace(out.find("vote", start), 4, "or");
            } else {
                // With 4 children written, k is drawn from 1 to 4.
                out.replace(mark, 6, " k=\"" + std::to_string(uniform(1, written)) + "\"");
            }
        }
        indent(depth);
        out += "</element>\n";
    }

    std::mt19937 rng;
    ModelShape shape;
    std::vector<Part> parts;
    std::string out;
    int remaining = 0;
};

}  // namespace

// A fresh Generator per call, so no state carries over between models.
std::string generate_model(std::uint32_t seed, const ModelShape &shape) { return Generator(seed, shape).run(); }

}  // namespace kestor_bench
