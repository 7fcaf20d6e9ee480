// The include check (scripts/check-includes.sh): the project itself passes it,
// and small trees with a planted fault fail it with a line naming the file, the
// line and both stages (or the cycle).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

using namespace kestor_test;

namespace {

// Absolute path of the script under test, built from the source directory that the build supplies
// as KESTOR_SOURCE_DIR.
const std::string script = std::string(KESTOR_SOURCE_DIR) + "/scripts/check-includes.sh";

// One file of a scratch tree: its path relative to the tree's root and its whole contents.
struct TreeFile {
    std::string path;
    std::string text;
};

// Runs the script through /bin/bash with the root as its only argument and as its working
// directory, so run_program's capture files are written inside the checked tree as well.
ProgramResult check(const std::string &root) { return run_program("/bin/bash", {script, root}, root); }

// Writes each file under dir, creating missing parent directories, then checks the whole tree. A
// later entry with the same path truncates and overwrites an earlier one, which is how a planted
// file such as gui/document.h replaces its clean version.
ProgramResult check_tree(const ScratchDir &dir, const std::vector<TreeFile> &files)
{
    for (const TreeFile &f : files) {
        const std::filesystem::path p = dir.path() / f.path;
        std::filesystem::create_directories(p.parent_path());
        write_file(p.string(), f.text);
    }
    return check(dir.path().string());
}

// A library of three stages and a driver, every include pointing down.
const std::vector<TreeFile> clean_tree = {
    {"rel/core/rel_types.h", "#pragma once\n"},
    {"rel/model/rel_base_light.h", "#pragma once\n#include <string>\n#include \"rel_types.h\"\n"},
    {"rel/calc/rel_search.h", "#pragma once\n#include \"rel_base_light.h\"\n"},
    {"rel/calc/rel_search.cpp", "#include \"rel_search.h\"\n#include \"rel_types.h\"\n"},
    {"rel/rel_driver.cpp", "#include \"rel_search.h\"\n#include \"rel_base_light.h\"\n"},
    {"gui/frame.h", "#pragma once\n#include \"page.h\"\n#include \"rel_search.h\"\n"},
    {"gui/page.h", "#pragma once\n#include \"document.h\"\n"},
    {"gui/document.h", "#pragma once\n"},
    {"gui/document.cpp", "#include \"document.h\"\n#include \"frame.h\"\n"},
};

}  // namespace

// The real source tree must pass: exit status 0 and nothing on standard output. Both streams are
// printed if the status check fails.
TEST(IncludeCheck, TheProjectKeepsItsStagesAndHasNoEditorCycle)
{
    const ProgramResult r = check(KESTOR_SOURCE_DIR);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
}

// The clean tree alone must pass. It gives the baseline that each planted case below departs from.
TEST(IncludeCheck, ATreeWhoseIncludesPointDownPasses)
{
    ScratchDir dir;
    const ProgramResult r = check_tree(dir, clean_tree);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
}

// Each case adds its files to a fresh copy of clean_tree and expects status 1 and exactly the one
// expected line. For example, the cycle case makes gui/document.h include frame.h. That closes
// document.h -> frame.h -> page.h -> document.h, reported at gui/page.h:2, where page.h includes
// document.h.
TEST(IncludeCheck, APlantedFaultFailsNamingIt)
{
    struct Case {
        const char *what;
        std::vector<TreeFile> planted;
        const char *expected;  // what the check prints
    };
    const Case cases[] = {
        {"a header including a higher stage",
         {{"rel/core/rel_value.h", "#pragma once\n\n#include \"rel_search.h\"\n"}},
         "rel/core/rel_value.h:3: stage core includes rel_search.h of the higher stage calc\n"},
        {"a source including a higher stage",
         {{"rel/model/rel_base_light.cpp", "#include \"rel_base_light.h\"\n#include \"rel_search.h\"\n"}},
         "rel/model/rel_base_light.cpp:2: stage model includes rel_search.h of the higher stage calc\n"},
        {"a stage including a driver header",
         {{"rel/rel_driver.h", "#pragma once\n"}, {"rel/calc/rel_search_cut.cpp", "#include \"rel_driver.h\"\n"}},
         "rel/calc/rel_search_cut.cpp:1: stage calc includes rel_driver.h of the higher stage drivers\n"},
        {"a header in two stages",
         {{"rel/calc/rel_types.h", "#pragma once\n"}},
         "rel: rel_types.h is in two stages (rel/core/rel_types.h and rel/calc/rel_types.h)\n"},
        {"an include cycle in the editor",
         {{"gui/document.h", "#pragma once\n#include \"frame.h\"\n"}},
         "gui: include cycle document.h -> frame.h -> page.h -> document.h (gui/page.h:2)\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new scratch directory per case, so one case's planted files never reach the next.
        ScratchDir dir;
        std::vector<TreeFile> files = clean_tree;
        files.insert(files.end(), c.planted.begin(), c.planted.end());
        const ProgramResult r = check_tree(dir, files);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.expected);
    }
}
