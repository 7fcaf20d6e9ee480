// The flattened evaluation against the node operations: on many generated
// models both must give the same standard output, the same report files and
// the same rewritten model, byte for byte.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_generator.h"
#include "rel_modeling_light.h"
#include "test_support.h"

using kestor_test::read_file;
using kestor_test::ScratchDir;

namespace {

struct Outcome {
    kestor_test::ProgramResult run;
    std::map<std::string, std::string> files;  // every file of the run's directory
};

Outcome run_engine(const std::string &dir, const std::string &model, const std::vector<std::string> &args, bool literal)
{
    std::filesystem::create_directories(dir);
    kestor_test::write_file(dir + "/m.xml", model);
    if (literal) {
        setenv("KESTOR_EVALUATION", "literal", 1);
    } else {
        unsetenv("KESTOR_EVALUATION");
    }
    std::vector<std::string> all{"--model=m.xml"};
    all.insert(all.end(), args.begin(), args.end());
    Outcome o{kestor_test::run_program(KESTOR_ENGINE, all, dir), {}};
    unsetenv("KESTOR_EVALUATION");
    // On a machine of fewer cores than the threads asked for, the run uses one
    // per core and says so first on standard error: a note on the machine,
    // not on what the evaluations must agree on.
    if (o.run.err.rfind("--threads=", 0) == 0 && o.run.err.find(" threads\n") != std::string::npos)
        o.run.err.erase(0, o.run.err.find(" threads\n") + 9);
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        o.files[entry.path().filename().string()] = read_file(entry.path().string());
    return o;
}

// How a run is to end. Every case below is meant to be calculated; a case
// meant to be refused would say so and be held only to the two evaluations
// agreeing.
enum class Expect { calculated, refused };

bool has_arg(const std::vector<std::string> &args, const std::string &prefix)
{
    return std::any_of(args.begin(), args.end(), [&](const std::string &a) { return a.rfind(prefix, 0) == 0; });
}

void collect_indexes(const rel::relBaseLight &node, std::set<int> &out)
{
    out.insert(node.index);
    for (const rel::relBaseLight *c : node.children) collect_indexes(*c, out);
}

// A calculated run ended with status 0 (1 where --write rewrote the model)
// and left the main report and the element files: every node's, or, where
// the options take nodes out of the tree (--calc=nr, --operation), the
// root's, and none of a node the model does not have.
void expect_calculated(const std::string &what, const std::string &dir, const std::string &model,
                       const std::vector<std::string> &args, const Outcome &o)
{
    const bool writes = has_arg(args, "--write") || has_arg(args, "-w");
    if (writes) {
        EXPECT_TRUE(o.run.status == 0 || o.run.status == 1) << what << ": status " << o.run.status << "\n" << o.run.err;
    } else {
        EXPECT_EQ(o.run.status, 0) << what << "\n" << o.run.err;
    }
    EXPECT_EQ(o.run.err, "") << what;
    EXPECT_TRUE(o.files.count("m.xml.txt")) << what << ": no main report";

    // The nodes as the engine numbers them when it loads the file.
    const std::string copy = dir + "/nodes";
    std::filesystem::create_directories(copy);
    kestor_test::write_file(copy + "/m.xml", model);
    rel::relModelingLight loaded;
    loaded.model_file = copy + "/m.xml";
    loaded.load_model_e();
    std::set<int> nodes;
    collect_indexes(loaded.root, nodes);
    const bool pruned = has_arg(args, "--operation") ||
                        std::any_of(args.begin(), args.end(), [](const std::string &a) {
                            return a.rfind("--calc=", 0) == 0 && a.find("nr") != std::string::npos;
                        });
    const std::set<int> required = pruned ? std::set<int>{loaded.root.index} : nodes;
    for (int index : required)
        EXPECT_TRUE(o.files.count("m.xml." + std::to_string(index) + ".txt")) << what << ": no element file " << index;
    int element_files = 0;
    for (const auto &[name, text] : o.files) {
        int index = -1;
        char tail = 0;
        if (std::sscanf(name.c_str(), "m.xml.%d.tx%c", &index, &tail) == 2 && tail == 't') {
            ++element_files;
            EXPECT_TRUE(nodes.count(index)) << what << ": " << name << " is no node's";
        }
    }
    EXPECT_GE(element_files, static_cast<int>(required.size())) << what;
}

void expect_same(const std::string &what, const std::string &model, const std::vector<std::string> &args,
                 Expect expect = Expect::calculated)
{
    ScratchDir dir;
    // The fast evaluation on several threads, whatever the machine: one
    // thread gives the original order of work, and AnyNumberOfThreads holds
    // the two to the same files.
    std::vector<std::string> fast_args = args;
    fast_args.push_back("--threads=3");
    const Outcome ref = run_engine(dir.file("literal"), model, args, true);
    const Outcome fast = run_engine(dir.file("fast"), model, fast_args, false);
    if (expect == Expect::calculated) {
        expect_calculated(what + " (reference)", dir.file("check"), model, args, ref);
        expect_calculated(what + " (fast)", dir.file("check"), model, args, fast);
    } else {
        EXPECT_NE(ref.run.status, 0) << what;
        EXPECT_NE(ref.run.status, 1) << what;
    }
    EXPECT_EQ(ref.run.status, fast.run.status) << what;
    EXPECT_EQ(ref.run.out, fast.run.out) << what;
    EXPECT_EQ(ref.run.err, fast.run.err) << what;
    ASSERT_EQ(ref.files.size(), fast.files.size()) << what;
    for (const auto &[name, text] : ref.files) {
        const auto it = fast.files.find(name);
        ASSERT_NE(it, fast.files.end()) << what << ": " << name;
        EXPECT_TRUE(text == it->second) << what << ": " << name << " differs";
    }
}

}  // namespace

TEST(EvaluationEquivalence, GeneratedModels)
{
    // Grids chosen so that every search saturates quickly: short mean times.
    const std::vector<std::vector<std::string>> settings = {
        {"--et=400", "--dt=7"},
        {"--st=35", "--et=300", "--dt=11", "--write"},
        {"--auto=0", "--inspectk=2", "--inspectl=0.1"},
        {"--auto=1", "--calc=nc", "--operation=2"},
        {"--et=200", "--dt=5", "--calc=nrns", "--report=s;"},
    };
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        kestor_bench::ModelShape shape;
        shape.nodes = 10 + static_cast<int>(seed * 7 % 90);
        shape.max_depth = 2 + static_cast<int>(seed % 7);
        shape.part_kinds = 3 + static_cast<int>(seed % 12);
        shape.time_scale = 0.002;
        shape.oddities = seed % 3 == 0;
        const std::string model = kestor_bench::generate_model(seed, shape);
        const auto &args = settings[seed % settings.size()];
        expect_same("seed " + std::to_string(seed), model, args);
    }
}

TEST(EvaluationEquivalence, GeneratedModelsWithVotesAndCommonCauses)
{
    const std::vector<std::vector<std::string>> settings = {
        {"--et=400", "--dt=7"},
        {"--auto=1"},
        {"--st=35", "--et=300", "--dt=11", "--write"},
    };
    int votes = 0, betas = 0;
    for (std::uint32_t seed = 101; seed <= 109; ++seed) {
        kestor_bench::ModelShape shape;
        shape.nodes = 15 + static_cast<int>(seed * 7 % 60);
        shape.max_depth = 2 + static_cast<int>(seed % 5);
        shape.part_kinds = 3 + static_cast<int>(seed % 10);
        shape.time_scale = 0.002;
        shape.voting = true;
        const std::string model = kestor_bench::generate_model(seed, shape);
        votes += model.find("type=\"vote\"") != std::string::npos;
        betas += model.find("beta=") != std::string::npos;
        expect_same("voting seed " + std::to_string(seed), model, settings[seed % settings.size()]);
    }
    EXPECT_GE(votes, 5);
    EXPECT_GE(betas, 5);
}

TEST(EvaluationEquivalence, AnyNumberOfThreads)
{
    // One thread does the work in the original order; several evaluate the
    // element kinds of coming points ahead. Both grids, a failing point
    // (the zero scale), spare parts written back.
    for (std::uint32_t seed : {3u, 13u}) {
        kestor_bench::ModelShape shape;
        shape.nodes = 60 + static_cast<int>(seed);
        shape.part_kinds = 9;
        shape.time_scale = 0.002;
        shape.oddities = true;
        const std::string model = kestor_bench::generate_model(seed, shape);
        for (const std::vector<std::string> &args :
             std::vector<std::vector<std::string>>{{"--et=700", "--dt=0.9", "-w"}, {"--auto=1"}}) {
            ScratchDir dir;
            std::vector<std::string> one = args, three = args;
            one.push_back("--threads=1");
            three.push_back("--threads=3");
            const Outcome a = run_engine(dir.file("one"), model, one, false);
            const Outcome b = run_engine(dir.file("three"), model, three, false);
            const std::string what = "seed " + std::to_string(seed) + " " + args[0];
            expect_calculated(what + " (one thread)", dir.file("check"), model, one, a);
            expect_calculated(what + " (three threads)", dir.file("check"), model, three, b);
            EXPECT_EQ(a.run.status, b.run.status) << what;
            EXPECT_EQ(a.run.out, b.run.out) << what;
            EXPECT_EQ(a.run.err, b.run.err) << what;
            EXPECT_TRUE(a.files == b.files) << what;
        }
    }
}

TEST(EvaluationEquivalence, SearchEdgeCases)
{
    // A start time after saturation, a count of 0, an empty group, a short-lived
    // element, identical elements in different places, a NaN-producing zero scale.
    const std::string model = R"(<maint><item id="1" interval="50" supply="5"/></maint>
<element type="and" label="Root">
  <element type="or" label="A" count_and="2">
    <element type="element" label="E1"><fail distr="exp" med="10"/></element>
    <element type="element" label="E0" count_or="0"><fail distr="exp" med="10"/></element>
    <element type="and" label="Empty"/>
  </element>
  <element type="or" label="B">
    <element type="element" label="E1"><fail distr="exp" med="10"/></element>
    <element type="element" label="Short"><fail distr="exp" med="0.01"/></element>
    <element type="element" label="S" exp_or_spta="2"><fail distr="weibull" med="20" dev="1"/><maint id="1"/></element>
    <element type="element" label="G"><fail distr="gamma" med="5" dev="3"/></element>
  </element>
  <element type="element" label="N"><fail distr="normal" med="30" dev="4"/></element>
</element>)";
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"--et=100", "--dt=1"},
                                               {"--st=400", "--et=500", "--dt=2"},
                                               {"--st=-5", "--et=20", "--dt=1"},
                                               {"--st=-0", "--et=20", "--dt=1"},
                                               {"--auto=1"},
                                               {"--et=60", "--dt=0.5", "-w"}}) {
        std::string what;
        for (const auto &a : args) what += a + " ";
        expect_same(what, model, args);
    }
}

#include "rel_fast_tree.h"
#include "rel_modeling_light.h"

namespace {

struct NodeFigures {
    int index, exp_or_spta, min_spta;
    double tlim, mttf, tolim, calc_min_spta;
    rel::relValue value;
};

void collect(rel::relBaseLight &n, std::vector<NodeFigures> &out)
{
    out.push_back({n.index, n.exp_or_spta, n.min_spta, n.tlim, n.mttf, n.tolim, n.calc_min_spta, n.value});
    for (rel::relBaseLight *c : n.children) collect(*c, out);
}

// Two To passes in a row with the model changes allowed and the spare parts
// cleared in between: in the second, the maintained group fills its elements'
// spare parts from the first pass's needs before they are searched, so they
// must be searched with them.
std::vector<NodeFigures> two_passes(bool fast, const std::string &dir, int threads = 1)
{
    kestor_test::write_file(dir + "/g.xml", R"(<maint><item id="1" interval="4000" supply="50"/></maint>
<element type="or" label="Root">
  <element type="or" label="Served"><maint id="1"/>
    <element type="element" label="A"><fail distr="exp" med="30"/><maint id="1"/></element>
    <element type="element" label="B" count_or="2"><fail distr="exp" med="50"/><maint id="1"/></element>
  </element>
  <element type="element" label="C"><fail distr="rayleigh" med="40"/></element>
</element>)");
    rel::relModelingLight m;
    m.model_file = dir + "/g.xml";
    m.load_model_e();
    m.open_outfile("\t");
    m.root.open_outfile(m.model_file, "\t");
    m.set_enable_write_change_model(true);
    kestor_test::StdoutCapture out;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) m.root.count_spta_clear();
        if (fast) {
            rel::relFastTree tree(m.root);
            tree.calc_To(0, 0.5, threads);
        } else {
            m.root.calc_Tost_To(0, 0.5);
        }
    }
    m.set_enable_write_change_model(false);
    std::vector<NodeFigures> figures;
    collect(m.root, figures);
    return figures;
}

}  // namespace

TEST(EvaluationEquivalence, SearchAgainAfterSparePartsWereFilled)
{
    ScratchDir dir;
    const std::vector<NodeFigures> ref = two_passes(false, dir.path().string());
    for (int threads : {1, 3}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        const std::vector<NodeFigures> fast = two_passes(true, dir.path().string(), threads);
        ASSERT_EQ(ref.size(), fast.size());
        bool filled = false;
        for (std::size_t i = 0; i < ref.size(); ++i) {
            const NodeFigures &a = ref[i], &b = fast[i];
            filled = filled || a.exp_or_spta > 0;
            EXPECT_EQ(a.index, b.index);
            EXPECT_EQ(a.exp_or_spta, b.exp_or_spta) << a.index;
            EXPECT_EQ(a.min_spta, b.min_spta) << a.index;
            EXPECT_EQ(a.tlim, b.tlim) << a.index;
            EXPECT_EQ(a.mttf, b.mttf) << a.index;
            EXPECT_EQ(a.tolim, b.tolim) << a.index;
            EXPECT_EQ(a.calc_min_spta, b.calc_min_spta) << a.index;
            EXPECT_EQ(a.value.fail_probability, b.value.fail_probability) << a.index;
            EXPECT_EQ(a.value.time, b.value.time) << a.index;
            EXPECT_EQ(a.value.prev_time, b.value.prev_time) << a.index;
            EXPECT_EQ(a.value.prev_fail_probability, b.value.prev_fail_probability) << a.index;
        }
        EXPECT_TRUE(filled) << "the model should have received spare parts";
    }
}

// The evaluation is a setting of the model: both settings, in one process,
// write the same element files and main report and print the same lines.
TEST(EvaluationEquivalence, ModelSettingInOneProcess)
{
    struct Run {
        std::string out;
        std::vector<std::string> files;  // names; the files are read once the model is gone
    };
    const auto run = [](rel::relEvaluation evaluation, const std::string &dir, bool automatic) {
        std::filesystem::create_directories(dir);
        kestor_test::write_file(dir + "/m.xml",
                                read_file(std::string(KESTOR_SOURCE_DIR) + "/examples/pumping_station.xml"));
        rel::relModelingLight m;
        m.model_file = dir + "/m.xml";
        m.evaluation = evaluation;
        m.end_time = 3000;
        m.delta_time = 7;
        m.load_model_e();
        m.open_outfile("\t");
        Run r;
        {
            kestor_test::StdoutCapture out;
            if (automatic) {
                m.auto_modeling_e(0, false);
            } else {
                m.modeling_e(false);
            }
            r.out = out.take();
        }
        for (const auto &entry : std::filesystem::directory_iterator(dir))
            r.files.push_back(entry.path().filename().string());
        std::sort(r.files.begin(), r.files.end());
        return r;
    };
    for (bool automatic : {false, true}) {
        ScratchDir dir;
        const Run fast = run(rel::relEvaluation::fast, dir.file("fast"), automatic);
        const Run ref = run(rel::relEvaluation::reference, dir.file("reference"), automatic);
        EXPECT_EQ(fast.out, ref.out);
        ASSERT_EQ(fast.files, ref.files);
        ASSERT_GT(ref.files.size(),
                  10u);  // the main report and an element file per node
        for (const std::string &name : ref.files)
            EXPECT_TRUE(read_file(dir.file("fast/" + name)) == read_file(dir.file("reference/" + name))) << name;
    }
}

TEST(EvaluationEquivalence, SharedComponentsFixedLawsAndNotGroups)
{
    // A shared supply, a voted group over it, a demand failure and a part
    // that must still work: both evaluations (and any number of threads)
    // give the same files.
    const std::string model =
        "<?xml version=\"1.0\"?>\n<maint><item id=\"1\" label=\"Crew\" interval=\"720\" detect=\"2\" coming=\"4\" "
        "supply=\"48\" /></maint>\n"
        "<element type=\"or\" label=\"Plant\" count_or=\"1\">"
        "<element type=\"vote\" label=\"Channels\" count_or=\"1\" k=\"2\">"
        "<element type=\"or\" label=\"A\" count_or=\"1\"><element type=\"element\" label=\"Sensor A\" count_or=\"1\">"
        "<fail distr=\"weibull\" med=\"3000\" dev=\"1.5\" /></element>"
        "<element type=\"element\" name=\"supply\" label=\"Supply\" count_or=\"1\"><fail distr=\"exp\" med=\"9000\" "
        "dev=\"0\" /><maint id=\"1\" repair_time=\"5\" /></element></element>"
        "<element type=\"or\" label=\"B\" count_or=\"1\"><element type=\"element\" label=\"Sensor B\" count_or=\"2\">"
        "<fail distr=\"exp\" med=\"4000\" dev=\"0\" /></element><element type=\"ref\" ref=\"supply\" label=\"Supply\" />"
        "</element>"
        "<element type=\"or\" label=\"C\" count_or=\"1\"><element type=\"element\" label=\"Sensor C\" count_and=\"2\" "
        "beta=\"0.1\"><fail distr=\"exp\" med=\"2000\" dev=\"0\" /></element>"
        "<element type=\"ref\" ref=\"supply\" label=\"Supply\" /></element></element>"
        "<element type=\"and\" label=\"Valve\" count_or=\"1\"><element type=\"element\" label=\"Demand\" count_or=\"1\">"
        "<fail distr=\"fixed\" p=\"0.001\" /></element><element type=\"not\" label=\"Bypass works\" count_or=\"1\">"
        "<element type=\"element\" label=\"Bypass\" count_or=\"1\"><fail distr=\"exp\" med=\"500\" dev=\"0\" />"
        "</element></element></element></element>\n";
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"--et=400", "--dt=4", "--importance", "--plot"}, {"--auto=1"}})
        expect_same("shared " + args[0], model, args);
}
