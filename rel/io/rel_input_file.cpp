// A file the user names for the library to read, read whole.
#include "rel_input_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include "rel_exception.h"

namespace rel {

// Every refusal throws through refuse, so each failed check ends the call and no partial text is
// ever returned.
std::string read_input_file_e(const std::string &file_name, const std::string &kind, const std::string &article,
                              relMissingFileHint hint)
{
    const auto refuse = [&](const std::string &detail) { throw relException(relError::model_not_loaded, detail); };
    const auto cannot_read = [&](int e) { return "Cannot read " + kind + " " + file_name + ": " + std::strerror(e); };
    const std::string directory = file_name + " is a directory, not " + article + " " + kind;
    // The XML parser's own words would say "File was not found" whatever the
    // reason, "out of memory" for a directory.
    const int fd = ::open(file_name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // errno is copied at once, because building the message strings below could change it.
        const int e = errno;
        if (e == ELOOP) refuse(file_name + ": too many levels of symbolic links");
        if (e == EISDIR) refuse(directory);
        // The hint is asked only when the file does not exist, and its words follow the system's
        // reason.
        refuse(cannot_read(e) + (e == ENOENT && hint ? hint(file_name) : ""));
    }
    // Closes the descriptor on every way out, including the throws from refuse below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) refuse(cannot_read(errno));
    if (S_ISDIR(st.st_mode)) refuse(directory);
    // O_NONBLOCK let a FIFO open with no writer; anything other than a regular file is refused
    // here, before any read.
    if (!S_ISREG(st.st_mode))
        refuse(file_name + " is not a regular file (a FIFO, socket or device); " + article + " " + kind +
               " must be a plain file");
    std::string text;
    char block[1 << 16];
    // Reads in 64 KiB blocks until read returns 0 at end of file.
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal is retried rather than reported.
            if (errno == EINTR) continue;
            refuse(cannot_read(errno));
        }
        text.append(block, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace rel
