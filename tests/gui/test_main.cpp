// Starts wxWidgets without a main loop, with a private home directory so that
// the stored window state of the user is neither read nor changed, then runs
// the tests. A failed wxWidgets assertion fails the running test.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

namespace {

void failing_assert(const wxString &file, int line, const wxString &func, const wxString &cond, const wxString &msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "wxWidgets assertion in " << func << ": " << cond << " " << msg;
}

}  // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "kestorgui_home_XXXXXX").string();
    const std::string home = mkdtemp(pattern.data());
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);

    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) return 2;
    wxTheApp->SetAppName("kestorgui-test");
    wxSetAssertHandler(failing_assert);
    // Logged errors go to standard error: a message box would wait for a user.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);

    int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    std::filesystem::remove_all(home);
    return result;
}
