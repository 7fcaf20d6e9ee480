#include "engine_run.h"

#include <cstdio>
#include <exception>

#include "rel_exception.h"
#include "rel_modeling_light.h"

namespace kestor {

int run_model(const RunSettings &s)
{
    rel::relModelingLight model;
    model.set_enable_write_change_model(s.write_model);
    model.delta_time = s.delta_time;
    model.start_time = s.start_time;
    model.end_time = s.end_time;
    std::printf("Model file:%s\n", s.model_file.c_str());
    std::fflush(stdout);
    model.model_file = s.model_file;
    model.load_model_e();
    std::printf("Model loaded: %d elements\n", rel::rel_elements_count);
    return exit_ok;
}

int run_engine(int argc, char **argv)
{
    try {
        RunSettings settings;
        if (parse_command_line(argc, argv, settings) == ParseOutcome::help) return exit_ok;
        return run_model(settings);
    } catch (const rel::relException &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n%s\n", e.what(), e.getmessage().c_str());
        return exit_failure;
    } catch (const BadOptionValue &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", e.what());
        return exit_failure;
    } catch (const std::exception &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "Error: %s\n", e.what());
        return exit_failure;
    }
}

}  // namespace kestor
