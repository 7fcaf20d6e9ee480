#include "test_support.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace kestor_test {

ScratchDir::ScratchDir()
{
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("kestor_test_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
}

ScratchDir::~ScratchDir()
{
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool file_exists(const std::string &path) { return std::filesystem::exists(path); }

StdoutCapture::StdoutCapture()
{
    std::fflush(stdout);
    std::cout.flush();
    char name[] = "/tmp/kestor_stdout_XXXXXX";
    const int fd = ::mkstemp(name);
    tmp_path = name;
    saved_fd = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
}

std::string StdoutCapture::take()
{
    if (!done) {
        std::fflush(stdout);
        std::cout.flush();
        ::dup2(saved_fd, STDOUT_FILENO);
        ::close(saved_fd);
        text = read_file(tmp_path);
        std::remove(tmp_path.c_str());
        done = true;
    }
    return text;
}

StdoutCapture::~StdoutCapture() { take(); }

}  // namespace kestor_test
