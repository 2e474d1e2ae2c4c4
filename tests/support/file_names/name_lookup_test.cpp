/*
 * Looks up names in small trees made in temporary directories and compares the answers with the
 * spellings on disk. Names for reading go through Name_Opened, which takes a first answer, checks
 * the disk and asks for a second one; other tests ask Find_Listed, Find_Directory or
 * Name_For_Creating directly. What the lookup has read of directories outlives a test, so each
 * test calls Forget before its first lookup. Tests that depend on letter case are skipped where
 * Case_Counts is false.
 */
#include "support/file_names/name_lookup.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/text_files/output_file.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Testing::Temporary_Directory;
using Testing::Write_File;
namespace fs = std::filesystem;

// Where letter case counts, the lookup folds it; elsewhere the file system
// does and names go out as written.
constexpr bool Case_Counts = Name_Lookup::Folds_Case;

// A tree of files (a name ending in '/' is a directory), a formed name
// looked up in it, and the name found on disk ("" for absent).
struct Lookup_Case {
  // Ends up in the test's name through the generator given at the instantiation, so it must be
  // unique there and hold only letters, digits and underscores.
  const char* Name;
  std::vector<std::string> Tree;
  std::string Formed;
  // Relative to the temporary directory, like Formed; the test puts the prefix before it unless it
  // is empty.
  std::string Found;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; without it a failure would dump the object's raw bytes.
void PrintTo(const Lookup_Case& c, std::ostream* out) { *out << c.Name; }

// An entry must not be empty, since back() needs a character. Each file holds its own entry as
// text.
void Make_Tree(const Temporary_Directory& directory, const std::vector<std::string>& tree) {
  for (const std::string& entry : tree) {
    const fs::path path = directory.Path() / entry;
    // "Models/Sub.dat" makes Models and "models/" makes that directory itself. A directory that is
    // already there is no error, so entries may share parents.
    fs::create_directories(entry.back() == '/' ? path : path.parent_path());
    if (entry.back() != '/') Write_File(path.string(), entry);
  }
}

// The name a reader opens for Name, by the lookup's protocol; "" for absent.
std::string Name_Opened(const std::string& name) {
  // Links are not followed, so a dangling link counts as there. With the error code, a name the
  // system refuses for its length counts as absent instead of throwing.
  const auto is_there = [](const std::string& native) {
    std::error_code error;
    return fs::exists(fs::symlink_status(native, error));
  };
  std::string native;
  // A refusal here is final: the second question is only for a name that was given out and then
  // not found.
  if (!Name_Lookup::Find_For_Reading(name, native)) return "";
  if (is_there(native)) return native;
  if (!Name_Lookup::Find_After_Missing(name, native)) return "";
  return is_there(native) ? native : "";
}

// The plain tests further down that use this name form a suite of their own, because the
// instantiated ones are registered as Trees/Reading_Lookup.
class Reading_Lookup : public ::testing::TestWithParam<Lookup_Case> {};

TEST_P(Reading_Lookup, FindsAsWrittenFirstThenFolded) {
  if (!Case_Counts) GTEST_SKIP() << "the file system folds letter case here";
  Name_Lookup::Forget();
  Temporary_Directory directory;
  Make_Tree(directory, GetParam().Tree);
  const std::string prefix = directory.Path().string() + "/";
  // Absence must stay the bare "" that Name_Opened returns; with the prefix added it would name
  // the directory.
  const std::string expected = GetParam().Found.empty() ? "" : prefix + GetParam().Found;
  EXPECT_EQ(Name_Opened(prefix + GetParam().Formed), expected);
  // The same answer a second time, now from the directories read once.
  EXPECT_EQ(Name_Opened(prefix + GetParam().Formed), expected);
}

// In byte order capitals come before small letters, so of "SUB.dat", "Sub.dat" and "sUb.dat" the
// first is taken. A directory present as written is not left for a folded one: with an empty
// models/ beside Models/sub.dat, "models/sub.dat" is absent. For a name with a backslash the cases
// fix this order: the literal as written, the translation to '/' as written, the folded literal,
// the folded translation.
INSTANTIATE_TEST_SUITE_P(
    Trees, Reading_Lookup,
    ::testing::Values(
        Lookup_Case{"as_written", {"sub.dat", "Sub.dat"}, "sub.dat", "sub.dat"},
        Lookup_Case{"capitalised_on_disk", {"Sub.dat"}, "sub.dat", "Sub.dat"},
        Lookup_Case{"first_in_byte_order", {"sUb.dat", "Sub.dat", "SUB.dat"}, "sub.dat", "SUB.dat"},
        Lookup_Case{"nothing_matches", {"sub.ldr", "subs.dat"}, "sub.dat", ""},
        Lookup_Case{"latin1_and_utf8_capitals",
                    {"\xC3\x84rger.dat"},
                    "\xC3\xA4rger.dat",
                    "\xC3\x84rger.dat"},
        Lookup_Case{"raw_latin1_capitals", {"\xC9t\xC9.dat"}, "\xE9t\xE9.dat", "\xC9t\xC9.dat"},
        Lookup_Case{"folded_directory", {"Models/Sub.dat"}, "models/sub.dat", "Models/Sub.dat"},
        Lookup_Case{
            "directory_as_written_is_kept", {"models/", "Models/sub.dat"}, "models/sub.dat", ""},
        Lookup_Case{"through_dot_components",
                    {"Models/Sub.dat"},
                    "./models/../models/sub.dat",
                    "./Models/../Models/Sub.dat"},
        Lookup_Case{"a_file_on_the_way", {"Models"}, "models/sub.dat", ""},
        Lookup_Case{"literal_backslash_wins",
                    {"models\\sub.dat", "models/sub.dat"},
                    "models\\sub.dat",
                    "models\\sub.dat"},
        Lookup_Case{"translation_as_written_wins_over_folded_literal",
                    {"Models\\Sub.dat", "models/sub.dat"},
                    "models\\sub.dat",
                    "models/sub.dat"},
        Lookup_Case{"folded_literal_wins_over_folded_translation",
                    {"Models\\Sub.dat", "Models/Sub.dat"},
                    "models\\sub.dat",
                    "Models\\Sub.dat"},
        Lookup_Case{"backslash_into_folded_directories",
                    {"Parts/S/Stud.dat"},
                    "parts\\s\\stud.dat",
                    "Parts/S/Stud.dat"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Reading_Lookup, NamesWithoutAFileAreAbsent) {
  Name_Lookup::Forget();
  std::string native;
  EXPECT_FALSE(Name_Lookup::Find_For_Reading("", native));
  // The length of 7 keeps the NUL and the 'b' in the name; built from the literal alone, the
  // string would end at "a.dat".
  EXPECT_FALSE(Name_Lookup::Find_For_Reading(std::string("a.dat\0b", 7), native));
}

TEST(Reading_Lookup, DeepAndOverlongNamesAreAbsent) {
  if (!Case_Counts) GTEST_SKIP() << "the file system folds letter case here";
  Name_Lookup::Forget();
  Temporary_Directory directory;
  Write_File(directory / "X.dat", "");
  std::string deep = directory.Path().string() + "/";
  // None of these 1000 levels exists, so the lookup has to give up on a path of more than 2000
  // bytes.
  for (int i = 0; i < 1000; ++i) deep += "a/";
  EXPECT_EQ(Name_Opened(deep + "x.dat"), "");
  EXPECT_EQ(Name_Opened(directory.Path().string() + "/" + std::string(5000, 'x') + ".dat"), "");
  // The two failed lookups must not spoil the directory: its one file is still found by folding.
  EXPECT_EQ(Name_Opened(directory / "x.dat"), directory / "X.dat");
}

// No calls are counted. The change shows in the first answer: before the read a missing name is
// given out for trying, afterwards another missing name, never asked for before, is refused at
// once.
TEST(Reading_Lookup, AMissingNameCostsNoSystemCallOnceItsDirectoryWasRead) {
  if (!Case_Counts) GTEST_SKIP() << "the file system folds letter case here";
  Name_Lookup::Forget();
  Temporary_Directory directory;
  Write_File(directory / "Sub.dat", "");
  const std::string prefix = directory.Path().string() + "/";
  std::string native;
  // Not read yet: the name goes out as written, for the open to tell.
  ASSERT_TRUE(Name_Lookup::Find_For_Reading(prefix + "a.dat", native));
  EXPECT_EQ(native, prefix + "a.dat");
  // This question makes the lookup read the directory, which holds only Sub.dat, so there is no
  // other spelling to offer.
  EXPECT_FALSE(Name_Lookup::Find_After_Missing(prefix + "a.dat", native));
  // Read now: answered from what was read.
  EXPECT_FALSE(Name_Lookup::Find_For_Reading(prefix + "b.dat", native));
  // The folded spelling now comes with the first answer, without a failed open in between.
  ASSERT_TRUE(Name_Lookup::Find_For_Reading(prefix + "sub.dat", native));
  EXPECT_EQ(native, prefix + "Sub.dat");
  // A spelling as written that is there is no other spelling.
  EXPECT_FALSE(Name_Lookup::Find_After_Missing(prefix + "Sub.dat", native));
}

// A directory read apart answers from its listing once handed over: a file
// added after the read is not seen, so no name was looked at on disk.
TEST(Listed_Lookup, ADirectoryReadApartAnswersFromItsListing) {
  if (!Case_Counts) GTEST_SKIP() << "the file system folds letter case here";
  Name_Lookup::Forget();
  Temporary_Directory directory;
  Write_File(directory / "3001.dat", "");
  Write_File(directory / "Sub.DAT", "");
  const std::string prefix = directory.Path().string() + "/";
  Name_Lookup::Listing_Read_Apart listing = Name_Lookup::Read_Listing_Apart(prefix);
  // Must stay between the read and the handing over: the listing then lacks a file that the disk
  // has, and the refusal of later.dat below shows which of the two was asked.
  Write_File(directory / "later.dat", "");
  Name_Lookup::Adopt_Listing(prefix, std::move(listing));
  std::string native;
  ASSERT_TRUE(Name_Lookup::Find_Listed(prefix + "3001.dat", native));
  EXPECT_EQ(native, prefix + "3001.dat");
  ASSERT_TRUE(Name_Lookup::Find_Listed(prefix + "sub.dat", native));
  EXPECT_EQ(native, prefix + "Sub.DAT");
  EXPECT_FALSE(Name_Lookup::Find_Listed(prefix + "later.dat", native));
  EXPECT_FALSE(Name_Lookup::Find_Listed(prefix + "gone.dat", native));
  std::string folder;
  // The directory is named without a final slash and comes back with one, ready to have a file
  // name appended.
  ASSERT_TRUE(Name_Lookup::Find_Directory(directory.Path().string(), folder));
  EXPECT_EQ(folder, prefix);
  // A regular file is listed under this name, but it is no directory.
  EXPECT_FALSE(Name_Lookup::Find_Directory(prefix + "3001.dat", folder));
  // Drops the adopted listing, which no longer matches the disk.
  Name_Lookup::Forget();
}

// A listing of many names, as a library's folders hold, answers each of
// them and none that it does not hold, however many it had to make room for.
TEST(Listed_Lookup, ALargeListingHoldsEveryNameAndNoOther) {
  if (!Case_Counts) GTEST_SKIP() << "the file system folds letter case here";
  Name_Lookup::Forget();
  Temporary_Directory directory;
  constexpr int Count = 700;
  // All files are written before the first lookup, since a listing once read need not show what is
  // added later.
  for (int i = 0; i < Count; ++i) Write_File(directory / ("p" + std::to_string(i) + ".dat"), "");
  const std::string prefix = directory.Path().string() + "/";
  std::string native;
  for (int i = 0; i < Count; ++i) {
    const std::string name = "p" + std::to_string(i) + ".dat";
    ASSERT_TRUE(Name_Lookup::Find_Listed(prefix + name, native)) << name;
    EXPECT_EQ(native, prefix + name);
    // Near misses for each name: for i = 5, p5.dat is found while q5.dat and p705.dat are not.
    // Adding Count leads past the last file, p699.dat.
    EXPECT_FALSE(Name_Lookup::Find_Listed(prefix + "q" + std::to_string(i) + ".dat", native));
    EXPECT_FALSE(
        Name_Lookup::Find_Listed(prefix + "p" + std::to_string(i + Count) + ".dat", native));
  }
  Name_Lookup::Forget();
}

TEST(Reading_Lookup, AFileTheProgramCreatesIsSeenInADirectoryReadBefore) {
  if (!Case_Counts) GTEST_SKIP() << "the file system folds letter case here";
  Name_Lookup::Forget();
  Temporary_Directory directory;
  Write_File(directory / "car.dat", "");
  Testing::Current_Directory here(directory.Path());
  std::string native;
  // Has the current directory read while car.mpd is missing. Unless this and the next answer are
  // negative, finding the file later would prove nothing.
  ASSERT_FALSE(Name_Lookup::Find_After_Missing("car.mpd", native));
  ASSERT_FALSE(Name_Lookup::Find_For_Reading("car.mpd", native));
  // Created under another spelling of the same directory.
  Text_Files::Output_File document;
  // The file is created by its full path but looked up by its bare name, so the lookup must know
  // both for the same directory and drop its old answer.
  document.Create(directory / "car.mpd");
  document.Close();
  EXPECT_TRUE(Name_Lookup::Find_For_Reading("car.mpd", native));
  EXPECT_EQ(native, "car.mpd");
  Name_Lookup::Forget();
}

// The document's directories are found as for reading; its own name stays.
struct Creating_Case {
  const char* Name;
  std::vector<std::string> Tree;
  std::string Formed;
  // Relative to the temporary directory; unlike Found above it is never empty, since a name for
  // creating is expected in each case.
  std::string Created;
};

void PrintTo(const Creating_Case& c, std::ostream* out) { *out << c.Name; }

class Creating_Lookup : public ::testing::TestWithParam<Creating_Case> {};

// Only the name is formed and nothing is created, so a missing directory still gives an answer.
TEST_P(Creating_Lookup, FoldsTheDirectoriesOnly) {
  if (!Case_Counts) GTEST_SKIP() << "the file system folds letter case here";
  Name_Lookup::Forget();
  Temporary_Directory directory;
  Make_Tree(directory, GetParam().Tree);
  const std::string prefix = directory.Path().string() + "/";
  EXPECT_EQ(Name_Lookup::Name_For_Creating(prefix + GetParam().Formed),
            prefix + GetParam().Created);
}

// An existing Models/Car.mpd does not change the result "Models/car.mpd": the directory takes the
// spelling on disk, the last part stays as formed. A backslash becomes a separator only if it
// leads into a directory; where there is none, or Models is a file, "models\car.mpd" stays whole.
INSTANTIATE_TEST_SUITE_P(
    Trees, Creating_Lookup,
    ::testing::Values(
        Creating_Case{"folded_directory", {"Models/Car.mpd"}, "models/car.mpd", "Models/car.mpd"},
        Creating_Case{
            "directory_as_written", {"models/", "Models/"}, "models/car.mpd", "models/car.mpd"},
        Creating_Case{"no_directory", {}, "models/car.mpd", "models/car.mpd"},
        Creating_Case{
            "backslash_into_folded_directory", {"Models/"}, "models\\car.mpd", "Models/car.mpd"},
        Creating_Case{
            "backslash_literal_without_directory", {}, "models\\car.mpd", "models\\car.mpd"},
        Creating_Case{"backslash_onto_a_file", {"Models"}, "models\\car.mpd", "models\\car.mpd"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace Tessaro
