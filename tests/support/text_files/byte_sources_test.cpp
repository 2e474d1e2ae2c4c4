#include "support/text_files/byte_sources.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/base/failures.hpp"
#include "support/file_names/readable_files.hpp"
#include "test_files.hpp"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Tessaro {
namespace {

using Testing::Current_Directory;
using Testing::Temporary_Directory;
using Testing::Write_File;

// Everything Source gives through reads of at most Piece bytes.
std::string Read_All(Text_Files::Byte_Source& source, std::size_t piece) {
  std::string bytes;
  char data[64];
  for (;;) {
    const std::size_t got = source.Read(data, std::min(piece, sizeof data), "f.dat");
    if (got == 0) return bytes;
    bytes.append(data, got);
  }
}

class Byte_Sources : public ::testing::Test {
protected:
  Byte_Sources() : Inside(Directory.Path()) {
    Write_File("f.dat", "0123456789abcdef");
    Opened = Readable_Files::Open_Looked_Up("f.dat");
  }
  ~Byte_Sources() override {
    if (Opened.Is_Open()) Readable_Files::Close(Opened.Descriptor);
  }

  Temporary_Directory Directory;
  Current_Directory Inside;
  Readable_Files::Opening Opened;
};

// A descriptor is read to the length it was opened with, or to its end
// when no length is known, whatever the pieces asked for; and from its
// start again once rewound.
TEST_F(Byte_Sources, ADescriptorGivesItsLengthOrAllItHas) {
  ASSERT_TRUE(Opened.Is_Open());
  Text_Files::Byte_Source source;
  source.Open_Descriptor(Opened.Descriptor, false, true, 10);
  EXPECT_EQ(Read_All(source, 3), "0123456789");
  EXPECT_EQ(source.Left(), 0u);
  source.Rewind("f.dat");
  EXPECT_EQ(source.Left(), 10u);
  EXPECT_EQ(Read_All(source, 64), "0123456789");
  source.Open_Descriptor(Opened.Descriptor, false, false, 0);
  source.Rewind("f.dat");
  EXPECT_EQ(Read_All(source, 5), "0123456789abcdef");
  // Not its own: the descriptor stays open for the one that holds it.
  source.Close();
  EXPECT_FALSE(source.Is_Open());
  char byte = 0;
  EXPECT_EQ(Text_Files::Read_Descriptor(Opened.Descriptor, &byte, 1), 0);
}

#if !defined(_WIN32)

// A range is read at its offset, up to its length, and leaves the
// descriptor's own position where it was; rewound, it starts at its
// offset again.
TEST_F(Byte_Sources, ARangeReadsAtItsOffsetAndLeavesThePositionAlone) {
  ASSERT_TRUE(Opened.Is_Open());
  Text_Files::Byte_Source range;
  range.Open_Range(Opened.Descriptor, 4, 7);
  EXPECT_EQ(Read_All(range, 2), "456789a");
  range.Rewind("f.dat");
  EXPECT_EQ(Read_All(range, 64), "456789a");
  char bytes[3] = {};
  EXPECT_EQ(range.Read_At(13, bytes, sizeof bytes, "f.dat"), 3u);
  EXPECT_EQ(std::string(bytes, 3), "def");
  EXPECT_EQ(range.Read_At(15, bytes, sizeof bytes, "f.dat"), 1u);
  char first = 0;
  EXPECT_EQ(Text_Files::Read_Descriptor(Opened.Descriptor, &first, 1), 1);
  EXPECT_EQ(first, '0');
}

// A read that the system refuses raises its reason under the file's name.
TEST_F(Byte_Sources, AFailedReadIsADeviceError) {
  const int written = open("w.dat", O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(written, 0);
  Text_Files::Byte_Source source;
  source.Open_Descriptor(written, true, false, 0);
  char byte = 0;
  EXPECT_THROW(source.Read(&byte, 1, "w.dat"), Device_Error);
  EXPECT_THROW(source.Read_At(0, &byte, 1, "w.dat"), Device_Error);
}

#endif

// Held bytes are the reader's: the source gives none, and a rewind needs no
// descriptor.
TEST(Byte_Source, HeldBytesGiveNothingMore) {
  Text_Files::Byte_Source source;
  source.Open_Held();
  EXPECT_TRUE(source.Is_Open());
  EXPECT_TRUE(source.Is_Held());
  source.Rewind("held.dat");
  char byte = 0;
  EXPECT_EQ(source.Read(&byte, 1, "held.dat"), 0u);
  source.Close();
  EXPECT_FALSE(source.Is_Open());
}

}  // namespace
}  // namespace Tessaro
