#pragma once
// What `kestor --version` tells: the release of the program and the commit it was built from.
#include <string>

namespace kestor {

/// The release number, from the project version of the build.
std::string program_version();

/// The commit the program was built from (short hash, "-modified" when the
/// tree had uncommitted changes); empty when the build did not know it.
std::string build_commit();

/// The text printed by --version: "kestor <version>" and, when known, a line
/// "commit <hash>".
std::string version_text();

}  // namespace kestor
