#pragma once
// Numbers for exchange files: the shortest decimal text that reads back as
// exactly the same double.
#include <string>

namespace rel {

/// Shortest round-trip text of v; "nan", "-nan", "inf", "-inf" for the others.
std::string exact_number_text(double v);

}  // namespace rel
