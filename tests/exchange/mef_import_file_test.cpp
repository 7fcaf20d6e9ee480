// The file named by --import-mef: read only when it is a plain file the run
// may read, and refused at once with the reason otherwise (a FIFO used to
// hold the run forever, an unreadable file was called missing and a directory
// "Could not allocate memory").
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"

using kestor_test::file_exists;
using kestor_test::run_program;
using kestor_test::ScratchDir;
using kestor_test::write_file;

namespace {

const char *const small_mef =
    "<?xml version=\"1.0\"?>\n<opsa-mef><define-fault-tree name=\"FT\"><define-gate name=\"top\"><or>"
    "<basic-event name=\"a\"/><basic-event name=\"b\"/></or></define-gate>"
    "<define-basic-event name=\"a\"><exponential><float value=\"0.001\"/><system-mission-time/></exponential>"
    "</define-basic-event><define-basic-event name=\"b\"><exponential><float value=\"0.002\"/>"
    "<system-mission-time/></exponential></define-basic-event></define-fault-tree></opsa-mef>\n";

// The import of name into out.xml in dir; timeout(1) ends a run that waits
// after all, so that a fault fails the test instead of hanging it. Root reads
// any file, so the run goes as the unprivileged "nobody".
kestor_test::ProgramResult import(const ScratchDir &dir, const std::string &name)
{
    std::vector<std::string> args{"20", KESTOR_ENGINE, "--import-mef=" + name, "--model=out.xml"};
    if (::geteuid() == 0)
        args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                   "/usr/bin/timeout"});
    else
        args.insert(args.begin(), "/usr/bin/timeout");
    const std::string program = args.front();
    args.erase(args.begin());
    return run_program(program, args, dir.path().string());
}

}  // namespace

TEST(MefImportFile, WhatIsNotAReadablePlainFileIsRefusedWithTheReason)
{
    if (::geteuid() == 0 && !file_exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is needed to run as another user";
    ScratchDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo.mef").c_str(), 0666), 0);
    ASSERT_EQ(::mkdir(dir.file("dir.mef").c_str(), 0755), 0);
    write_file(dir.file("locked.mef"), small_mef);
    ASSERT_EQ(::chmod(dir.file("locked.mef").c_str(), 0), 0);
    const struct {
        const char *name, *message;
    } cases[] = {
        {"fifo.mef", "fifo.mef is not a regular file (a FIFO, socket or device); an MEF file must be a plain file"},
        {"dir.mef", "dir.mef is a directory, not an MEF file"},
        {"locked.mef", "Cannot read MEF file locked.mef: Permission denied"},
        {"none.mef", "Cannot read MEF file none.mef: No such file or directory"},
    };
    for (const auto &c : cases) {
        const kestor_test::ProgramResult r = import(dir, c.name);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err, std::string("Fail load model from file\n") + c.message + "\n");
        EXPECT_FALSE(file_exists(dir.file("out.xml"))) << c.name;
    }

    // The same file, readable, is imported.
    ASSERT_EQ(::chmod(dir.file("locked.mef").c_str(), 0644), 0);
    const kestor_test::ProgramResult r = import(dir, "locked.mef");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(file_exists(dir.file("out.xml")));
}
