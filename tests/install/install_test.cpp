// The installed layout: `cmake --install` of this build into a temporary
// prefix, the man pages rendered by man, the documentation against the model
// loader, and the Debian package built by scripts/build-deb.sh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;
using kestor_test::read_file;
using kestor_test::run_program;
using kestor_test::ScratchDir;

namespace {

const std::vector<std::string> example_models = {"pumping_station.xml", "series_parallel.xml", "spare_parts.xml",
                                                 "operations.xml"};

// Files every installation holds, relative to the prefix; the editor's only
// when this build has the editor.
std::vector<std::string> expected_files(bool with_editor)
{
    std::vector<std::string> files = {"bin/kestor", "share/man/man1/kestor.1", "share/doc/kestor/README.md",
                                      "share/doc/kestor/user-guide.md", "share/doc/kestor/model-format.md"};
    for (const std::string &m : example_models) files.push_back("share/doc/kestor/examples/" + m);
    if (with_editor) {
        for (const char *f : {"bin/kestorgui", "share/man/man1/kestorgui.1", "share/applications/kestorgui.desktop",
                              "share/icons/hicolor/scalable/apps/kestorgui.svg", "share/mime/packages/kestor-model.xml"})
            files.push_back(f);
    }
    return files;
}

// One installation into a temporary prefix, shared by the tests of this file.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prefix_dir = std::make_unique<ScratchDir>();
        install_result = run_program(KESTOR_CMAKE, {"--install", KESTOR_BINARY_DIR, "--prefix", prefix().string()},
                                     prefix().string());
    }
    static void TearDownTestSuite() { prefix_dir.reset(); }
    static fs::path prefix() { return prefix_dir->path(); }

    static std::unique_ptr<ScratchDir> prefix_dir;
    static kestor_test::ProgramResult install_result;
};
std::unique_ptr<ScratchDir> Installed::prefix_dir;
kestor_test::ProgramResult Installed::install_result;

// man renders the page file with groff's warnings on; returns what it printed.
kestor_test::ProgramResult render_man_page(const fs::path &page)
{
    return run_program("/usr/bin/man", {"--warnings", "-l", page.string()}, page.parent_path().string());
}

void expect_man_page_renders(const fs::path &page, const std::vector<std::string> &must_show)
{
    const auto r = render_man_page(page);
    EXPECT_EQ(r.status, 0) << page << "\n" << r.err;
    EXPECT_EQ(r.err, "") << page;
    for (const std::string &text : must_show) EXPECT_NE(r.out.find(text), std::string::npos) << page << ": " << text;
}

}  // namespace

TEST_F(Installed, PutsProgramsManPagesDesktopEntryAndDocumentsInPlace)
{
    ASSERT_EQ(install_result.status, 0) << install_result.out << install_result.err;
    for (const std::string &f : expected_files(KESTOR_WITH_EDITOR)) EXPECT_TRUE(fs::is_regular_file(prefix() / f)) << f;
    for (const char *program : {"bin/kestor", "bin/kestorgui"}) {
        if (!fs::exists(prefix() / program)) continue;
        EXPECT_NE(fs::status(prefix() / program).permissions() & fs::perms::owner_exec, fs::perms::none) << program;
    }

    // The installed engine runs from anywhere.
    ScratchDir cwd;
    const auto help = run_program((prefix() / "bin/kestor").string(), {"--help"}, cwd.path().string());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Version:00000C\nParams:\n", 0), 0u) << help.out;
    const auto version = run_program((prefix() / "bin/kestor").string(), {"--version"}, cwd.path().string());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind(std::string("kestor ") + KESTOR_PROJECT_VERSION + "\n", 0), 0u) << version.out;
}

TEST_F(Installed, DesktopEntryIsValidAndNamesTheEditorAndItsIcon)
{
    if (!KESTOR_WITH_EDITOR) GTEST_SKIP() << "this build has no editor";
    const fs::path entry = prefix() / "share/applications/kestorgui.desktop";
    ASSERT_TRUE(fs::exists(entry));
    const auto r = run_program("/usr/bin/desktop-file-validate", {entry.string()}, prefix().string());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out + r.err, "");
    const std::string text = read_file(entry.string());
    EXPECT_NE(text.find("\nIcon=kestorgui\n"), std::string::npos);
    // The icon is the one installed under that name.
    EXPECT_NE(read_file((prefix() / "share/icons/hicolor/scalable/apps/kestorgui.svg").string()).find("<svg"),
              std::string::npos);
}

// The MIME type of the desktop entry is the one the installed shared-mime-info
// package defines, and its magic tells model files from other XML. (File
// managers that trust the name pattern *.xml alone still show them as XML.)
TEST_F(Installed, ModelMimeTypeRecognisesModelFilesByTheirContent)
{
    if (!KESTOR_WITH_EDITOR) GTEST_SKIP() << "this build has no editor";
    const std::string entry = read_file((prefix() / "share/applications/kestorgui.desktop").string());
    EXPECT_NE(entry.find("\nMimeType=application/x-kestor-model;\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=kestorgui %f\n"), std::string::npos);

    // A MIME database of the standard types and ours alone.
    ScratchDir data;
    const fs::path packages = data.path() / "mime/packages";
    fs::create_directories(packages);
    fs::copy_file("/usr/share/mime/packages/freedesktop.org.xml", packages / "freedesktop.org.xml");
    fs::copy_file(prefix() / "share/mime/packages/kestor-model.xml", packages / "kestor-model.xml");
    const auto update = run_program("/usr/bin/update-mime-database", {(data.path() / "mime").string()},
                                    data.path().string());
    ASSERT_EQ(update.status, 0) << update.err;
    ASSERT_TRUE(fs::exists(data.path() / "mime/application/x-kestor-model.xml"));

    // Names without an extension, so that only the content decides.
    const struct {
        std::string name, text, type;
    } cases[] = {
        {"saved", read_file(std::string(KESTOR_SOURCE_DIR) + "/examples/pumping_station.xml"), "application/x-kestor-model"},
        {"commented", read_file(std::string(KESTOR_SOURCE_DIR) + "/examples/series_parallel.xml"),
         "application/x-kestor-model"},
        {"other", "<?xml version=\"1.0\"?>\n<note><maintenance/></note>\n", "application/xml"},
    };
    for (const auto &c : cases) {
        kestor_test::write_file(data.file(c.name), c.text);
        const auto r = run_program("/usr/bin/env",
                                   {"XDG_DATA_DIRS=" + data.path().string(), "XDG_DATA_HOME=" + data.file("none"),
                                    "/usr/bin/gio", "info", "-a", "standard::content-type", data.file(c.name)},
                                   data.path().string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("standard::content-type: " + c.type + "\n"), std::string::npos) << c.name << ": " << r.out;
    }
}

TEST_F(Installed, ManPagesRenderWithManDashL)
{
    expect_man_page_renders(prefix() / "share/man/man1/kestor.1",
                            {"NAME", "kestor", "SYNOPSIS", "OPTIONS", "--model", "--version", "EXIT STATUS",
                             "FILES", "kestorgui(1)"});
    if (KESTOR_WITH_EDITOR)
        expect_man_page_renders(prefix() / "share/man/man1/kestorgui.1",
                                {"NAME", "kestorgui", "SYNOPSIS", "default.xml", "kestor(1)"});
}

// Every attribute and child element that the model loader reads (in any of the
// library's stage folders) is explained in docs/model-format.md (written there
// as `name`).
TEST(Documentation, ModelFormatCoversEveryNameTheLoaderReads)
{
    const fs::path rel_dir = fs::path(KESTOR_SOURCE_DIR) / "rel";
    const std::regex read_call(R"re(\.(attribute|child|children)\("([A-Za-z_]+)"\))re");
    std::set<std::string> names;
    for (const auto &entry : fs::recursive_directory_iterator(rel_dir)) {
        if (entry.path().extension() != ".cpp") continue;
        // The exchange and result formats have documents of their own.
        const std::string file = entry.path().filename().string();
        if (file.find("mef") != std::string::npos || file.find("xml_report") != std::string::npos) continue;
        const std::string code = read_file(entry.path().string());
        for (std::sregex_iterator it(code.begin(), code.end(), read_call), end; it != end; ++it)
            names.insert((*it)[2].str());
    }
    // The scan must see the loader at all: these are read for certain.
    for (const char *sure : {"element", "fail", "distr", "med", "dev", "item", "interval", "pt", "kogt"})
        ASSERT_TRUE(names.count(sure)) << sure;

    const std::string doc = read_file((fs::path(KESTOR_SOURCE_DIR) / "docs/model-format.md").string());
    for (const std::string &name : names) EXPECT_NE(doc.find("`" + name + "`"), std::string::npos) << name;
}

// The complete example of the model-format document is a model the engine calculates.
TEST(Documentation, ModelFormatExampleIsAWorkingModel)
{
    const std::string doc = read_file((fs::path(KESTOR_SOURCE_DIR) / "docs/model-format.md").string());
    const std::string open = "```xml\n";
    const std::size_t begin = doc.find(open);
    ASSERT_NE(begin, std::string::npos);
    const std::size_t end = doc.find("```", begin + open.size());
    ASSERT_NE(end, std::string::npos);
    ScratchDir dir;
    kestor_test::write_file(dir.file("example.xml"), doc.substr(begin + open.size(), end - begin - open.size()));
    const auto r = run_program(KESTOR_ENGINE, {"--model=" + dir.file("example.xml"), "--et=100"}, dir.path().string());
    EXPECT_EQ(r.status, 0) << r.err;
    // one element file per node: Cooling loop, Pumps, Pump, Standby pump, Controller, Fan
    for (int node = 0; node < 6; ++node)
        EXPECT_TRUE(fs::exists(dir.file("example.xml." + std::to_string(node) + ".txt"))) << node;
}

// Every long option of the engine's help is explained in the user guide (and so in kestor(1)).
TEST(Documentation, UserGuideExplainsEveryEngineOption)
{
    ScratchDir dir;
    const auto help = run_program(KESTOR_ENGINE, {"--help"}, dir.path().string());
    ASSERT_EQ(help.status, 0);
    const std::regex option_line(R"re((?:^|\n)--([a-z-]+))re");
    const std::string guide = read_file((fs::path(KESTOR_SOURCE_DIR) / "docs/user-guide.md").string());
    int options = 0;
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), option_line), end; it != end; ++it, ++options)
        EXPECT_NE(guide.find("`--" + (*it)[1].str()), std::string::npos) << "--" << (*it)[1].str();
    EXPECT_GE(options, 13);  // the help lists at least the thirteen options of this version
}

TEST(DebianPackage, ScriptBuildsAPackageWithTheFilesAndTheLibraryDependencies)
{
    if (!KESTOR_WITH_EDITOR || KESTOR_SANITIZED) GTEST_SKIP() << "packages are built from the full, plain build";
    ScratchDir out;
    const auto build = run_program("/bin/bash", {std::string(KESTOR_SOURCE_DIR) + "/scripts/build-deb.sh", "--no-build",
                                                 KESTOR_BINARY_DIR, out.path().string()},
                                   KESTOR_SOURCE_DIR);
    ASSERT_EQ(build.status, 0) << build.out << build.err;
    fs::path deb;
    for (const auto &entry : fs::directory_iterator(out.path()))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty()) << build.out;
    EXPECT_EQ(deb.filename().string().rfind(std::string("kestor_") + KESTOR_PROJECT_VERSION + "_", 0), 0u) << deb;

    const auto listing = run_program("/usr/bin/dpkg-deb", {"--contents", deb.string()}, out.path().string());
    ASSERT_EQ(listing.status, 0) << listing.err;
    for (const std::string &f : expected_files(true)) EXPECT_NE(listing.out.find(" ./usr/" + f + "\n"), std::string::npos) << f;

    const auto depends = run_program("/usr/bin/dpkg-deb", {"--field", deb.string(), "Depends"}, out.path().string());
    ASSERT_EQ(depends.status, 0) << depends.err;
    for (const char *library : {"libpugixml", "libwxgtk3.2", "libwxbase3.2", "libstdc++6", "libc6"})
        EXPECT_NE(depends.out.find(library), std::string::npos) << library << " in " << depends.out;

    // What dpkg would unpack: the engine runs and its man page renders.
    const fs::path root = out.path() / "root";
    const auto unpack = run_program("/usr/bin/dpkg-deb", {"--extract", deb.string(), root.string()}, out.path().string());
    ASSERT_EQ(unpack.status, 0) << unpack.err;
    const auto help = run_program((root / "usr/bin/kestor").string(), {"--help"}, out.path().string());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Version:00000C\n", 0), 0u);
    expect_man_page_renders(root / "usr/share/man/man1/kestor.1", {"kestor", "--model"});
}
