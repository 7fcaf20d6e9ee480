#include "engine_run.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <cerrno>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "rel_exception.h"
#include "rel_model_run.h"
#include "rel_modeling_light.h"
#include "rel_run_lock.h"
#include "rel_worker_pool.h"
#include "rel_write_back.h"
#include "mef_exchange.h"
#include "version_info.h"
#include "rel_output_sink.h"
#include "rel_run_settings.h"

namespace kestor {

namespace {

// Every node keeps its element file open for the whole run: lift the soft
// limit on open files to the hard one so large models keep all their files.
// A privileged process may lift the hard limit as well, so that models of
// tens of thousands of nodes still get every file.
void raise_open_file_limit()
{
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return;
    constexpr rlim_t wanted = 1 << 20;
    if (lim.rlim_max != RLIM_INFINITY && lim.rlim_max < wanted) {
        const rlimit more{wanted, wanted};
        if (setrlimit(RLIMIT_NOFILE, &more) == 0) return;
    }
    if (lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
}

// Standard streams that were closed at start would be taken by the first
// files opened: a report would receive the progress lines.
void reopen_closed_standard_streams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

// Threads beyond the cores would only wait for each other: the run uses one
// per core and says so once.
void tell_threads_capped(const RunSettings &s)
{
    if (!rel::threads_capped(s)) return;
    std::fprintf(stderr, "--threads=%d: this process may run on %d cores; the run uses %d threads\n", s.threads,
                 rel::relWorkerPool::cores(), rel::used_threads(s));
}

}  // namespace

int run_model(const RunSettings &s)
{
    rel::relModelingLight model;
    model.set_enable_write_change_model(s.write_model);
    std::printf("Model file:%s\n", s.model_file.c_str());
    tell_threads_capped(s);
    model.model_file = s.model_file;

    const rel::relRunLock lock(s.model_file);  // for the whole run
    const rel::relFileIdentity as_read = rel::file_identity(s.model_file);
    model.load_model_e();
    std::string program = "kestor " + program_version();
    if (!build_commit().empty()) program += " (commit " + build_commit() + ")";
    rel::run_loaded_model_e(model, s, nullptr, program);

    if (rel::write_back_allowed(s) && model.root.get_auto_change()) {
        std::printf("Write change model.\n");
        std::fflush(stdout);
        rel::write_back_spare_parts_e(model, as_read);
        return exit_model_written;
    }
    return exit_ok;
}

int run_engine(int argc, char **argv)
{
    reopen_closed_standard_streams();
    rel::set_output_sink(rel::standard_output_sink());
    try {
        RunSettings settings;
        settings.evaluation = evaluation_from_environment();
        if (parse_command_line(argc, argv, settings) != ParseOutcome::run) return exit_ok;
        rel::validate_run_settings(settings);
        if (rel::is_exchange(settings)) return run_mef_exchange(settings);
        raise_open_file_limit();
        return run_model(settings);
    } catch (const rel::relException &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", rel::error_text(e).c_str());
        return exit_failure;
    } catch (const BadOptionValue &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", e.what());
        return exit_failure;
    } catch (const std::exception &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "Error: %s\n", e.what());
        return exit_failure;
    }
}

}  // namespace kestor
