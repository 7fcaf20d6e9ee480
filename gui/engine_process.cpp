/*
 * Runs the engine as a child process through posix_spawn, its standard input from /dev/null and
 * its standard output and error through two pipes. start sets the process id and the read ends;
 * poll, called repeatedly by the owner, drains both pipes without blocking and reaps the child
 * with WNOHANG; cancel, also called by the destructor, ends it. running() is pid_ > 0, so pid_
 * goes back to -1 once the child is reaped or given up. Standard error piles up in errors_ up to
 * max_errors, while standard output goes only to poll's caller.
 */
#include "engine_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Standard error is kept up to this size: the message is at its start.
constexpr std::size_t max_errors = 64 * 1024;

// Appends what can be read now; false at end of file or on an error.
bool drain(int fd, std::string *into, std::size_t limit)
{
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            if (into && into->size() < limit)
                into->append(buffer, std::min(static_cast<std::size_t>(n), limit - into->size()));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

}  // namespace

EngineProcess::~EngineProcess()
{
    if (running()) cancel();
    close_pipes();
}

bool EngineProcess::start(const std::string &program, const std::vector<std::string> &arguments)
{
    if (running() || program.empty()) return false;
    int out[2], err[2];
    // O_CLOEXEC keeps these ends out of exec'd programs; the child still gets descriptors 1 and 2,
    // since dup2 clears the flag on the copies.
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return false;
    }
    // argv points into program and arguments, which stay alive through the posix_spawn call;
    // argv[0] is the program path and the list ends with a null pointer.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : arguments) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard input is /dev/null, so the engine can never wait on input from the
    // editor.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno; nonzero means no child exists.
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write ends are closed on both outcomes; the read ends can reach end of file
    // only once no process holds a write end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (failed != 0) {
        ::close(out[0]);
        ::close(err[0]);
        return false;
    }
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    ::fcntl(err[0], F_SETFL, O_NONBLOCK);
    // The read ends were made non-blocking just above, which drain relies on. status_ stays -1
    // until a normal exit is seen.
    pid_ = pid;
    out_fd_ = out[0];
    err_fd_ = err[0];
    status_ = -1;
    cancelled_ = false;
    errors_.clear();
    return true;
}

void EngineProcess::read_pipes(std::string *fresh_output)
{
    // Standard output has no size limit here; errors_ is capped at max_errors.
    if (out_fd_ >= 0 && !drain(out_fd_, fresh_output, std::string::npos)) {
        ::close(out_fd_);
        out_fd_ = -1;
    }
    if (err_fd_ >= 0 && !drain(err_fd_, &errors_, max_errors)) {
        ::close(err_fd_);
        err_fd_ = -1;
    }
}

void EngineProcess::close_pipes()
{
    for (int *fd : {&out_fd_, &err_fd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

bool EngineProcess::poll(std::string *fresh_output)
{
    if (!running()) return false;
    read_pipes(fresh_output);
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child runs; an interrupted call is retried.
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    while (r < 0 && errno == EINTR) r = ::waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    // Ended (or lost): whatever it wrote last is still in the pipes.
    if (r == pid_ && WIFEXITED(status)) status_ = WEXITSTATUS(status);
    pid_ = -1;
    read_pipes(fresh_output);
    close_pipes();
    return false;
}

void EngineProcess::cancel()
{
    if (!running()) return;
    // Set before signalling, so cancelled() is true even if the child was already finishing on its
    // own.
    cancelled_ = true;
    ::kill(pid_, SIGTERM);
    int status = 0;
    // Checks every 10 ms for two seconds; a waitpid error other than EINTR, such as a child
    // already reaped, also ends the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_ || (r < 0 && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    // Reset after a cancel however the child ended, so a cancelled run never reports an exit
    // status of 0.
    status_ = -1;
    close_pipes();
}
