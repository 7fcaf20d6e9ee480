/*
 * Writes output files through a descriptor instead of a path. relDescriptorBuffer gathers text in
 * an 8192-byte block and hands it to write_all when the block fills, on flush and on close. It
 * remembers the errno of the first failure and refuses every write after it. relOutputStream wraps
 * that buffer as an ordinary ostream. When closing reports a failure, it removes the file under
 * its discard name, but only if the device and inode recorded at attach still match.
 */
#include "rel_output_stream.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace rel {

namespace {
// As much as a file stream of the C++ library gathers before it writes.
constexpr std::size_t buffer_size = 8192;
}  // namespace

bool write_all(int fd, std::string_view text)
{
    // A write may take fewer bytes than asked; the loop drops what was written and sends the rest,
    // and an interruption (EINTR) is simply retried.
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

relDescriptorBuffer::~relDescriptorBuffer() { close(); }

void relDescriptorBuffer::attach(int fd)
{
    close();
    descriptor = fd;
    first_error = 0;
    space.resize(buffer_size);
    // The put area spans the whole block, so ostream formatting fills memory and only overflow and
    // xsputn reach the descriptor.
    setp(space.data(), space.data() + space.size());
}

bool relDescriptorBuffer::put(std::string_view text)
{
    if (first_error != 0) return false;  // a file with a gap is no better than a short one
    if (write_all(descriptor, text)) return true;
    first_error = errno;
    return false;
}

bool relDescriptorBuffer::drain()
{
    // The put area is reset before the write, so the block is free again even when the write
    // fails.
    const std::string_view gathered(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(space.data(), space.data() + space.size());
    // With nothing gathered, the result still reports an earlier failure, so sync and close see
    // it.
    return gathered.empty() ? first_error == 0 : put(gathered);
}

relDescriptorBuffer::int_type relDescriptorBuffer::overflow(int_type c)
{
    if (descriptor < 0 || !drain()) return traits_type::eof();
    // An eof argument is a plain flush request, and not_eof reports success. After a drain the put
    // area is empty, so the character always fits.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize relDescriptorBuffer::xsputn(const char *s, std::streamsize n)
{
    if (descriptor < 0 || n <= 0) return 0;
    const auto size = static_cast<std::size_t>(n);
    // Example: with 8000 bytes gathered, a 100-byte piece is copied in, but a 300-byte piece first
    // sends the 8000 and then goes straight to the descriptor.
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        traits_type::copy(pptr(), s, size);
        pbump(static_cast<int>(size));
        return n;
    }
    // Too long to gather: what waits goes first, then the text itself.
    if (!drain() || !put(std::string_view(s, size))) return 0;
    return n;
}

int relDescriptorBuffer::sync()
{
    if (descriptor < 0) return 0;
    return drain() ? 0 : -1;
}

bool relDescriptorBuffer::close()
{
    if (descriptor < 0) return true;
    // The result of drain is not needed here: any failure is already kept in first_error, which
    // decides the return.
    drain();
    if (::close(descriptor) != 0 && first_error == 0) first_error = errno;
    descriptor = -1;
    setp(nullptr, nullptr);
    return first_error == 0;
}

// The buffer member is built after the ostream base, so the base starts with no buffer and is
// pointed at it only in the body.
relOutputStream::relOutputStream() : std::ostream(nullptr) { rdbuf(&buffer); }

relOutputStream::~relOutputStream() { close(); }

void relOutputStream::attach(int fd, const std::string &discard_name)
{
    close();
    buffer.attach(fd);
    clear();
    discard = discard_name;
    struct stat st {};
    // The file's identity is taken now, while the descriptor surely names it. Without a name, or
    // when fstat fails, nothing will ever be removed.
    if (!discard.empty() && ::fstat(fd, &st) == 0) {
        device = st.st_dev;
        inode = st.st_ino;
    } else {
        discard.clear();
    }
}

void relOutputStream::close()
{
    if (!buffer.is_open()) return;
    if (buffer.close()) {
        discard.clear();
        return;
    }
    setstate(std::ios::failbit);
    // Only the file this stream wrote goes: not one that has taken its name since.
    struct stat st {};
    // lstat treats a symbolic link now under the name as a file of its own, so its different inode
    // keeps the unlink away from whatever it points to.
    if (!discard.empty() && ::lstat(discard.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode)
        ::unlink(discard.c_str());
    discard.clear();
}

}  // namespace rel
