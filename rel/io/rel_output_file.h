#pragma once
// Creating the files a run writes (reports, plots, exported and imported
// models) so that no name planted in their place redirects the writing: each
// is created here as a new plain file, never through a symbolic link, and is
// written through the very file created, never looked up by its name again.
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "rel_error_code.h"
#include "rel_output_stream.h"

namespace rel {

/// How the creation meets a name that is taken already.
enum class relOutputCreation {
    replace,    ///< the old entry (a file, or a link, never followed) is removed first
    exclusive,  ///< a taken name is refused (relException 53), and what has it stays as it is
    /// (write_output_file_e only) the text goes to a new temporary file beside
    /// the name, which then takes the name's place in one step: a failed write
    /// leaves the old file as it was; a link at the name is replaced, never followed
    atomic_replace,
    // write_output_file_e creates an exclusive file the same way, taking the
    // name by link(2) once the text is complete: a failed write leaves nothing.
};

/// What an output file is, for its messages: "Cannot create the <what> <name>: <reason>".
struct relOutputKind {
    relError code;    ///< the code of its errors
    const char *what; ///< "report file", "plot file", ...
    /// Said after "The <what> <name> exists already; " when an exclusive creation finds the name taken.
    const char *on_exists = "it is not overwritten";
};

/// The permission bits of the files written for a model: the model file's
/// read and write bits (a private model gets private reports), the owner always
/// allowed to write; 0666 when the model file cannot be examined. The umask
/// applies on top, as to any new file.
mode_t output_mode_for(const std::string &model_file);

/// Opens out on a new plain file of that name with the mode (less the umask),
/// written through the descriptor of the file created. A symbolic link at the
/// name is never followed. Throws relException (kind.code) naming the file and
/// the reason when it cannot be created. how is replace or exclusive; a file
/// that replaced another is removed again when its writing fails
/// (relOutputStream::close), so no truncated file keeps the name.
void open_output_file_e(relOutputStream &out, const std::string &name, mode_t mode, relOutputCreation how,
                        const relOutputKind &kind);

/// Writes text to a new file of that name (see relOutputCreation; an exclusive
/// or atomic file appears only complete, a replacing one is removed when it
/// cannot be written whole); throws relException (kind.code) when it cannot be
/// created or written, 53 when an exclusive name is taken.
void write_output_file_e(const std::string &name, std::string_view text, mode_t mode, relOutputCreation how,
                         const relOutputKind &kind);

/// Throws relException (kind.code): "Cannot write <what> <name>: <reason>",
/// the reason told by the errno error (0: not known).
[[noreturn]] void output_write_failed(const relOutputKind &kind, const std::string &name, int error);

/// Closes out, written for the file of that name; throws as
/// output_write_failed when a write or the closing failed.
void close_output_file_e(relOutputStream &out, const std::string &name, const relOutputKind &kind);

/// Moments of a creation at which the test hook is called.
enum class relOutputStage {
    before_create,  ///< the name is free (or about to be), nothing created yet
    created,        ///< the new file exists, the stream is not yet attached
};
/// Throws relException (kind.code) "Cannot create <what>s in <directory>:
/// <reason>" when no new file can be made in the directory; makes none that
/// stays.
void probe_output_directory_e(const std::string &directory, const relOutputKind &kind);

/// Test seam: called with the stage and the name during every creation; an
/// empty function removes it.
void set_output_file_hook(std::function<void(relOutputStage, const std::string &)> hook);

}  // namespace rel
