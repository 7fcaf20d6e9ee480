#pragma once
// Helpers shared by the test programs: scratch directories, files and captured output.
#include <filesystem>
#include <string>

namespace kestor_test {

/// A fresh directory under the system temp dir, removed with the object.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
    const std::filesystem::path &path() const { return dir; }
    std::string file(const std::string &name) const { return (dir / name).string(); }

private:
    std::filesystem::path dir;
};

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &text);
bool file_exists(const std::string &path);

/// Captures what the library writes to standard output (printf and std::cout) while alive.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    /// Stops capturing and returns everything written.
    std::string take();

private:
    int saved_fd = -1;
    std::string tmp_path;
    bool done = false;
    std::string text;
};

}  // namespace kestor_test
