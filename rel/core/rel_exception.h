#pragma once
// The library's one exception type: a code selecting a fixed text and a free detail message.
#include <exception>
#include <string>

namespace rel {

class relException : public std::exception {
public:
    relException();
    explicit relException(int code);
    relException(int code, const std::string &message);
    relException(int code, const char *message);
    relException(const relException &other);
    ~relException() override;

    /// The fixed text of the code, never the detail message.
    const char *what() const noexcept override;
    const std::string &getmessage() const { return message; }
    /// Replaces the detail; a null pointer leaves it unchanged.
    void setmessage(const char *text);
    int getcode() const { return code; }

private:
    std::string message;
    int code;
};

}  // namespace rel
