#pragma once
// The library's one exception type: a code selecting a fixed text and a free detail message.
#include <exception>
#include <string>

#include "rel_error_code.h"

namespace rel {

class relException : public std::exception {
public:
    relException();
    explicit relException(relError code);
    relException(relError code, const std::string &message);
    relException(relError code, const char *message);
    relException(const relException &other);
    ~relException() override;

    /// The fixed text of the code, never the detail message.
    const char *what() const noexcept override;
    const std::string &getmessage() const { return message; }
    /// Replaces the detail; a null pointer leaves it unchanged.
    void setmessage(const char *text);
    int getcode() const { return code_number(code); }
    relError error() const { return code; }

private:
    std::string message;
    relError code;
};

/// An error as a person reads it: the fixed headline, a line end, the detail
/// (the headline and an empty line when there is no detail).
std::string error_text(const relException &e);
/// The same without the empty detail line: just the headline when there is no detail.
std::string error_text_short(const relException &e);

}  // namespace rel
