#pragma once
// Writing report pieces into a scratch file and reading them back.
#include <fstream>
#include <functional>
#include <string>

#include "test_support.h"

namespace kestor_test {

/// What the writer puts into a freshly opened report file.
inline std::string written_by(const std::function<void(std::ofstream &)> &writer)
{
    ScratchDir dir;
    const std::string path = dir.file("report.txt");
    {
        std::ofstream out(path);
        writer(out);
    }
    return read_file(path);
}

}  // namespace kestor_test
