// Every file a run writes is created as a new plain file and written through
// the file created: a symbolic link planted at its name, before the run or
// while the file is being created, never redirects the writing; the new files
// get the model's permission bits; an import never replaces a file; an export
// never replaces its own model; two runs on one model never mix their reports.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine_run.h"
#include "rel_exception.h"
#include "rel_modeling_light.h"
#include "rel_output_file.h"
#include "test_support.h"

using kestor_test::file_exists;
using kestor_test::read_file;
using kestor_test::run_program;
using kestor_test::ScratchDir;
using kestor_test::write_file;
namespace fs = std::filesystem;

namespace {

const char *const small_model = R"(<element type="or" label="Root">
  <element type="element" label="A"><fail distr="exp" med="1000"/></element>
  <element type="element" label="B"><fail distr="exp" med="500"/></element>
</element>
)";

kestor_test::ProgramResult engine(const ScratchDir &dir, std::vector<std::string> args)
{
    return run_program(KESTOR_ENGINE, args, dir.path().string());
}

mode_t mode_of(const std::string &path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Runs the engine in this process (so that the library's test hooks act),
// in dir, with standard error captured.
struct InProcessRun {
    int status = -1;
    std::string err;
};

InProcessRun run_in_process(const ScratchDir &dir, std::vector<std::string> args)
{
    args.insert(args.begin(), "kestor");
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const fs::path here = fs::current_path();
    fs::current_path(dir.path());
    std::fflush(stderr);
    const int saved = ::dup(2);
    const std::string err_file = dir.file(".stderr");
    const int to = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(to, 2);
    ::close(to);
    InProcessRun r;
    {
        kestor_test::StdoutCapture quiet;
        r.status = kestor::run_engine(static_cast<int>(args.size()), argv.data());
    }
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    fs::current_path(here);
    r.err = read_file(err_file);
    fs::remove(err_file);
    return r;
}

// Removes the library's output hook on every way out of a test.
struct OutputHook {
    explicit OutputHook(std::function<void(rel::relOutputStage, const std::string &)> hook)
    {
        rel::set_output_file_hook(std::move(hook));
    }
    ~OutputHook() { rel::set_output_file_hook({}); }
};

}  // namespace

TEST(OutputFiles, LinksPlantedAtEveryOutputNameLeaveTheirTargetsUntouched)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> links;  // output names planted as links to victim
        int status;
    };
    const std::vector<Case> cases{
        {{"--model=m.xml", "--et=5"}, {"m.xml.txt", "m.xml.0.txt", "m.xml.2.txt"}, 0},
        {{"--model=m.xml", "--et=5", "--report=xl"}, {"m.xml.report.xml"}, 0},
        {{"--model=m.xml", "--et=5", "--calc=mc", "--mc-runs=20"}, {"m.xml.mc.txt"}, 0},
        {{"--model=m.xml", "--et=5", "--plot"}, {"m.xml.0.svg", "m.xml.1.svg"}, 0},
        {{"--model=m.xml", "--et=5", "--importance"}, {"m.xml.importance.txt"}, 0},
        {{"--model=m.xml", "--export-mef=m.mef"}, {"m.mef"}, 0},
        // The import never writes where a name is taken, a link included.
        {{"--import-mef=t.mef", "--model=new.xml"}, {"new.xml"}, 2},
    };
    for (const Case &c : cases) {
        ScratchDir dir;
        write_file(dir.file("m.xml"), small_model);
        ASSERT_EQ(engine(dir, {"--model=m.xml", "--export-mef=t.mef"}).status, 0);
        write_file(dir.file("victim"), "keep me");
        for (const std::string &link : c.links) fs::create_symlink("victim", dir.file(link));
        const kestor_test::ProgramResult r = engine(dir, c.args);
        const std::string what = c.args.back();
        EXPECT_EQ(r.status, c.status) << what << ": " << r.err;
        EXPECT_EQ(read_file(dir.file("victim")), "keep me") << what;
        for (const std::string &link : c.links) {
            if (c.status == 0) {
                EXPECT_FALSE(fs::is_symlink(dir.file(link))) << link;
                EXPECT_NE(read_file(dir.file(link)), "") << link;
            } else {
                EXPECT_TRUE(fs::is_symlink(dir.file(link))) << link;
            }
        }
    }
}

TEST(OutputFiles, ALinkSwappedInWhileAFileIsCreatedDoesNotRedirectTheWriting)
{
    ScratchDir dir;
    write_file(dir.file("victim"), "keep me");
    const std::string name = dir.file("out.txt");
    // Between the creation and the writing, the new file is moved away and a
    // link to the victim takes its name: the writing goes on in the file
    // created, now called "moved".
    OutputHook hook([&](rel::relOutputStage stage, const std::string &n) {
        if (stage != rel::relOutputStage::created || n != name) return;
        if (fs::exists(fs::symlink_status(name))) fs::rename(name, dir.file("moved"));
        fs::create_symlink("victim", name);
    });
    for (const rel::relOutputCreation how : {rel::relOutputCreation::replace, rel::relOutputCreation::exclusive}) {
        fs::remove(dir.file("moved"));
        fs::remove(name);
        rel::relOutputStream out;
        rel::open_output_file_e(out, name, 0644, how, {rel::relError::report_not_written, "report file"});
        out << "new text";
        out.close();
        EXPECT_TRUE(out.good());
        EXPECT_EQ(read_file(dir.file("moved")), "new text");
        EXPECT_EQ(read_file(dir.file("victim")), "keep me");
    }
    fs::remove(name);
    rel::write_output_file_e(name, "new text", 0644, rel::relOutputCreation::replace,
                             {rel::relError::report_not_written, "report file"});
    EXPECT_EQ(read_file(dir.file("moved")), "new text");
    EXPECT_EQ(read_file(dir.file("victim")), "keep me");
    // Whole texts written atomically go to a temporary file that then takes
    // the name: a link swapped in is replaced, not followed, or (exclusive)
    // kept, and the creation refused.
    fs::remove(name);
    rel::write_output_file_e(name, "new text", 0644, rel::relOutputCreation::atomic_replace,
                             {rel::relError::model_not_saved, "MEF file"});
    EXPECT_FALSE(fs::is_symlink(name));
    EXPECT_EQ(read_file(name), "new text");
    EXPECT_EQ(read_file(dir.file("victim")), "keep me");
    fs::remove(name);
    try {
        rel::write_output_file_e(name, "new text", 0644, rel::relOutputCreation::exclusive,
                                 {rel::relError::model_not_saved, "model file"});
        ADD_FAILURE() << "a taken name was written";
    } catch (const rel::relException &e) {
        EXPECT_EQ(e.getcode(), 53);
        EXPECT_EQ(e.getmessage(), "The model file " + name + " exists already; it is not overwritten");
    }
    EXPECT_TRUE(fs::is_symlink(name));
    EXPECT_EQ(read_file(dir.file("victim")), "keep me");
    // Nothing is left behind beside it.
    for (const fs::directory_entry &e : fs::directory_iterator(dir.path()))
        EXPECT_NE(e.path().filename().string().rfind(".kestor-", 0), 0u) << e.path();
}

TEST(OutputFiles, AFileThatTakesTheNameBeforeTheCreationIsNeitherFollowedNorReplaced)
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), small_model);
    ASSERT_EQ(engine(dir, {"--model=m.xml", "--export-mef=t.mef"}).status, 0);
    // The import's output appears while the MEF file is read (after the early
    // check): it stays, and the run says so.
    {
        OutputHook hook([&](rel::relOutputStage stage, const std::string &n) {
            if (stage == rel::relOutputStage::before_create && n == "new.xml") write_file(dir.file("new.xml"), "theirs");
        });
        const InProcessRun r = run_in_process(dir, {"--import-mef=t.mef", "--model=new.xml"});
        EXPECT_EQ(r.status, kestor::exit_failure);
        EXPECT_EQ(r.err, "Run refused\nThe model file new.xml exists already; the import does not overwrite it\n");
        EXPECT_EQ(read_file(dir.file("new.xml")), "theirs");
    }
    // A report name taken between the removal of the old report and the
    // creation: the run fails under the reports' headline, naming the file and
    // why, and the intruder stays; the main report and the element files alike.
    for (const std::string taken : {"m.xml.report.xml", "m.xml.txt", "m.xml.2.txt"}) {
        fs::remove(dir.file(taken));
        OutputHook hook([&](rel::relOutputStage stage, const std::string &n) {
            if (stage == rel::relOutputStage::before_create && n == taken) fs::create_symlink("m.xml", dir.file(taken));
        });
        const InProcessRun r = run_in_process(dir, {"--model=m.xml", "--et=5", "--report=xl"});
        EXPECT_EQ(r.status, kestor::exit_failure);
        EXPECT_EQ(r.err, "Fail write report file\nCannot create report file " + taken +
                             ": another file took its name while it was being created\n");
        EXPECT_TRUE(fs::is_symlink(dir.file(taken))) << taken;
        EXPECT_EQ(read_file(dir.file("m.xml")), small_model);
    }
}

TEST(OutputFiles, NewOutputsTakeTheModelsPermissionBits)
{
    const mode_t old_mask = ::umask(022);
    for (const mode_t model_mode : {mode_t{0600}, mode_t{0640}, mode_t{0444}}) {
        ScratchDir dir;
        write_file(dir.file("m.xml"), small_model);
        ::chmod(dir.file("m.xml").c_str(), model_mode);
        ASSERT_EQ(engine(dir, {"--model=m.xml", "--et=5", "--report=xl", "--calc=mc", "--mc-runs=10", "--plot",
                               "--importance"})
                      .status,
                  0);
        ASSERT_EQ(engine(dir, {"--model=m.xml", "--export-mef=m.mef"}).status, 0);
        // The model's bits less the umask; the owner may always write.
        const mode_t expected = (model_mode | 0200) & ~mode_t{022};
        for (const char *name : {"m.xml.txt", "m.xml.0.txt", "m.xml.1.txt", "m.xml.report.xml", "m.xml.mc.txt",
                                 "m.xml.1.svg", "m.xml.importance.txt", "m.mef"})
            EXPECT_EQ(mode_of(dir.file(name)), expected) << name << " of a model with mode " << std::oct << model_mode;
    }
    ::umask(old_mask);
}

TEST(OutputFiles, AnExportOntoItsOwnModelIsRefusedBeforeAnythingIsWritten)
{
    ScratchDir dir;
    write_file(dir.file("plant.xml"), small_model);
    fs::create_hard_link(dir.file("plant.xml"), dir.file("hard.xml"));
    fs::create_symlink("plant.xml", dir.file("soft.mef"));
    for (const char *target : {"plant.xml", "./plant.xml", "hard.xml", "soft.mef"}) {
        const kestor_test::ProgramResult r = engine(dir, {"-m", "plant.xml", std::string("--export-mef=") + target});
        EXPECT_EQ(r.status, 2) << target;
        EXPECT_EQ(r.err, "Fail save model from file\nThe MEF file " + std::string(target) +
                             " is the model file plant.xml itself; the export does not replace the model\n");
        EXPECT_EQ(read_file(dir.file("plant.xml")), small_model) << target;
    }
    EXPECT_TRUE(fs::is_symlink(dir.file("soft.mef")));
}

TEST(OutputFiles, ASecondRunOnAModelInUseIsRefusedAndTouchesNoReport)
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), small_model);
    write_file(dir.file("m.xml.txt"), "the first run's report");
    // This process plays the first run: it holds the model's lock.
    const int held = ::open(dir.file("m.xml").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    kestor_test::ProgramResult r = engine(dir, {"--model=m.xml", "--et=5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Run refused\nAnother run on m.xml is in progress; its reports would be mixed with this run's "
                     "(start again when it has ended)\n");
    EXPECT_EQ(read_file(dir.file("m.xml.txt")), "the first run's report");
    EXPECT_FALSE(file_exists(dir.file("m.xml.1.txt")));
    ::close(held);
    r = engine(dir, {"--model=m.xml", "--et=5"});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(ModelFileMessages, SayWhatIsWrongWithTheModelFile)
{
    ScratchDir dir;
    // A FIFO would hold the run forever waiting for a writer; timeout(1) ends
    // the run should it wait after all.
    ASSERT_EQ(::mkfifo(dir.file("fifo.xml").c_str(), 0600), 0);
    kestor_test::ProgramResult r =
        run_program("/usr/bin/timeout", {"20", KESTOR_ENGINE, "--model=fifo.xml", "--et=5"}, dir.path().string());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Fail load model from file\nfifo.xml is not a regular file (a FIFO, socket or device); a model "
                     "file must be a plain file\n");

    // A run names the file it tried, and the file the import would have written.
    write_file(dir.file("x.xml"), small_model);
    r = engine(dir, {"--model=x", "--et=5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Fail load model from file\nCannot read model file x: No such file or directory (x.xml exists: a "
                     "model file is named in full)\n");
    r = engine(dir, {"--model=y.xml", "--et=5"});
    EXPECT_EQ(r.err, "Fail load model from file\nCannot read model file y.xml: No such file or directory\n");

    // An import into an empty name is refused, not written to ".xml".
    ASSERT_EQ(engine(dir, {"--model=x.xml", "--export-mef=t.mef"}).status, 0);
    r = engine(dir, {"--import-mef=t.mef", "--model="});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Fail save model from file\n--import-mef needs the new model file named by --model "
                     "(--import-mef=t.mef)\n");
    EXPECT_FALSE(file_exists(dir.file(".xml")));
}

TEST(ModelFileMessages, AnUnreadableModelIsNotCalledMissing)
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), small_model);
    ::chmod(dir.file("m.xml").c_str(), 0);
    kestor_test::ProgramResult r;
    if (::geteuid() == 0) {
        // Root reads any file: the run goes as the unprivileged "nobody".
        if (!file_exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is needed to run as another user";
        ::chmod(dir.path().c_str(), 0755);
        r = run_program("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", KESTOR_ENGINE,
                                             "--model=m.xml", "--et=5"},
                        dir.path().string());
    } else {
        r = engine(dir, {"--model=m.xml", "--et=5"});
    }
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Fail load model from file\nCannot read model file m.xml: Permission denied\n");
}
