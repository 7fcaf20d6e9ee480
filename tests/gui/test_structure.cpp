// The structure of the editor's sources: no unit (a header with its source
// file) reaches itself through the includes of gui/, so every part can be
// read and built on the parts below it.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Unit name -> the other units of the folder it includes.
std::map<std::string, std::set<std::string>> include_graph(const fs::path &folder)
{
    std::map<std::string, std::set<std::string>> graph;
    const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)\.(h|cpp)")re");
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        const fs::path file = entry.path();
        if (file.extension() != ".h" && file.extension() != ".cpp") continue;
        const std::string unit = file.stem().string();
        graph[unit];
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, include_line) && m[1] != unit &&
                fs::exists(folder / (m[1].str() + "." + m[2].str())))
                graph[unit].insert(m[1]);
        }
    }
    return graph;
}

// Every cycle found by a depth-first walk, as the units along it.
std::vector<std::vector<std::string>> cycles(const std::map<std::string, std::set<std::string>> &graph)
{
    std::vector<std::vector<std::string>> found;
    std::map<std::string, int> state;  // 1 on the walk, 2 done
    std::vector<std::string> walk;
    std::function<void(const std::string &)> visit = [&](const std::string &unit) {
        state[unit] = 1;
        walk.push_back(unit);
        for (const std::string &next : graph.at(unit)) {
            if (state[next] == 1) {
                std::vector<std::string> cycle(std::find(walk.begin(), walk.end(), next), walk.end());
                cycle.push_back(next);
                found.push_back(cycle);
            } else if (state[next] == 0 && graph.count(next)) {
                visit(next);
            }
        }
        walk.pop_back();
        state[unit] = 2;
    };
    for (const auto &[unit, includes] : graph)
        if (state[unit] == 0) visit(unit);
    return found;
}

}  // namespace

TEST(EditorStructure, FindsACycleWhereThereIsOne)
{
    const std::map<std::string, std::set<std::string>> graph{
        {"frame", {"page"}}, {"page", {"document", "frame"}}, {"document", {}}};
    EXPECT_EQ(cycles(graph), (std::vector<std::vector<std::string>>{{"frame", "page", "frame"}}));
}

TEST(EditorStructure, NoUnitOfTheEditorIncludesItself)
{
    const auto graph = include_graph(fs::path(KESTOR_SOURCE_DIR) / "gui");
    ASSERT_TRUE(graph.count("main_frame"));
    EXPECT_EQ(cycles(graph), std::vector<std::vector<std::string>>{});
}
