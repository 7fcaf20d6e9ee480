#pragma once
// Helpers shared by the test programs: scratch directories, files and captured output.
#include <filesystem>
#include <string>
#include <vector>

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

/// What a finished child program left: its exit status and its two output streams.
struct ProgramResult {
    int status = -1;  ///< exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

/// Runs program with args (no shell) in directory cwd, standard input empty, and waits for it.
ProgramResult run_program(const std::string &program, const std::vector<std::string> &args, const std::string &cwd);

}  // namespace kestor_test
