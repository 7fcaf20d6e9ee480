// The history of changes: undo and redo work on texts held in memory and
// create no file, neither beside the model nor in the temporary directory.
#include <filesystem>
#include <set>
#include <string>

#include <sys/inotify.h>
#include <unistd.h>

#include "gui_test_support.h"

namespace {

using Strings = std::vector<std::string>;

// The files created in a directory while an object of this class lives.
class CreatedFiles {
public:
    explicit CreatedFiles(const std::filesystem::path &dir) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd >= 0) inotify_add_watch(fd, dir.c_str(), IN_CREATE | IN_MOVED_TO);
    }
    ~CreatedFiles()
    {
        if (fd >= 0) close(fd);
    }
    bool watching() const { return fd >= 0; }
    /// The names of the plain files created so far (directories left out).
    std::set<std::string> names()
    {
        alignas(inotify_event) char buffer[1 << 16];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if (event->len > 0 && !(event->mask & IN_ISDIR)) seen.insert(event->name);
                p += sizeof(inotify_event) + event->len;
            }
        return seen;
    }

private:
    int fd;
    std::set<std::string> seen;
};

// The names that start with the editor's name: other programs use the
// temporary directory at the same time.
Strings editor_names(const std::set<std::string> &names)
{
    Strings out;
    for (const std::string &name : names)
        if (name.rfind("kestor", 0) == 0) out.push_back(name);
    return out;
}

}  // namespace

class HistoryTest : public FrameTest {};

TEST_F(HistoryTest, UndoAndRedoLeaveNoFileBehind)
{
    MainFrame &f = open_example("pumping_station.xml", "station.xml");
    ASSERT_TRUE(dialogs.shown.empty());
    const std::string file_before = read("station.xml");
    const Strings whole = tree_lines(f.model_tree);

    CreatedFiles in_scratch(dir);
    CreatedFiles in_temp(std::filesystem::temp_directory_path());
    ASSERT_TRUE(in_scratch.watching() && in_temp.watching());

    select(f.model_tree, "Seal");
    fill({{f.param1_text, "15000"}});
    click(f.element_edit_button);
    select(f.model_tree, "Controller");
    click(f.element_del_button);
    ASSERT_TRUE(f.undo_item->IsEnabled());
    menu(f.undo_item);
    menu(f.undo_item);
    EXPECT_EQ(tree_lines(f.model_tree), whole);
    EXPECT_FALSE(f.doc.edited());
    menu(f.redo_item);
    EXPECT_EQ(find_label(f.model.root, "Seal")->distr.med, 15000.0);
    EXPECT_TRUE(f.doc.edited());
    menu(f.redo_item);
    EXPECT_EQ(find_label(f.model.root, "Controller"), nullptr);

    EXPECT_EQ(in_scratch.names(), std::set<std::string>{});
    EXPECT_EQ(editor_names(in_temp.names()), Strings{});
    EXPECT_EQ(read("station.xml"), file_before);
    // The model keeps its own file name through every step.
    EXPECT_EQ(f.model.model_file, std::string(path("station.xml").utf8_str()));
}
