#pragma once
// Replacing a file the user owns without ever losing it: the new text goes to
// a private temporary file beside the target and takes the target's place in
// one step, with the target's mode and owner; a symbolic link is written
// through to its target, hard links keep sharing the file.
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace rel {

/// What identifies the contents of a file as read: a later change by anyone
/// (a save in the editor, a deletion) shows in one of these.
struct relFileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long mtime_ns = 0;
    bool operator==(const relFileIdentity &) const = default;
};

/// The identity of the file a path names now (symbolic links followed).
relFileIdentity file_identity(const std::string &path);

/// Writes text in place of file_name, atomically. Throws relException 36
/// naming the file and the reason when the target is read-only, the directory
/// cannot take the temporary file, or a write fails; the old file is then as
/// it was and no temporary file is left (also on SIGINT, SIGTERM, SIGHUP and
/// SIGQUIT). A target with more than one hard link is rewritten in place from
/// the complete temporary file, which is kept until that copy is complete: a
/// failure or one of those signals during the copy leaves it and names it (in
/// the exception, or on standard error).
/// keep_if: when given and the target's identity no longer equals it at the
/// moment of replacing, the user's file is kept, the text is written beside it
/// as "<file_name>.kestor-result[-N].xml", and relException 36 says so.
void save_file_safely_e(const std::string &file_name, std::string_view text, const relFileIdentity *keep_if = nullptr);

/// Test seam: called during the in-place rewrite of a hard-linked target, after
/// it was emptied and before the new text is written; an empty function removes it.
void set_in_place_copy_hook(std::function<void()> hook);

}  // namespace rel
