#pragma once
// The lock that keeps two runs on one model from writing its report set at the
// same time: an advisory lock (flock) on the model file itself, held from
// before the model is read to the end of the run. It leaves nothing behind and
// needs no right to write in the model's directory; a process that ends, in
// whatever way, lets it go.
#include <string>

namespace rel {

class relRunLock {
public:
    /// Takes the lock on the model file; throws relException 53 naming the
    /// model when another run holds it. A file that cannot be opened or is not
    /// a plain file is not locked: loading it fails with the reason.
    explicit relRunLock(const std::string &model_file);
    ~relRunLock();
    relRunLock(const relRunLock &) = delete;
    relRunLock &operator=(const relRunLock &) = delete;

private:
    int fd = -1;
};

}  // namespace rel
