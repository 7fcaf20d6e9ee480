#include "rel_run_lock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rel_exception.h"

namespace rel {

relRunLock::relRunLock(const std::string &model_file)
{
    // Without waiting: a FIFO in the model's place must not hold the run here.
    fd = ::open(model_file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fd = -1;
        return;
    }
    int r;
    while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        fd = -1;
        throw relException(relError::run_refused,
                           "Another run on " + model_file +
                               " is in progress; its reports would be mixed with this run's (start again when it "
                               "has ended)");
    }
    // Another failure (a file system without locks) leaves the run unlocked, as before.
}

relRunLock::~relRunLock()
{
    if (fd >= 0) ::close(fd);
}

}  // namespace rel
