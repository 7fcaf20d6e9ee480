#pragma once
// Writing the spare-part counts a calculation filled in back into the model
// file it read: only those attributes change; every other byte of the file
// (comments, unknown attributes, layout, numbers as the user wrote them) stays.
#include <string>

#include "rel_safe_save.h"

namespace rel {

class relModelingLight;

/// Sets "exp_or_spta" and "min_spta" of every element whose counts the
/// calculation filled in (auto_change) in the file model.model_file, found by
/// the element's number (its place in the file, as the loader numbers them);
/// only elements whose counts the file carries (spare_parts_in_file) are
/// touched, and a file with nothing to change is not written.
/// as_read: the file's identity when it was loaded; a file changed since is
/// kept, and the result goes beside it (see save_file_safely_e). Throws
/// relException 36 on failure.
void write_back_spare_parts_e(const relModelingLight &model, const relFileIdentity &as_read);

}  // namespace rel
