/*
 * Tests the file operations on real files in a temporary directory of each test. Exists and
 * Name_Is_Taken answer different questions: the first wants a regular file that can be read,
 * reached through links if need be, the second anything but a directory under the name itself.
 * Copy, Size and Delete report a missing file by raising Name_Error.
 */
#include "support/text_files/file_system.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/base/failures.hpp"
#include "test_files.hpp"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Tessaro {
namespace {

namespace fs = std::filesystem;
using Testing::Read_File;
using Testing::Temporary_Directory;
using Testing::Write_File;

TEST(Exists, OnlyReadableRegularFilesExist) {
  Temporary_Directory directory;
  Write_File(directory / "empty.dat", "");
  Write_File(directory / "part.dat", "1\n");
  fs::create_directory(directory.Path() / "folder.dat");
  EXPECT_TRUE(File_System::Exists(directory / "empty.dat"));
  EXPECT_TRUE(File_System::Exists(directory / "part.dat"));
  EXPECT_EQ(Read_File(directory / "part.dat"), "1\n");  // unchanged
  EXPECT_FALSE(File_System::Exists(directory / "missing.dat"));
  EXPECT_FALSE(File_System::Exists(""));
  EXPECT_FALSE(File_System::Exists(directory / "folder.dat"));
  // The length of 10 keeps the NUL and the 'x' in the name; a C string would end after "part.dat".
  EXPECT_FALSE(File_System::Exists(std::string("part.dat\0x", 10)));
}

#if !defined(_WIN32)
TEST(Exists, SpecialFilesAndDanglingLinksDoNotExist) {
  Temporary_Directory directory;
  // Nobody writes to this pipe, so an ordinary blocking open for reading would wait forever.
  ASSERT_EQ(mkfifo((directory / "pipe.dat").c_str(), 0600), 0);
  fs::create_symlink(directory / "nowhere.dat", directory.Path() / "dangling.dat");
  Write_File(directory / "target.dat", "x\n");
  // A link is judged by its target: this one leads to a regular file and exists, the dangling one
  // does not.
  fs::create_symlink(directory / "target.dat", directory.Path() / "link.dat");
  EXPECT_FALSE(File_System::Exists(directory / "pipe.dat"));  // and does not block
  EXPECT_FALSE(File_System::Exists(directory / "dangling.dat"));
  EXPECT_FALSE(File_System::Exists("/dev/zero"));
  EXPECT_TRUE(File_System::Exists(directory / "link.dat"));
}

// It is there: leaving it out would pass a document without it for whole.
TEST(Exists, AnUnreadableFileIsAFailureNotAMissingFile) {
  // Permission bits do not stop root, so the expected failure would not come.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Temporary_Directory directory;
  Write_File(directory / "secret.dat", "x\n");
  fs::permissions(directory.Path() / "secret.dat", fs::perms::none);
  EXPECT_THROW(File_System::Exists(directory / "secret.dat"), Name_Error);
}

TEST(Name_Is_Taken, AnythingButADirectoryTakesTheName) {
  Temporary_Directory directory;
  Write_File(directory / "file.mpd", "");
  fs::create_directory(directory.Path() / "folder.mpd");
  fs::create_symlink(directory / "nowhere.mpd", directory.Path() / "dangling.mpd");
  ASSERT_EQ(mkfifo((directory / "pipe.mpd").c_str(), 0600), 0);
  EXPECT_TRUE(File_System::Name_Is_Taken(directory / "file.mpd"));
  // The link's target is missing, yet the link itself occupies the name; Exists gives the opposite
  // answer for such a link.
  EXPECT_TRUE(File_System::Name_Is_Taken(directory / "dangling.mpd"));
  EXPECT_TRUE(File_System::Name_Is_Taken(directory / "pipe.mpd"));
  EXPECT_FALSE(File_System::Name_Is_Taken(directory / "folder.mpd"));
  EXPECT_FALSE(File_System::Name_Is_Taken(directory / "new.mpd"));
}
#endif

TEST(Copy, CopiesEveryByteAcrossBlocks) {
  Temporary_Directory directory;
  std::string bytes;
  // As 7 and 256 share no factor, the bytes run through all 256 values, NUL, CR and LF among them,
  // so any treatment as text would show.
  for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i * 7 % 256);
  Write_File(directory / "source", bytes);
  File_System::Copy(directory / "source", directory / "target");
  EXPECT_EQ(Read_File(directory / "target"), bytes);
  Write_File(directory / "empty", "");
  // The target still holds the 10000 bytes from before, so copying an empty file must also cut it
  // to nothing.
  File_System::Copy(directory / "empty", directory / "target");
  EXPECT_EQ(Read_File(directory / "target"), "");
}

// The source has to be opened first: were the target created or emptied before that, a failed copy
// would destroy "keep" or leave an empty "new" behind.
TEST(Copy, AMissingSourceFailsBeforeTheTargetIsTouched) {
  Temporary_Directory directory;
  Write_File(directory / "target", "keep");
  EXPECT_THROW(File_System::Copy(directory / "missing", directory / "target"), Name_Error);
  EXPECT_EQ(Read_File(directory / "target"), "keep");
  EXPECT_THROW(File_System::Copy(directory / "missing", directory / "new"), Name_Error);
  EXPECT_FALSE(fs::exists(directory.Path() / "new"));
}

TEST(Size_And_Delete, MeasureAndRemove) {
  Temporary_Directory directory;
  Write_File(directory / "f", std::string(1234, 'z'));
  EXPECT_EQ(File_System::Size(directory / "f"), 1234);
  File_System::Delete(directory / "f");
  EXPECT_FALSE(fs::exists(directory.Path() / "f"));
  EXPECT_THROW(File_System::Size(directory / "f"), Name_Error);
  // Deleting twice is a failure, not a silent success.
  EXPECT_THROW(File_System::Delete(directory / "f"), Name_Error);
}

}  // namespace
}  // namespace Tessaro
