// A model file is loaded, saved, loaded again and saved again: whatever the
// input, reading ends with a library error or a model, and a saved model
// reads back as the same model (both saved texts are equal).
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "rel_exception.h"
#include "rel_modeling_light.h"

using namespace kestor_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input = write_input("input.xml", data, size);
    const std::string first = scratch_dir() + "/first.xml";
    const std::string second = scratch_dir() + "/second.xml";
    {
        rel::relModelingLight model;
        model.model_file = input;
        try {
            model.load_model_e();
        } catch (const rel::relException &) {
            return 0;
        }
        try {
            model.save_model_e(first);
        } catch (const rel::relException &e) {
            fail("first save failed", first + ": " + e.getmessage());
        }
    }
    std::string first_text = read_all(first);
    {
        rel::relModelingLight model;
        model.model_file = first;
        try {
            model.load_model_e();
        } catch (const rel::relException &e) {
            fail("a saved model does not load again", std::string(e.what()) + ": " + e.getmessage() + "\n" + first_text);
        }
        try {
            model.save_model_e(second);
        } catch (const rel::relException &e) {
            fail("second save failed", second + ": " + e.getmessage());
        }
    }
    const std::string second_text = read_all(second);
    if (first_text != second_text) fail("the round trip changed the model", first_text + "\n----\n" + second_text);
    return 0;
}
