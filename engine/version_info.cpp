/*
 * Builds the --version text from the build's version and commit macros, leaving out the commit
 * line when the commit is empty.
 */
#include "version_info.h"

#include "kestor_build_commit.h"

namespace kestor {

std::string program_version() { return KESTOR_VERSION; }

std::string build_commit() { return KESTOR_BUILD_COMMIT; }

std::string version_text()
{
    std::string text = "kestor " + program_version() + "\n";
    if (!build_commit().empty()) text += "commit " + build_commit() + "\n";
    return text;
}

}  // namespace kestor
