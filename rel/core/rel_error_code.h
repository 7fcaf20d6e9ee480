#pragma once
// The codes of the library's errors. Each selects the fixed headline of a
// relException (relException::what) and is the number the engine's callers
// see; the values never change.

namespace rel {

enum class relError : int {
    none = 0,                   ///< "Unknown exception."
    out_of_range = 1,           ///< "Error range": a value or a size beyond what the calculation can take
    fp_pole = 16,               ///< a floating-point division by zero
    fp_inexact = 17,            ///< a floating-point result had to be rounded
    fp_domain = 18,             ///< a floating-point argument outside its function's domain
    fp_overflow = 19,           ///< a floating-point result too large to represent
    fp_underflow = 20,          ///< a floating-point result subnormal with a loss of precision
    unknown_element_type = 32,  ///< "Unknown type element"
    unknown_distribution = 33,  ///< "Unknown distribution"
    bad_time_interval = 34,     ///< "Fail setting time interval"
    model_not_loaded = 35,      ///< "Fail load model from file": a model, base or report file cannot be read
    model_not_saved = 36,       ///< "Fail save model from file": a model or exchange file cannot be written
    model_not_defined = 37,     ///< "Model not definede": no element at the top of a model file
    not_a_number = 38,          ///< "NAN"
    infinite = 39,              ///< "INF"
    not_exponential = 40,       ///< "Element not exponential distribution"
    supply_not_defined = 41,    ///< "Element not defined supply"
    operations_not_defined = 48,     ///< "Operations not defined": an operations base file cannot be read
    report_params_not_defined = 49,  ///< "Ext. params report not defined": a report-parameters base file cannot be read
    maintenance_not_defined = 50,    ///< "Maintenance not defined:"
    invalid_parameter = 51,          ///< "Invalid model parameter"
    report_not_written = 52,         ///< "Fail write report file": a report of a run (text, XML, HTML, plot) cannot be made or written
    run_refused = 53,                ///< "Run refused"
    stopped = 54,                    ///< "Run stopped": the caller asked the run to stop (rel_output_sink.h)
};

/// The number of a code, as exit statuses and messages use it.
constexpr int code_number(relError code) { return static_cast<int>(code); }

}  // namespace rel
