// Small and/or trees at early times, where the root's failure probability
// lies between 1e-15 and 1e-300: the engine's printed q(t), ω(t), λ(t) and
// importance measures of every node against the same figures computed in
// quadruple precision from closed forms (expm1, log1p, erfc, the Erlang tail
// term by term, "or" as 1 - e^(sum of log(1 - q))), every printed digit right, and
// both evaluations writing the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <quadmath.h>

#include "test_support.h"

using kestor_test::read_file;
using kestor_test::ScratchDir;

namespace {

struct Node {
    std::string type;  // "and", "or" or a law: "exp", "weibull", "rayleigh", "gamma", "normal"
    double first = 0, second = 0;
    int count = 1;
    bool count_and = false;
    int index = 0;  // pre-order, as the engine numbers the nodes
    std::vector<std::unique_ptr<Node>> children;
};

// The oracle's arithmetic: quadruple precision (113-bit mantissa), so that
// Q1 - Q0 of nodes whose Birnbaum is 1e-25 of Q is still resolved.
using Real = __float128;

Real law_q(const Node &n, Real t)
{
    const Real a = n.first, b = n.second;
    if (n.type == "exp") return -expm1q(-t / a);
    if (n.type == "weibull") return -expm1q(-powq(t / a, b));
    if (n.type == "rayleigh") return -expm1q(-t * t / (2 * a * a));
    if (n.type == "normal") return erfcq((a - t) / (b * sqrtq(2))) / 2;
    // Erlang with b phases: P(N >= b), N Poisson with mean t / a.
    Real sum = 0;
    const Real m = t / a;
    if (m == 0) return 0;
    for (int k = static_cast<int>(b); k < static_cast<int>(b) + 300; ++k) {
        const Real term = expq(k * logq(m) - m - lgammaq(k + 1));
        sum += term;
        if (term < sum * 1e-40) break;
    }
    return sum;
}

// The laws' values of the tree being checked, by node and time.
std::map<std::pair<int, double>, Real> law_values;

// Q of the node at t; the node `fixed` (when >= 0) has q = fixed_q instead of its own.
Real exact_q(const Node &n, Real t, int fixed = -1, Real fixed_q = 0)
{
    if (n.index == fixed) return fixed_q;
    Real q = 0;
    if (n.type == "and") {
        q = 1;
        for (const auto &c : n.children) q *= exact_q(*c, t, fixed, fixed_q);
    } else if (n.type == "or") {
        Real log_survival = 0;
        for (const auto &c : n.children) log_survival += log1pq(-exact_q(*c, t, fixed, fixed_q));
        q = -expm1q(log_survival);
    } else {
        // Each law's value once per time: the importance rows ask for it again and again.
        const auto key = std::make_pair(n.index, static_cast<double>(t));
        auto it = law_values.find(key);
        if (it == law_values.end()) it = law_values.emplace(key, law_q(n, t)).first;
        q = it->second;
    }
    if (n.count == 1) return q;
    return n.count_and ? powq(q, n.count) : -expm1q(n.count * log1pq(-q));
}

// A random tree whose elements fail with probability 1e-8 ... 1e-2 in the
// first hour and below about 0.1 by the fourth. Laws that reach 1e-8 there
// are steep (Weibull shapes 3 and 6, gamma shape 4, Rayleigh), so that the
// searches of the To pass, which run until Q saturates, stay short; the
// exponential reaches 1e-5.
std::unique_ptr<Node> random_tree(std::mt19937 &rng, int depth)
{
    auto n = std::make_unique<Node>();
    std::uniform_real_distribution<double> unit(0, 1);
    if (depth > 0 && (depth >= 3 || unit(rng) < 0.4)) {
        const double q1 = std::pow(10.0, -2 - 6 * unit(rng));  // about q(1)
        switch (std::uniform_int_distribution<>(0, 5)(rng)) {
        case 0: n->type = "exp", n->first = 1 / std::max(q1, 1e-5); break;
        case 1: n->type = "weibull", n->second = 3, n->first = std::pow(std::min(q1, 1e-3), -1 / 3.0); break;
        case 2: n->type = "weibull", n->second = 6, n->first = std::pow(std::min(q1, 2e-5), -1 / 6.0); break;
        case 3: n->type = "rayleigh", n->first = std::sqrt(1 / (2 * std::min(q1, 5e-3))); break;
        case 4: n->type = "gamma", n->second = 4, n->first = 1 / std::pow(24 * std::min(q1, 3e-4), 0.25); break;
        default: n->type = "normal", n->first = 900 + 200 * unit(rng), n->second = 110; break;
        }
    } else {
        n->type = unit(rng) < 0.5 ? "and" : "or";
        const int children = std::uniform_int_distribution<>(2, 4)(rng);
        for (int i = 0; i < children; ++i) n->children.push_back(random_tree(rng, depth + 1));
    }
    if (unit(rng) < 0.2) {
        n->count = std::uniform_int_distribution<>(2, 3)(rng);
        n->count_and = unit(rng) < 0.5;
    }
    return n;
}

// Model files hold single-precision parameters: the tree's are such values.
// (Through a volatile float: g++ 12 -O2 has been seen to drop the plain
// double-float-double round trip in this recursion.)
double single(double v)
{
    volatile float f = static_cast<float>(v);
    return f;
}

void number(Node &n, int &next)
{
    n.first = single(n.first);
    n.second = single(n.second);
    n.index = next++;
    for (auto &c : n.children) number(*c, next);
}

void write_node(const Node &n, std::ostringstream &out)
{
    const bool group = n.type == "and" || n.type == "or";
    out << "<element type=\"" << (group ? n.type : "element") << "\" label=\"n" << n.index << "\" "
        << (n.count_and ? "count_and" : "count_or") << "=\"" << n.count << "\">\n";
    out.precision(17);
    if (!group) out << "<fail distr=\"" << n.type << "\" med=\"" << n.first << "\" dev=\"" << n.second << "\" />\n";
    for (const auto &c : n.children) write_node(*c, out);
    out << "</element>\n";
}

std::string model_text(const Node &root)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<maint />\n<print />\n<operation />\n";
    write_node(root, out);
    return out.str();
}

void all_nodes(const Node &n, std::vector<const Node *> &out)
{
    out.push_back(&n);
    for (const auto &c : n.children) all_nodes(*c, out);
}

// True when an ancestor of node id stands for several copies in parallel
// (count_and): Q is then a polynomial in the node's q, and B q may exceed Q.
bool find_parallel_copies(const Node &n, int id, bool above, bool &found)
{
    if (n.index == id) {
        found = above;
        return true;
    }
    for (const auto &c : n.children)
        if (find_parallel_copies(*c, id, above || (n.count > 1 && n.count_and), found)) return true;
    return false;
}

bool parallel_copies_above(const Node &root, int id)
{
    bool found = false;
    find_parallel_copies(root, id, false, found);
    return found;
}

// The printed figure is the exact value rounded to the 6 significant digits of %g.
void expect_printed(const std::string &printed, Real exact, const std::string &what)
{
    const double v = std::strtod(printed.c_str(), nullptr);
    if (exact == 0) {
        EXPECT_EQ(v, 0.0) << what << " printed " << printed;
        return;
    }
    const Real half_digit = powq(10, floorq(log10q(fabsq(exact))) - 5) / 2;
    EXPECT_LE(static_cast<double>(fabsq(v - exact) / half_digit), 1 + 1e-9)
        << what << " printed " << printed << ", exact " << static_cast<double>(exact);
}

std::vector<std::vector<std::string>> rows_of(const std::string &text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    bool table = false;
    while (std::getline(in, line)) {
        if (line.rfind("t\t", 0) == 0) {
            table = true;
            continue;
        }
        if (!table) continue;
        std::vector<std::string> cells;
        std::istringstream cells_in(line);
        for (std::string c; std::getline(cells_in, c, '\t');) cells.push_back(c);
        rows.push_back(cells);
    }
    return rows;
}

kestor_test::ProgramResult run(const std::string &dir, const std::string &model, bool reference)
{
    std::filesystem::create_directories(dir);
    kestor_test::write_file(dir + "/m.xml", model);
    if (reference) setenv("KESTOR_EVALUATION", "reference", 1);
    auto r = kestor_test::run_program(KESTOR_ENGINE, {"--model=m.xml", "--et=5", "--dt=1", "--importance=1,4"}, dir);
    unsetenv("KESTOR_EVALUATION");
    return r;
}

void check_tree(const Node &root, const std::string &what)
{
    ScratchDir scratch;
    law_values.clear();
    const std::string model = model_text(root);
    const auto fast = run(scratch.file("fast"), model, false);
    const auto reference = run(scratch.file("reference"), model, true);
    ASSERT_EQ(fast.status, 0) << what << ": " << fast.err;
    ASSERT_EQ(reference.status, 0) << what << ": " << reference.err;

    std::vector<const Node *> nodes;
    all_nodes(root, nodes);
    for (const Node *n : nodes) {
        const std::string name = "/m.xml." + std::to_string(n->index) + ".txt";
        const std::string text = read_file(scratch.file("fast") + name);
        EXPECT_EQ(text, read_file(scratch.file("reference") + name)) << what << ": the evaluations differ on " << name;
        const auto rows = rows_of(text);
        ASSERT_EQ(rows.size(), 5u) << what << name;
        for (int t = 0; t <= 4; ++t) {
            const auto &row = rows[static_cast<std::size_t>(t)];
            ASSERT_GE(row.size(), 5u);
            const std::string at = what + ", node " + std::to_string(n->index) + ", t = " + std::to_string(t);
            const Real q = exact_q(*n, t);
            expect_printed(row[2], q, at + ", q");
            if (t == 0) continue;
            const Real omega = q - exact_q(*n, t - 1);
            expect_printed(row[3], omega, at + ", omega");
            expect_printed(row[4], omega / (1 - q), at + ", lambda");
        }
    }

    // Importance rows: t ID PID Label Q Birnbaum Criticality Diagnostic RAW RRW.
    std::istringstream in(read_file(scratch.file("fast") + "/m.xml.importance.txt"));
    std::string line;
    std::getline(in, line);
    int rows = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> c;
        std::istringstream cells(line);
        for (std::string s; std::getline(cells, s, '\t');) c.push_back(s);
        ASSERT_EQ(c.size(), 10u) << line;
        const double t = std::strtod(c[0].c_str(), nullptr);
        const int id = std::atoi(c[1].c_str());
        const Real system = exact_q(root, t);
        const Real q = exact_q(*nodes[static_cast<std::size_t>(id)], t);
        const Real q1 = exact_q(root, t, id, 1), q0 = exact_q(root, t, id, 0);
        const std::string at = what + ", importance of node " + c[1] + " at " + c[0];
        expect_printed(c[4], q, at + ", Q");
        // Q1 - Q0 in quadruple precision keeps about 32 digits of Q1, so a
        // Birnbaum below 1e-22 of Q1 is beyond the 9 digits the check needs.
        if (q1 - q0 > q1 * 1e-22) {
            expect_printed(c[5], q1 - q0, at + ", Birnbaum");
            expect_printed(c[6], (q1 - q0) * q / system, at + ", criticality");
        }
        // Q is affine in the node's q, so B q <= Q, unless copies of it stand in parallel.
        if (!parallel_copies_above(root, id)) {
            EXPECT_LE(std::strtod(c[6].c_str(), nullptr), 1.0) << at;
        }
        expect_printed(c[7], q * q1 / system, at + ", diagnostic");
        expect_printed(c[8], q1 / system, at + ", RAW");
        if (q0 > 0) expect_printed(c[9], system / q0, at + ", RRW");
        ++rows;
    }
    EXPECT_EQ(rows, 2 * static_cast<int>(nodes.size())) << what;
}

}  // namespace

TEST(SmallProbabilityTrees, RandomAndOrTreesAtEarlyTimes)
{
    std::mt19937 rng(20261213);
    for (int i = 0; i < 10; ++i) {
        auto root = random_tree(rng, 0);
        int next = 0;
        number(*root, next);
        check_tree(*root, "tree " + std::to_string(i));
    }
}

TEST(SmallProbabilityTrees, RootsDownToTenToTheMinus300)
{
    const auto element = [](double mean) {
        auto e = std::make_unique<Node>();
        e->type = "exp";
        e->first = mean;
        return e;
    };
    // Three redundant exponential units of means 1e6, 1e6 and 1e5 h: 1e-17 at one hour.
    auto redundant = std::make_unique<Node>();
    redundant->type = "and";
    for (double mean : {1e6, 1e6, 1e5}) redundant->children.push_back(element(mean));
    int next = 0;
    number(*redundant, next);
    check_tree(*redundant, "three redundant units");

    // Weibull units of scale 100 h and shape 15 (1e-30 at one hour, and
    // failed within a few hundred hours, so the searches are short): ten in
    // parallel, in series with two groups of five in parallel, 2e-300 at one hour.
    const auto steep = [](int parallel_units) {
        auto e = std::make_unique<Node>();
        e->type = "weibull";
        e->first = 100;
        e->second = 15;
        e->count = parallel_units;
        e->count_and = true;
        return e;
    };
    auto tiny = std::make_unique<Node>();
    tiny->type = "or";
    tiny->children.push_back(steep(10));
    auto parallel = std::make_unique<Node>();
    parallel->type = "and";
    parallel->children.push_back(steep(5));
    parallel->children.push_back(steep(5));
    tiny->children.push_back(std::move(parallel));
    next = 0;
    number(*tiny, next);
    check_tree(*tiny, "1e-300");
}
