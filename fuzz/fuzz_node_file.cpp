// A node file is read into a node below a model's root, with the model's
// maintenance systems at hand, and the node is written back as a node file
// that must read again.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "rel_exception.h"
#include "rel_modeling_light.h"

using namespace kestor_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input = write_input("node.xml", data, size);
    const std::string written = scratch_dir() + "/written.xml";
    rel::relModelingLight model;
    model.maintenances.push_back(new rel::relMaintenance());
    model.maintenances.back()->id = 1;
    model.root.type = rel::rel_type_or;
    auto *node = new rel::relBaseLight(&model.root);
    model.root.add(node);
    try {
        node->xml_to_e(input, &model.maintenances);
    } catch (const rel::relException &) {
        return 0;
    }
    node->to_xml_e(written);
    rel::relBaseLight again;
    try {
        again.xml_to_e(written, &model.maintenances);
    } catch (const rel::relException &e) {
        fail("a written node file does not read again",
             std::string(e.what()) + ": " + e.getmessage() + "\n" + read_all(written));
    }
    return 0;
}
