#include "rel_safe_save.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <utility>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rel_exception.h"
#include "rel_output_file.h"

namespace rel {

namespace {

[[noreturn]] void fail(const std::string &file, const std::string &why)
{
    throw relException(relError::model_not_saved, "Cannot write the model file " + file + ": " + why);
}

std::string errno_text(int e) { return std::strerror(e); }

// The signals that end a save; their handlers deal with the temporary file.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The temporary file of the save under way: removed by the signal handlers
// while it is a mere copy, kept (and named on standard error) once it is the
// only complete copy of the new text.
char pending_temp[PATH_MAX + 1];
volatile std::sig_atomic_t pending = 0;
constexpr std::sig_atomic_t pending_remove = 1;
constexpr std::sig_atomic_t pending_keep = 2;
// What the handler says when it keeps the file; made before the copy starts.
char keep_message[2 * PATH_MAX + 256];
volatile std::size_t keep_message_size = 0;

std::function<void()> &in_place_copy_hook()
{
    static std::function<void()> hook;
    return hook;
}

extern "C" void handle_ending_signal(int sig)
{
    if (pending == pending_remove) ::unlink(pending_temp);
    if (pending == pending_keep && ::write(STDERR_FILENO, keep_message, keep_message_size) < 0) {
        // Nothing more can be said.
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Holds the temporary file: removed on every way out but the successful one,
// including the signals that end the process.
class TempFile {
public:
    explicit TempFile(const std::string &dir, const std::string &target)
    {
        // A short fixed prefix: the name stays within NAME_MAX whatever the
        // target is called.
        path = dir + "/.kestor-XXXXXX";
        if (path.size() > PATH_MAX) fail(target, "the directory name is too long");
        std::vector<char> name(path.begin(), path.end());
        name.push_back('\0');
        for (int sig : ending_signals) {
            struct sigaction sa {};
            sa.sa_handler = handle_ending_signal;
            sigemptyset(&sa.sa_mask);
            sigaction(sig, &sa, &saved[index_of(sig)]);
        }
        sigset_t block, old;
        sigemptyset(&block);
        for (int sig : ending_signals) sigaddset(&block, sig);
        sigprocmask(SIG_BLOCK, &block, &old);
        fd = ::mkstemp(name.data());
        const int e = errno;
        if (fd >= 0) {
            path.assign(name.data());
            std::memcpy(pending_temp, name.data(), path.size() + 1);
            pending = pending_remove;
        }
        sigprocmask(SIG_SETMASK, &old, nullptr);
        if (fd < 0) {
            restore_handlers();
            fail(target, "cannot create a temporary file in " + dir + " (" + errno_text(e) + ")");
        }
    }
    ~TempFile()
    {
        if (fd >= 0) ::close(fd);
        if (pending) ::unlink(path.c_str());
        pending = 0;
        restore_handlers();
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    /// The file has taken its place: nothing to remove any more.
    void release() { pending = 0; }
    /// The file is the only complete copy of the new text while target is
    /// rewritten in place: a signal keeps it and names it on standard error.
    void keep_on_signal(const std::string &target)
    {
        const std::string text = "The model file " + target + " was being rewritten in place when the run was ended; " +
                                 "its complete new text is in " + path + "\n";
        const std::size_t n = std::min(text.size(), sizeof keep_message);
        std::memcpy(keep_message, text.data(), n);
        keep_message_size = n;
        pending = pending_keep;
    }
    /// The copy is complete: the file is a mere copy again.
    void remove_on_signal() { pending = pending_remove; }
    int close_fd()
    {
        const int r = ::close(fd);
        fd = -1;
        return r;
    }

    std::string path;
    int fd = -1;

private:
    static int index_of(int sig) { return sig == SIGINT ? 0 : sig == SIGTERM ? 1 : sig == SIGHUP ? 2 : 3; }
    void restore_handlers()
    {
        for (int sig : ending_signals) sigaction(sig, &saved[index_of(sig)], nullptr);
    }
    struct sigaction saved[std::size(ending_signals)] {};
};

// The file a save must change: the target of a symbolic link (of a chain of
// them), or the name itself.
std::string resolve_target(const std::string &file_name)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(file_name);
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return file_name;
    const fs::path resolved = fs::weakly_canonical(p, ec);
    if (ec) fail(file_name, "the symbolic link cannot be followed (" + ec.message() + ")");
    return resolved.string();
}

std::string directory_of(const std::string &path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// "<name>.kestor-result.xml", or with "-2", "-3", ... when taken; never replaces a file.
std::string place_beside(const std::string &target, const std::string &temp)
{
    for (int n = 1; n < 1000; ++n) {
        const std::string name = target + ".kestor-result" + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".xml";
        if (::link(temp.c_str(), name.c_str()) == 0) return name;
        if (errno != EEXIST) break;
    }
    return {};
}

}  // namespace

void set_in_place_copy_hook(std::function<void()> hook) { in_place_copy_hook() = std::move(hook); }

relFileIdentity file_identity(const std::string &path)
{
    struct stat st {};
    relFileIdentity id;
    if (::stat(path.c_str(), &st) != 0) return id;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.mtime_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return id;
}

void save_file_safely_e(const std::string &file_name, std::string_view text, const relFileIdentity *keep_if)
{
    const std::string target = resolve_target(file_name);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) fail(file_name, "it is a directory");
        if (!S_ISREG(st.st_mode)) fail(file_name, "it is not a regular file");
        // Marked read-only by its mode: refused even for a user allowed to write it anyway.
        if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) fail(file_name, "the file is read-only");
    }

    TempFile temp(directory_of(target), file_name);
    if (!write_all(temp.fd, text)) fail(file_name, errno_text(errno));
    if (exists) {
        // The new file keeps the mode and, as far as allowed, the owner of the old one.
        if (::fchmod(temp.fd, st.st_mode & 07777) != 0) fail(file_name, "cannot keep the file's mode (" + errno_text(errno) + ")");
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(temp.fd, st.st_uid, st.st_gid) != 0 &&
            ::fchown(temp.fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
            // Another user's group or owner cannot be given away: the file stays ours, as an editor's save would.
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(temp.fd, 0666 & ~mask);
    }
    if (::fsync(temp.fd) != 0) fail(file_name, errno_text(errno));
    if (temp.close_fd() != 0) fail(file_name, errno_text(errno));

    if (keep_if && file_identity(target) != *keep_if) {
        const std::string beside = place_beside(target, temp.path);
        if (beside.empty())
            fail(file_name, "the file was changed or removed during the run; it was kept as it is, and the result could "
                            "not be written beside it");
        fail(file_name, "the file was changed or removed during the run; it was kept as it is, and the result was "
                        "written to " + beside);
    }

    if (exists && st.st_nlink > 1) {
        // Hard links share the file itself: its contents are replaced in place
        // (the complete new text is safely on disk beside it first, and stays
        // there until the copy is complete).
        temp.keep_on_signal(file_name);
        const int out = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        if (out < 0) {
            temp.remove_on_signal();
            fail(file_name, errno_text(errno));
        }
        if (in_place_copy_hook()) in_place_copy_hook()();
        const bool ok = write_all(out, text) && ::fsync(out) == 0;
        const int e = errno;
        if (::close(out) != 0 || !ok) {
            temp.release();
            fail(file_name, errno_text(ok ? errno : e) + "; its complete new text is in " + temp.path);
        }
        temp.remove_on_signal();
        return;  // the temporary file goes with temp
    }
    if (::rename(temp.path.c_str(), target.c_str()) != 0) fail(file_name, errno_text(errno));
    temp.release();
}

}  // namespace rel
