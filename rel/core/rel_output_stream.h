#pragma once
// The stream every output file of a run is written with: it writes through
// the descriptor of the file that was created, so the file is never reached
// by a name again (neither its own, which another file may have taken since,
// nor one under /proc, which a chroot or a small container may lack).
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace rel {

/// Writes all of text to the descriptor (again after an interruption); false
/// on a failure, errno telling why.
bool write_all(int fd, std::string_view text);

/// The buffer of a relOutputStream: text gathered in memory, written to the
/// descriptor when full, on flush and on close.
class relDescriptorBuffer : public std::streambuf {
public:
    relDescriptorBuffer() = default;
    ~relDescriptorBuffer() override;
    relDescriptorBuffer(const relDescriptorBuffer &) = delete;
    relDescriptorBuffer &operator=(const relDescriptorBuffer &) = delete;

    /// Takes over the open descriptor; a descriptor held before is closed first.
    void attach(int fd);
    bool is_open() const { return descriptor >= 0; }
    /// Writes what is gathered and closes the descriptor; false when a write
    /// (now or before) or the closing failed.
    bool close();
    /// The errno of the first failed write or close; 0 while none failed.
    int error() const { return first_error; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char *s, std::streamsize n) override;
    int sync() override;

private:
    bool drain();
    bool put(std::string_view text);
    int descriptor = -1;
    int first_error = 0;
    std::vector<char> space;
};

/// An output file written through its descriptor (see open_output_file_e,
/// which fills it). Formats as any std::ostream does, so the bytes are those
/// a file stream writes. A file opened to be replaced is removed again when
/// its writing fails, so no truncated output stays under its name.
class relOutputStream : public std::ostream {
public:
    relOutputStream();
    /// Closes the file (see close).
    ~relOutputStream() override;
    relOutputStream(const relOutputStream &) = delete;
    relOutputStream &operator=(const relOutputStream &) = delete;

    /// Takes over the open descriptor of a new file, the stream's state
    /// cleared. discard_name: the name the file is removed from when its
    /// writing fails (empty: it stays).
    void attach(int fd, const std::string &discard_name = {});
    bool is_open() const { return buffer.is_open(); }
    /// Writes what is left and closes the file; the failbit is set when a
    /// write or the closing failed, and the file is then removed from its
    /// discard name (only if that name still is this very file).
    void close();
    /// The errno of the first failed write or close; 0 while none failed.
    int error() const { return buffer.error(); }

private:
    relDescriptorBuffer buffer;
    std::string discard;
    dev_t device = 0;
    ino_t inode = 0;
};

}  // namespace rel
