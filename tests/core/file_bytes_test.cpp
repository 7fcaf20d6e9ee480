// A file name's bytes: the locale form, or UTF-8 when the locale cannot hold the name.
#include <gtest/gtest.h>

#include "rel_file_bytes.h"

TEST(FileBytes, LocaleFormUnlessItIsLost)
{
    EXPECT_EQ(rel::file_bytes("model.xml", "model.xml"), "model.xml");
    EXPECT_EQ(rel::file_bytes("mod\xE8le.xml", "mod\xC3\xA8le.xml"), "mod\xE8le.xml");  // a Latin-1 locale
    EXPECT_EQ(rel::file_bytes("", "\xD0\xBC.xml"), "\xD0\xBC.xml");  // a name the locale cannot represent
    EXPECT_EQ(rel::file_bytes("", ""), "");
}
