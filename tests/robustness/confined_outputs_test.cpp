// Outputs where the system is short of something: no /proc (a chroot, a small
// container), a read-only directory, no file left to make, a full disk, the
// file size limit. The run either writes every report as it would anywhere,
// or is refused before an old report is touched, or removes the report it
// could not finish; every message names the file and the system's reason.
//
// The confined cases run the engine in a mount namespace of its own
// (unshare -m, as root); they are skipped where no namespace can be made.
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "rel_exception.h"
#include "rel_output_file.h"
#include "rel_report_files.h"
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

std::string model_of_elements(int n)
{
    std::string children;
    for (int i = 0; i < n; ++i) children += R"(<element type="element" label="E"><fail distr="exp" med="100"/></element>)";
    return R"(<element type="or" label="Root">)" + children + "</element>\n";
}

bool namespaces_work()
{
    static const bool works = fs::exists("/usr/bin/unshare") &&
                              run_program("/usr/bin/unshare", {"-m", "/bin/true"}, "/").status == 0;
    return works;
}

constexpr int setup_failed = 77;
const std::string after_marker = "@@after the run@@\n";

struct ConfinedRun {
    int status = -1;
    std::string err;
    std::string after;  // what the commands after the run printed
};

// Runs the engine with args in dir, in a mount namespace of its own, after the
// shell commands setup (status 77 when one fails); then runs after there.
ConfinedRun confined(const ScratchDir &dir, const std::string &setup, std::vector<std::string> args,
                     const std::string &after = "true")
{
    const std::string script = "{ " + setup + "; } >/dev/null 2>&1 || exit " + std::to_string(setup_failed) +
                               "\n\"$0\" \"$@\"; rc=$?; printf '" + after_marker.substr(0, after_marker.size() - 1) +
                               "\\n'; " + after + "; exit $rc";
    args.insert(args.begin(), {"-m", "/bin/sh", "-c", script, KESTOR_ENGINE});
    const kestor_test::ProgramResult r = run_program("/usr/bin/unshare", args, dir.path().string());
    ConfinedRun c;
    c.status = r.status;
    c.err = r.err;
    const std::size_t at = r.out.find(after_marker);
    if (at != std::string::npos) c.after = r.out.substr(at + after_marker.size());
    return c;
}

std::map<std::string, std::string> files_of(const ScratchDir &dir)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry &e : fs::directory_iterator(dir.path()))
        if (e.is_regular_file()) files[e.path().filename().string()] = read_file(e.path().string());
    return files;
}

// Sets the file size limit for this process while alive; a write beyond it
// fails with EFBIG instead of ending the process.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old_handler);
    }
    rlimit saved{};
    void (*old_handler)(int) = nullptr;
};

}  // namespace

TEST(ConfinedOutputs, WithoutProcEveryReportIsWrittenAsWithIt)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime reads /proc itself (the leak check ends the
    // process when it cannot); the engine's own writing is what is tested.
    GTEST_SKIP() << "the sanitizer runtime needs /proc";
#endif
    if (!namespaces_work()) GTEST_SKIP() << "no mount namespace can be made here";
    ScratchDir dir;
    write_file(dir.file("m.xml"), small_model);
    const std::vector<std::string> args{"--model=m.xml", "--et=50",     "--dt=5",       "--report=xl",
                                        "--importance=10", "--plot", "--calc=mc", "--mc-runs=50"};
    ASSERT_EQ(run_program(KESTOR_ENGINE, args, dir.path().string()).status, 0);
    const std::map<std::string, std::string> with_proc = files_of(dir);
    ASSERT_GT(with_proc.size(), 8u);

    // umount -l leaves /proc an empty directory.
    const ConfinedRun r = confined(dir, "umount -l /proc && ! test -e /proc/self", args);
    if (r.status == setup_failed) GTEST_SKIP() << "/proc cannot be unmounted here";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(files_of(dir), with_proc);
}

TEST(ConfinedOutputs, AReadOnlyDirectoryIsRefusedWithItsReasonBeforeAnyReportIsTouched)
{
    if (!namespaces_work()) GTEST_SKIP() << "no mount namespace can be made here";
    ScratchDir dir;
    write_file(dir.file("m.xml"), small_model);
    write_file(dir.file("m.xml.txt"), "old report");
    // The directory mounted on itself read-only, and entered again through that mount.
    const ConfinedRun r = confined(dir, "mount --bind \"$PWD\" \"$PWD\" && mount -o remount,bind,ro \"$PWD\" && cd \"$PWD\"",
                                   {"--model=m.xml", "--et=5"});
    if (r.status == setup_failed) GTEST_SKIP() << "no read-only mount can be made here";
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Fail write report file\nCannot create report files in .: Read-only file system\n");
    EXPECT_EQ(read_file(dir.file("m.xml.txt")), "old report");
}

TEST(ConfinedOutputs, AFileSystemThatCannotMakeEnoughFilesIsRefusedBeforeAnyFileIsMade)
{
    if (!namespaces_work()) GTEST_SKIP() << "no mount namespace can be made here";
    ScratchDir dir;
    write_file(dir.file("m.xml"), model_of_elements(20));
    fs::create_directory(dir.file("small"));
    // A file system of 8 files: its root and the model take two, the run's
    // 22 reports (main report, 21 element files) do not fit in the other six.
    const ConfinedRun r =
        confined(dir, "mount -t tmpfs -o size=1m,nr_inodes=8 tmpfs small && cp m.xml small/ && cd small",
                 {"--model=m.xml", "--et=5"}, "ls -A");
    if (r.status == setup_failed) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Fail write report file\nThe reports of this run would make 22 more files (21 nodes), but "
                         "only 6 more can be made in ."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.after, "m.xml\n");
}

// The replacing writer removes what it could not write whole: on a full
// file system (a small tmpfs in a mount namespace of a child process).
TEST(ConfinedOutputs, AReplacedFileThatDoesNotFitOnTheDiskIsRemoved)
{
    if (!namespaces_work()) GTEST_SKIP() << "no mount namespace can be made here";
    ScratchDir dir;
    const std::string mount_point = dir.file("full");
    fs::create_directory(mount_point);
    const std::string name = mount_point + "/m.xml.report.html";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only what a child may do after fork: no test macros, a status for each outcome.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(setup_failed);
        write_file(name, "old report");
        int status = 1;  // nothing thrown
        try {
            rel::write_output_file_e(name, std::string(1 << 20, 'x'), 0644, rel::relOutputCreation::replace,
                                     rel::report_file_kind);
        } catch (const rel::relException &e) {
            const bool named = e.getcode() == 52 &&
                               e.getmessage() == "Cannot write report file " + name + ": No space left on device";
            status = !named ? 2 : file_exists(name) ? 3 : 0;
        }
        ::_exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == setup_failed) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_NE(WEXITSTATUS(status), 1) << "the write to a full disk succeeded";
    EXPECT_NE(WEXITSTATUS(status), 2) << "the error does not name the file and the reason";
    EXPECT_NE(WEXITSTATUS(status), 3) << "the truncated file stayed";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Every output written in the replacing mode, as a whole text or as a stream,
// is removed when it cannot be written whole; an exclusive one is the
// caller's to keep.
TEST(ConfinedOutputs, OutputsBeyondTheFileSizeLimitAreRemoved)
{
    ScratchDir dir;
    const std::string big(64 * 1024, 'x');
    const FileSizeLimit limit(16 * 1024);
    {
        const std::string name = dir.file("whole.svg");
        write_file(name, "old plot");
        try {
            rel::write_output_file_e(name, big, 0644, rel::relOutputCreation::replace, rel::report_file_kind);
            ADD_FAILURE() << "a write beyond the limit succeeded";
        } catch (const rel::relException &e) {
            EXPECT_EQ(e.getcode(), 52);
            EXPECT_EQ(e.getmessage(), "Cannot write report file " + name + ": File too large");
        }
        EXPECT_FALSE(file_exists(name));
    }
    for (const rel::relOutputCreation how : {rel::relOutputCreation::replace, rel::relOutputCreation::exclusive}) {
        const std::string name = dir.file(how == rel::relOutputCreation::replace ? "replaced.txt" : "new.txt");
        rel::relOutputStream out;
        rel::open_output_file_e(out, name, 0644, how, rel::report_file_kind);
        out << big;
        out.close();
        EXPECT_TRUE(out.fail());
        EXPECT_EQ(out.error(), EFBIG);
        EXPECT_EQ(file_exists(name), how == rel::relOutputCreation::exclusive) << name;
    }
}

// The engine: a report that outgrows the file size limit is removed, and the
// run says which and why, under the reports' headline (the XML report too).
TEST(ConfinedOutputs, AReportTheRunCannotFinishIsRemovedAndNamedWithItsReason)
{
    struct Case {
        std::vector<std::string> args;
        std::string failed;               // the report named, the first whose writing failed
        std::vector<std::string> removed;  // every report that outgrew the limit
    };
    // 10 elements on 100 points: element files of some 5 KiB, an XML report of
    // some 100 KiB; one element on 5000 points: two element files of some 200 KiB.
    const std::vector<Case> cases{
        {{"--model=m.xml", "--et=100", "--dt=1", "--report=xl"}, "m.xml.report.xml", {"m.xml.report.xml"}},
        {{"--model=one.xml", "--et=5000", "--dt=1"}, "one.xml.0.txt", {"one.xml.0.txt", "one.xml.1.txt"}},
    };
    for (const Case &c : cases) {
        ScratchDir dir;
        write_file(dir.file("m.xml"), model_of_elements(10));
        write_file(dir.file("one.xml"), model_of_elements(1));
        std::vector<std::string> args{"-c", "trap '' XFSZ; ulimit -f 32; exec \"$0\" \"$@\"", KESTOR_ENGINE};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const kestor_test::ProgramResult r = run_program("/bin/sh", args, dir.path().string());
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err, "Fail write report file\nCannot write report file " + c.failed + ": File too large\n");
        for (const std::string &name : c.removed) EXPECT_FALSE(file_exists(dir.file(name))) << name;
        EXPECT_TRUE(file_exists(dir.file(c.args[0].substr(8) + ".txt")));  // the main report, written whole
    }
}
