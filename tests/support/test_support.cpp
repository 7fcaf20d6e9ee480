/*
 * Gives tests a scratch directory removed on destruction, whole-file reads and writes, a capture
 * of the process's standard output, and a way to run a program in a child process. StdoutCapture
 * points descriptor 1 at a temporary file when constructed, and restores it on the first take() or
 * at destruction. run_program forks, redirects the child's streams to files in cwd, executes the
 * program and waits for it. It then reads both files back and deletes them.
 */
#include "test_support.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestor_test {

ScratchDir::ScratchDir()
{
    std::random_device rd;
    // The process id plus a random number keeps concurrent test processes from sharing a
    // directory.
    dir = std::filesystem::temp_directory_path() / ("kestor_test_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
}

ScratchDir::~ScratchDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool file_exists(const std::string &path) { return std::filesystem::exists(path); }

StdoutCapture::StdoutCapture()
{
    // Both C and C++ buffers are flushed before the swap, so earlier output reaches the real
    // stdout, not the capture.
    std::fflush(stdout);
    std::cout.flush();
    char name[] = "/tmp/kestor_stdout_XXXXXX";
    const int fd = ::mkstemp(name);
    tmp_path = name;
    // A duplicate of the original stdout, restored by take().
    saved_fd = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
}

std::string StdoutCapture::take()
{
    // done makes a second take(), or the destructor after take(), return the cached text without
    // restoring or closing anything again.
    if (!done) {
        std::fflush(stdout);
        std::cout.flush();
        ::dup2(saved_fd, STDOUT_FILENO);
        ::close(saved_fd);
        text = read_file(tmp_path);
        std::remove(tmp_path.c_str());
        done = true;
    }
    return text;
}

StdoutCapture::~StdoutCapture() { take(); }

ProgramResult run_program(const std::string &program, const std::vector<std::string> &args, const std::string &cwd)
{
    ProgramResult result;
    const std::filesystem::path out_path = std::filesystem::path(cwd) / ".run_program.out";
    const std::filesystem::path err_path = std::filesystem::path(cwd) / ".run_program.err";
    std::vector<std::string> storage;
    storage.push_back(program);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // argv points into storage, which must live until execv, and ends with the nullptr that execv
    // requires.
    for (std::string &a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child exits with 127 if any setup step or execv fails.
        if (in < 0 || out < 0 || err < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(127);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int wstatus = 0;
    // status is set only for a normal exit; a signal or a failed fork leaves ProgramResult's
    // default.
    if (pid > 0 && ::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    result.out = read_file(out_path.string());
    result.err = read_file(err_path.string());
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return result;
}

}  // namespace kestor_test
