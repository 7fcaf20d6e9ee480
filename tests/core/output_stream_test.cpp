// The stream of the output files: the bytes a file stream writes, whatever the
// sizes of the pieces (around its buffer's size too), through a descriptor
// that needs no name.
#include <cerrno>
#include <cstdio>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "rel_output_stream.h"
#include "test_support.h"

namespace {

std::string text_of(int fd)
{
    std::string text;
    char buf[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    return text;
}

}  // namespace

TEST(OutputStream, WritesWhatAStringStreamHoldsForPiecesOfEverySize)
{
    kestor_test::ScratchDir dir;
    const std::string path = dir.file("out.txt");
    // Pieces below, at and above 8 KiB, numbers and single characters between them.
    const std::size_t sizes[] = {0, 1, 7, 8191, 8192, 8193, 100, 20000, 3, 65536, 8190};
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const int reader = ::dup(fd);
    std::ostringstream expected;
    {
        rel::relOutputStream out;
        out.attach(fd);
        ASSERT_TRUE(out.is_open());
        char c = 'a';
        for (std::size_t size : sizes) {
            const std::string piece(size, c);
            c = static_cast<char>(c == 'z' ? 'a' : c + 1);
            out << piece << 0.1 + static_cast<double>(size) << '\t' << static_cast<int>(size) << std::endl;
            expected << piece << 0.1 + static_cast<double>(size) << '\t' << static_cast<int>(size) << std::endl;
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            expected.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        }
        out.close();
        EXPECT_FALSE(out.fail());
        EXPECT_FALSE(out.is_open());
        EXPECT_EQ(out.error(), 0);
    }
    EXPECT_EQ(text_of(reader), expected.str());
    ::close(reader);
}

TEST(OutputStream, AFailedWriteIsKeptAndTold)
{
    // A descriptor open for reading only: every write fails with EBADF.
    kestor_test::ScratchDir dir;
    const std::string path = dir.file("in.txt");
    kestor_test::write_file(path, "old");
    rel::relOutputStream out;
    out.attach(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path);
    out << std::string(20000, 'x');
    EXPECT_TRUE(out.bad());
    out.close();
    EXPECT_TRUE(out.fail());
    EXPECT_EQ(out.error(), EBADF);
    // The file that took the discard name was the one written: it goes.
    EXPECT_FALSE(kestor_test::file_exists(path));
}

TEST(OutputStream, OnlyTheFileWrittenIsRemovedFromItsName)
{
    // The failed file was moved away and another took its name: that one stays.
    kestor_test::ScratchDir dir;
    const std::string path = dir.file("report.txt");
    kestor_test::write_file(path, "");
    rel::relOutputStream out;
    out.attach(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path);
    ASSERT_EQ(std::rename(path.c_str(), dir.file("moved.txt").c_str()), 0);
    kestor_test::write_file(path, "someone else's");
    out << std::string(20000, 'x');
    out.close();
    EXPECT_TRUE(out.fail());
    EXPECT_EQ(kestor_test::read_file(path), "someone else's");
    EXPECT_TRUE(kestor_test::file_exists(dir.file("moved.txt")));
}
