#include "rel_output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rel_exception.h"

namespace rel {

namespace {

std::function<void(relOutputStage, const std::string &)> &output_hook()
{
    static std::function<void(relOutputStage, const std::string &)> hook;
    return hook;
}

void call_hook(relOutputStage stage, const std::string &name)
{
    if (output_hook()) output_hook()(stage, name);
}

[[noreturn]] void cannot_create(const relOutputKind &kind, const std::string &name, const std::string &why)
{
    throw relException(kind.code, std::string("Cannot create ") + kind.what + " " + name + ": " + why);
}

mode_t current_umask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

mode_t output_mode_for(const std::string &model_file)
{
    struct stat st {};
    if (::stat(model_file.c_str(), &st) != 0) return 0666;
    return (st.st_mode & 0666) | S_IWUSR;
}

void set_output_file_hook(std::function<void(relOutputStage, const std::string &)> hook)
{
    output_hook() = std::move(hook);
}

void open_output_file_e(relOutputStream &out, const std::string &name, mode_t mode, relOutputCreation how,
                        const relOutputKind &kind)
{
    out.close();
    out.clear();
    // unlink removes a link itself, never its target; a directory stays and is named.
    if (how == relOutputCreation::replace && ::unlink(name.c_str()) != 0 && errno != ENOENT)
        cannot_create(kind, name, std::strerror(errno));
    call_hook(relOutputStage::before_create, name);
    // O_EXCL: whatever took the name since (a file, a link) is neither followed nor replaced.
    Descriptor created;
    created.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (created.fd < 0) {
        const int e = errno;
        if (e == EEXIST && how == relOutputCreation::exclusive)
            throw relException(relError::run_refused,
                               std::string("The ") + kind.what + " " + name + " exists already; " + kind.on_exists);
        if (e == EEXIST) cannot_create(kind, name, "another file took its name while it was being created");
        cannot_create(kind, name, std::strerror(e));
    }
    call_hook(relOutputStage::created, name);
    // Created private; given its bits only once it is ours to write (a file
    // system without permission bits keeps its own).
    ::fchmod(created.fd, mode & 07777 & ~current_umask());
    out.attach(std::exchange(created.fd, -1), how == relOutputCreation::replace ? name : std::string());
}

[[noreturn]] void output_write_failed(const relOutputKind &kind, const std::string &name, int error)
{
    throw relException(kind.code, std::string("Cannot write ") + kind.what + " " + name + ": " +
                                      (error != 0 ? std::strerror(error) : "the writing failed"));
}

void close_output_file_e(relOutputStream &out, const std::string &name, const relOutputKind &kind)
{
    out.close();
    if (out.fail()) output_write_failed(kind, name, out.error());
}

void probe_output_directory_e(const std::string &directory, const relOutputKind &kind)
{
    const auto refuse = [&](int e) {
        throw relException(kind.code, std::string("Cannot create ") + kind.what + "s in " + directory + ": " +
                                          std::strerror(e));
    };
    // A file of no name goes with its descriptor; where the file system has no
    // such files, a private name is made and removed at once.
    Descriptor probe;
    probe.fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (probe.fd >= 0) return;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) refuse(errno);
    std::string temp = directory + "/.kestor-XXXXXX";
    probe.fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (probe.fd < 0) refuse(errno);
    ::unlink(temp.c_str());
}

namespace {

// The text goes to a new temporary file beside the name, which then takes the
// name in one step: by rename (replacing whatever had it, a link itself rather
// than its target), or for an exclusive creation by link, which never replaces.
void write_through_temporary_e(const std::string &name, std::string_view text, mode_t mode, relOutputCreation how,
                               const relOutputKind &kind)
{
    const std::filesystem::path parent = std::filesystem::path(name).parent_path();
    std::string temp = (parent.empty() ? std::string(".") : parent.string()) + "/.kestor-XXXXXX";
    call_hook(relOutputStage::before_create, name);
    Descriptor created;
    created.fd = ::mkostemp(temp.data(), O_CLOEXEC);  // a new file: O_CREAT | O_EXCL
    if (created.fd < 0) cannot_create(kind, name, std::string("no temporary file beside it: ") + std::strerror(errno));
    call_hook(relOutputStage::created, name);
    bool ok = write_all(created.fd, text) && ::fchmod(created.fd, mode & 07777 & ~current_umask()) == 0 &&
              ::fsync(created.fd) == 0;
    int e = errno;
    if (::close(std::exchange(created.fd, -1)) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && how == relOutputCreation::atomic_replace && ::rename(temp.c_str(), name.c_str()) == 0) return;
    if (ok && how == relOutputCreation::exclusive && ::link(temp.c_str(), name.c_str()) == 0) {
        ::unlink(temp.c_str());
        return;
    }
    if (ok) e = errno;
    ::unlink(temp.c_str());
    if (e == EEXIST && how == relOutputCreation::exclusive)
        throw relException(relError::run_refused,
                           std::string("The ") + kind.what + " " + name + " exists already; " + kind.on_exists);
    throw relException(kind.code, std::string("Cannot write ") + kind.what + " " + name + ": " + std::strerror(e));
}

}  // namespace

void write_output_file_e(const std::string &name, std::string_view text, mode_t mode, relOutputCreation how,
                         const relOutputKind &kind)
{
    if (how != relOutputCreation::replace) return write_through_temporary_e(name, text, mode, how, kind);
    relOutputStream out;
    open_output_file_e(out, name, mode, how, kind);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    close_output_file_e(out, name, kind);
}

}  // namespace rel
