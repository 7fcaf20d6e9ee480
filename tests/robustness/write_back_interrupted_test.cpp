// A write-back into a hard-linked model rewrites the file in place from a
// complete temporary copy: a run ended by a signal during that copy leaves the
// copy and says where it is, since the model itself is then incomplete.
#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "rel_safe_save.h"
#include "test_support.h"

using kestor_test::read_file;
using kestor_test::ScratchDir;
using kestor_test::write_file;
namespace fs = std::filesystem;

namespace {

// The temporary files the save left in dir.
std::vector<std::string> temporary_files(const ScratchDir &dir)
{
    std::vector<std::string> found;
    for (const fs::directory_entry &e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(".kestor-", 0) == 0) found.push_back(e.path().string());
    return found;
}

}  // namespace

TEST(WriteBackInterrupted, ASignalDuringTheInPlaceCopyKeepsTheCompleteNewTextAndNamesIt)
{
    // Forked, not run again: the child's files are the ones this test reads.
    ::testing::FLAGS_gtest_death_test_style = "fast";
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        ScratchDir dir;
        const std::string model = dir.file("m.xml");
        write_file(model, "old text");
        fs::create_hard_link(model, dir.file("other-name.xml"));
        const std::string new_text = "<element type=\"or\" label=\"new\"/>\n";
        // The signal arrives once the model is emptied, before the new text is in.
        EXPECT_EXIT(
            {
                rel::set_in_place_copy_hook([sig] { std::raise(sig); });
                rel::save_file_safely_e(model, new_text);
            },
            ::testing::KilledBySignal(sig),
            "The model file .*m\\.xml was being rewritten in place when the run was ended; its complete new text is "
            "in .*/\\.kestor-......\n")
            << "signal " << sig;
        const std::vector<std::string> kept = temporary_files(dir);
        ASSERT_EQ(kept.size(), 1u) << "signal " << sig;
        EXPECT_EQ(read_file(kept[0]), new_text);
    }
}

TEST(WriteBackInterrupted, ACompleteCopyLeavesNoTemporaryFile)
{
    ScratchDir dir;
    const std::string model = dir.file("m.xml");
    write_file(model, "old text");
    fs::create_hard_link(model, dir.file("other-name.xml"));
    bool called = false;
    rel::set_in_place_copy_hook([&] { called = true; });
    rel::save_file_safely_e(model, "new text");
    rel::set_in_place_copy_hook({});
    EXPECT_TRUE(called);
    EXPECT_EQ(read_file(dir.file("other-name.xml")), "new text");
    EXPECT_TRUE(temporary_files(dir).empty());
}
