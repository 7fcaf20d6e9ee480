#pragma once
// Writing report pieces into a scratch file and reading them back.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "rel_base_light.h"
#include "rel_report_files.h"
#include "test_support.h"

namespace kestor_test {

/// What the writer puts into a freshly opened report file.
inline std::string written_by(const std::function<void(rel::relOutputStream &)> &writer)
{
    ScratchDir dir;
    const std::string path = dir.file("report.txt");
    {
        rel::relOutputStream out;
        rel::open_report_stream_e(out, path, 0644);
        writer(out);
    }
    return read_file(path);
}

/// A maintenance system record.
inline rel::relMaintenance maintenance(int id, const std::string &label, double interval, double detect, double coming,
                                       double supply)
{
    rel::relMaintenance m;
    m.id = id;
    m.label = label;
    m.interval = interval;
    m.detect = detect;
    m.coming = coming;
    m.supply = supply;
    return m;
}

/// Runs with the automatic filling of spare-part counts forbidden, so that the
/// reports show the counts as the test set them.
class WithoutModelChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_permission = rel::enable_change_model;
        rel::enable_change_model = false;
    }
    void TearDown() override { rel::enable_change_model = saved_permission; }

private:
    bool saved_permission = false;
};

}  // namespace kestor_test
