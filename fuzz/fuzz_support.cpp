/*
 * Gives the fuzz targets a shared setup: one temporary directory per process, made from a mkdtemp
 * template on first use and removed at exit; input bytes written to files in it for readers that
 * take file names; whole-file reads to compare saved texts; and an abort that prints a finding.
 * Standard output goes to /dev/null once, before any input runs.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace kestor_fuzz {

// Every target starts with a quiet standard output.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silence_stdout();
    return 0;
}

void silence_stdout()
{
    // Flushing first sends text already buffered to the old standard output rather than into
    // /dev/null; if /dev/null cannot be opened, output stays as it was.
    std::fflush(stdout);
    const int fd = ::open("/dev/null", O_WRONLY);
    if (fd >= 0) {
        ::dup2(fd, 1);
        ::close(fd);
    }
}

namespace {
char scratch_name[] = "/tmp/kestor_fuzz_XXXXXX";
}  // namespace

const std::string &scratch_dir()
{
    static const std::string dir = [] {
        // mkdtemp replaces the XXXXXX of scratch_name in place, so the array itself holds the real
        // directory name afterwards, which is why the atexit callback can remove it by that name.
        if (!::mkdtemp(scratch_name)) {
            std::perror("mkdtemp");
            std::abort();
        }
        // Plain characters, alive until the very end of the process.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratch_name, ec);
        });
        return std::string(scratch_name);
    }();
    return dir;
}

std::string write_input(const std::string &name, const uint8_t *data, size_t size)
{
    const std::string path = scratch_dir() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    return path;
}

std::string read_all(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "kestor fuzz finding: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace kestor_fuzz
