/*
 * Turns each relError into its fixed headline and builds the texts a person reads from an
 * exception. The headline comes from the code through what(), while the free detail message is
 * stored separately; error_text and error_text_short join the two for display.
 */
#include "rel_exception.h"

namespace rel {

namespace {
const char *code_text(relError code)
{
    // Switching on the number rather than the enum lets a value cast from an unlisted number, such
    // as 2, reach the default and read "Unknown exception."; the code none (0) reaches it too.
    switch (code_number(code)) {
    case 1: return "Error range";
    case 16: return "Pole error occurred in an earlier floating-point operation";
    case 17: return "Inexact result: rounding was necessary to store the result of an earlier floating-point operation";
    case 18: return "Domain error occurred in an earlier floating-point operation";
    case 19: return "The result of the earlier floating-point operation was too large to be representable";
    case 20: return "The result of the earlier floating-point operation was subnormal with a loss of precision";
    case 32: return "Unknown type element";
    case 33: return "Unknown distribution";
    case 34: return "Fail setting time interval";
    case 35: return "Fail load model from file";
    case 36: return "Fail save model from file";
    case 37: return "Model not definede";
    case 38: return "NAN";
    case 39: return "INF";
    case 40: return "Element not exponential distribution";
    case 41: return "Element not defined supply";
    case 48: return "Operations not defined";
    case 49: return "Ext. params report not defined";
    case 50: return "Maintenance not defined:";
    case 51: return "Invalid model parameter";
    case 52: return "Fail write report file";
    case 53: return "Run refused";
    case 54: return "Run stopped";
    default: return "Unknown exception.";
    }
}
}  // namespace

relException::relException() : code(relError::none) {}
relException::relException(relError c) : code(c) {}
relException::relException(relError c, const std::string &m) : message(m), code(c) {}
relException::relException(relError c, const char *m) : message(m), code(c) {}
relException::relException(const relException &other) = default;
relException::~relException() = default;

// Returns a string literal, so the pointer stays valid after the exception is destroyed; the
// detail message never appears here.
const char *relException::what() const noexcept { return code_text(code); }

void relException::setmessage(const char *text)
{
    // A null pointer keeps the old detail rather than clearing it.
    if (text) message = text;
}

std::string error_text(const relException &e) { return std::string(e.what()) + "\n" + e.getmessage(); }

std::string error_text_short(const relException &e)
{
    // Example: the detail "x.xml" on model_not_loaded gives "Fail load model from file\nx.xml"; an
    // empty detail gives just the headline, where error_text would end with a bare line end.
    return e.getmessage().empty() ? std::string(e.what()) : error_text(e);
}

}  // namespace rel
