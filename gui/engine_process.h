#pragma once
// The running calculation engine: a child process started with an argument
// vector (no shell), its standard output and standard error read through
// pipes without ever blocking the caller, its end noticed by polling, and a
// cancel that ends exactly that process by its id.
#include <string>
#include <vector>

#include <sys/types.h>

class EngineProcess {
public:
    EngineProcess() = default;
    EngineProcess(const EngineProcess &) = delete;
    EngineProcess &operator=(const EngineProcess &) = delete;
    /// A process still running is cancelled.
    ~EngineProcess();

    /// Starts program with the arguments; false when it could not be started.
    bool start(const std::string &program, const std::vector<std::string> &arguments);
    /// Reads what the engine wrote since the last call and notices its end.
    /// True while it runs. New standard output is returned in fresh_output.
    bool poll(std::string *fresh_output = nullptr);
    /// Ends the engine (SIGTERM, SIGKILL if it does not end within two
    /// seconds) and waits for it.
    void cancel();

    bool running() const { return pid_ > 0; }
    bool cancelled() const { return cancelled_; }
    /// The exit status once ended; -1 when it did not exit normally.
    int exit_status() const { return status_; }
    /// Everything the engine wrote to its standard error.
    const std::string &errors() const { return errors_; }

private:
    void read_pipes(std::string *fresh_output);
    void close_pipes();

    pid_t pid_ = -1;
    int out_fd_ = -1;
    int err_fd_ = -1;
    int status_ = -1;
    bool cancelled_ = false;
    std::string errors_;
};
