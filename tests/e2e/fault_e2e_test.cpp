// Whole runs where the system fails the program: outputs that cannot be
// written or created, names that are no files, streams that are closed.
// Each run ends with a complete document and status 0, or with the failure
// reported and status 1, and touches no file it was not asked to write.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "run_tessaro.hpp"
#include "test_files.hpp"

namespace Tessaro::Testing {
namespace {

namespace fs = std::filesystem;

const std::string Reference_Prefix = "1 16 0 0 0 1 0 0 0 1 0 0 0 1 ";
const std::string Undocumented = "Tessaro: An undocumented exception was raised. Aborting ...\r\n";

std::string Announcement(const std::string& model = "car") {
  return Crlf("Collecting \"" + model + ".dat\" and it's  submodels into \"" + model +
              ".mpd\"...\n");
}

std::string Existing_File_Line(const std::string& mpd = "car.mpd") {
  return Crlf("There is allready a file named \"" + mpd +
              "\". The data are written to standard output instead. Please use the -overwrite "
              "argument if you want to overwrite the existing file.\n");
}

std::string Progress(const std::vector<std::string>& files,
                     const std::string& after_announcement = "") {
  std::string text = Announcement() + after_announcement + Crlf("Scanning LDraw files...\n");
  for (const auto& file : files) text += Crlf("Scanning \"" + file + "\"... Done.\n");
  text += Crlf("Collecting the LDraw files...\n");
  for (const auto& file : files) text += Crlf("Adding \"" + file + " to the MPD file.\n");
  return text + Crlf("Done.\n");
}

std::string Report(const std::string& full_name, const std::string& message) {
  return "\r\nraised " + full_name + " : " + message + "\r\n";
}

bool Is_Root() { return geteuid() == 0; }

// A small file system of its own, mounted for the test's life (root only).
class Tmpfs_Mount {
public:
  Tmpfs_Mount(const fs::path& where, const std::string& options) : Where_(where) {
    fs::create_directories(where);
    const std::string command =
        "mount -t tmpfs -o " + options + " tmpfs '" + where.string() + "' 2>/dev/null";
    Mounted_ = std::system(command.c_str()) == 0;
  }
  ~Tmpfs_Mount() {
    if (Mounted_) (void)std::system(("umount '" + Where_.string() + "'").c_str());
  }
  Tmpfs_Mount(const Tmpfs_Mount&) = delete;
  Tmpfs_Mount& operator=(const Tmpfs_Mount&) = delete;

  bool Mounted() const { return Mounted_; }
  bool Remount(const std::string& options) {
    const std::string command = "mount -o remount," + options + " '" + Where_.string() + "'";
    return std::system(command.c_str()) == 0;
  }

private:
  fs::path Where_;
  bool Mounted_ = false;
};

class Fault : public ::testing::Test {
protected:
  void File(const std::string& name, const std::string& bytes) {
    Write_File(Directory / name, bytes);
  }
  Run_Result Run(const std::vector<std::string>& words, const std::string& tail = "") {
    return Run_Tessaro(Directory.Path().string(), words, tail);
  }
  std::string Read(const std::string& name) { return Read_File(Directory / name); }

  Temporary_Directory Directory;
};

// ---------------------------------------------------------------------------
// The document cannot be written.

TEST_F(Fault, StandardOutputOnAFullDeviceEndsWithTheFailure) {
  File("car.dat", "0 car\n");
  File("car.mpd", "old\n");
  const Run_Result result = Run({"-model", "car"}, ">/dev/full");
  EXPECT_EQ(result.Exit_Status, 1);
  std::string expected = Progress({"car.dat"}, Existing_File_Line());
  expected.resize(expected.size() - Crlf("Done.\n").size());
  EXPECT_EQ(result.Standard_Error, expected + Undocumented);
  EXPECT_EQ(Read("car.mpd"), "old\n");
}

struct Full_Case {
  const char* Name;
  std::size_t Model_Lines;  // each "0 x", so the document outgrows the file system
};
void PrintTo(const Full_Case& c, std::ostream* out) { *out << c.Name; }

class Full_File_System : public Fault, public ::testing::WithParamInterface<Full_Case> {};

// Large documents fail while they are written, small ones when they are
// closed: both report, keep what was written, and never say "Done.".
TEST_P(Full_File_System, TheDocumentFileReportsTheFailureAndKeepsWhatWasWritten) {
  if (!Is_Root()) GTEST_SKIP() << "mounting a small file system needs root";
  const fs::path full = Directory.Path() / "full";
  Tmpfs_Mount mount(full, "size=64k");
  if (!mount.Mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";
  std::string model;
  for (std::size_t i = 0; i < GetParam().Model_Lines; ++i) model += "0 x\n";
  File("model.dat", model);
  fs::create_symlink("../model.dat", full / "car.dat");

  const Run_Result result = Run_Tessaro(full.string(), {"-model", "car"});
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_EQ(result.Standard_Output,
            Expected_Report(result.Standard_Output, "TESSARO.IO.DEVICE_ERROR", "car.mpd",
                            "No space left on device"));
  std::string expected = Progress({"car.dat"});
  expected.resize(expected.size() - Crlf("Done.\n").size());
  EXPECT_EQ(result.Standard_Error, expected + Undocumented);
  const std::string document = Read_File((full / "car.mpd").string());
  const std::string complete = Crlf("0 FILE car.dat\n" + model);
  EXPECT_GT(document.size(), 0u);
  EXPECT_LT(document.size(), complete.size());
  EXPECT_EQ(document, complete.substr(0, document.size()));
  EXPECT_EQ(Read("model.dat"), model);
}

INSTANTIATE_TEST_SUITE_P(Document, Full_File_System,
                         ::testing::Values(Full_Case{"fails_while_writing", 250000},
                                           Full_Case{"fails_when_closed", 25000}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// The document file cannot be created: the run ends before scanning.

TEST_F(Fault, ADocumentInAMissingDirectoryEndsBeforeScanning) {
  File("car.dat", "0 car\n");
  const auto before = Snapshot(Directory.Path());
  const Run_Result result = Run({"-model", "nodir/car"});
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_EQ(result.Standard_Error, Announcement("nodir/car") + Undocumented);
  EXPECT_EQ(result.Standard_Output,
            Report("TESSARO.IO.NAME_ERROR", "nodir/car.mpd: No such file or directory"));
  EXPECT_EQ(Snapshot(Directory.Path()), before);
}

TEST_F(Fault, ADocumentInADirectoryWithoutWriteAccessEndsBeforeScanning) {
  // Root writes anywhere: a read-only file system stands in for the
  // missing right, and its reason is named instead.
  const fs::path locked = Directory.Path() / "locked";
  fs::create_directory(locked);
  std::string reason = "Permission denied";
  std::unique_ptr<Tmpfs_Mount> mount;
  if (Is_Root()) {
    mount = std::make_unique<Tmpfs_Mount>(locked, "size=64k");
    if (!mount->Mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";
    Write_File((locked / "car.dat").string(), "0 car\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 car.dat\n");
    if (!mount->Remount("ro")) GTEST_SKIP() << "tmpfs cannot be made read-only here";
    reason = "Read-only file system";
  } else {
    Write_File((locked / "car.dat").string(), "0 car\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 car.dat\n");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  }
  const auto before = Snapshot(locked);
  const Run_Result result = Run_Tessaro(locked.string(), {"-model", "car"});
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_EQ(result.Standard_Error, Announcement() + Undocumented);
  EXPECT_EQ(result.Standard_Output,
            Expected_Report(result.Standard_Output, "TESSARO.IO.NAME_ERROR", "car.mpd", reason));
  EXPECT_EQ(Snapshot(locked), before);
  // Writable again, so the temporary directory can go.
  if (!Is_Root()) fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add);
}

// ---------------------------------------------------------------------------
// Names that stand for no readable regular file are passed over as missing.

struct Not_A_File_Case {
  const char* Name;
  std::string Reference;  // the name as the model's reference line writes it
  std::function<void(const fs::path&)> Make;
  bool Needs_Non_Root;
  std::string Model_Reason;  // the failure's reason when the model is such a name
};
void PrintTo(const Not_A_File_Case& c, std::ostream* out) { *out << c.Name; }

class Not_A_File : public Fault, public ::testing::WithParamInterface<Not_A_File_Case> {};

TEST_P(Not_A_File, AReferenceIsPassedOverAsMissing) {
  if (GetParam().Needs_Non_Root && Is_Root()) GTEST_SKIP() << "root reads every file";
  GetParam().Make(Directory.Path());
  const std::string model = "0 car\n" + Reference_Prefix + GetParam().Reference + "\n";
  File("car.dat", model);
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress({"car.dat"}));
  EXPECT_EQ(result.Standard_Output, "");
  EXPECT_EQ(Read("car.mpd"), Crlf("0 FILE car.dat\n" + model));
}

// The model's own file of that kind ends the run, naming it with the reason.
TEST_P(Not_A_File, AModelIsAFailureWithItsReason) {
  if (GetParam().Needs_Non_Root && Is_Root()) GTEST_SKIP() << "root reads every file";
  if (GetParam().Reference.front() == '/')
    GTEST_SKIP() << "the model's name is always in the directory";
  GetParam().Make(Directory.Path());
  const std::string model = GetParam().Reference.substr(0, GetParam().Reference.size() - 4);
  const Run_Result result = Run({"-model", model});
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_EQ(result.Standard_Error,
            Announcement(model) + Crlf("Scanning LDraw files...\n") + Undocumented);
  EXPECT_EQ(result.Standard_Output, Expected_Report(result.Standard_Output, "TESSARO.IO.NAME_ERROR",
                                                    model + ".dat", GetParam().Model_Reason));
}

INSTANTIATE_TEST_SUITE_P(
    Names, Not_A_File,
    ::testing::Values(
        Not_A_File_Case{"directory", "sub.dat",
                        [](const fs::path& d) { fs::create_directory(d / "sub.dat"); }, false,
                        "Is a directory"},
        Not_A_File_Case{
            "fifo", "pipe.dat",
            [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "pipe.dat").c_str(), 0644), 0); }, false,
            "Not a regular file"},
        Not_A_File_Case{"dev_zero", "/dev/zero", [](const fs::path&) {}, false, ""},
        Not_A_File_Case{"link_to_dev_zero", "zero.dat",
                        [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "zero.dat"); },
                        false, "Not a regular file"},
        Not_A_File_Case{
            "dangling_link", "gone.dat",
            [](const fs::path& d) { fs::create_symlink("nowhere.dat", d / "gone.dat"); }, false,
            "No such file or directory"},
        Not_A_File_Case{"unreadable", "secret.dat",
                        [](const fs::path& d) {
                          Write_File((d / "secret.dat").string(), "0 secret\n");
                          fs::permissions(d / "secret.dat", fs::perms::none);
                        },
                        true, "Permission denied"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// The document among its own inputs.

TEST_F(Fault, AModelReferringToItsOwnDocumentGetsItsEmptySection) {
  // Created anew, the document is empty when it is scanned; what stood
  // there before the run is gone by then.
  const std::string model = "0 car\n" + Reference_Prefix + "car.mpd\n";
  File("car.dat", model);
  File("car.mpd", "0 old document\n" + Reference_Prefix + "old.dat\n");
  File("old.dat", "0 old\n");
  const Run_Result result = Run({"-model", "car", "-overwrite"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress({"car.dat", "car.mpd"}));
  EXPECT_EQ(Read("car.mpd"), Crlf("0 FILE car.dat\n" + model + "0 FILE car.mpd\n"));
}

struct Onto_Input_Case {
  const char* Name;
  std::string Target;  // the input that standard output is appended to
  std::string Scanned_Before;
};
void PrintTo(const Onto_Input_Case& c, std::ostream* out) { *out << c.Name; }

class Output_Onto_Input : public Fault, public ::testing::WithParamInterface<Onto_Input_Case> {};

// The document would read itself in place of the input: the run stops
// before it writes any of it, and only the report reaches that file.
TEST_P(Output_Onto_Input, TheRunStopsBeforeWritingAndNamesTheFile) {
  if (Target_Is_Windows()) {
    GTEST_SKIP() << "wine hands an inherited standard output over without a file identity, so "
                    "the program cannot tell it from its inputs there";
  }
  const std::string model = "0 car\n" + Reference_Prefix + "wheel.dat\n";
  File("car.dat", model);
  File("wheel.dat", "0 wheel\n");
  File("car.mpd", "old\n");
  const std::string target = GetParam().Target;
  const std::string before = Read(target);
  const Run_Result result = Run({"-model", "car"}, ">> " + target);
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_EQ(
      result.Standard_Error,
      Announcement() + Existing_File_Line() + Crlf("Scanning LDraw files...\n") +
          GetParam().Scanned_Before + "Scanning \"" + target +
          "\"... Tessaro.Scan_File: An unexpected exception occured while processing the file " +
          target + ". Aborting...\r\n" + Undocumented);
  EXPECT_EQ(Read(target),
            before + Report("TESSARO.IO.NAME_ERROR", target + ": Is also the standard output"));
  EXPECT_EQ(Read("car.mpd"), "old\n");
  if (target != "car.dat") {
    EXPECT_EQ(Read("car.dat"), model);
  } else {
    EXPECT_EQ(Read("wheel.dat"), "0 wheel\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Appended, Output_Onto_Input,
                         ::testing::Values(Onto_Input_Case{"model", "car.dat", ""},
                                           Onto_Input_Case{
                                               "sub_file", "wheel.dat",
                                               Crlf("Scanning \"car.dat\"... Done.\n")}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// Closed standard streams. A closed stream is never reused for a file the
// program opens; writing to it is a failure like any other.

TEST_F(Fault, ClosedStandardOutputDoesNotMatterToADocumentFile) {
  const std::string model = "0 car\n";
  File("car.dat", model);
  const Run_Result result = Run({"-model", "car"}, ">&-");
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress({"car.dat"}));
  EXPECT_EQ(Read("car.mpd"), Crlf("0 FILE car.dat\n" + model));
}

TEST_F(Fault, ADocumentForAClosedStandardOutputIsAFailure) {
  File("car.dat", "0 car\n");
  File("car.mpd", "old\n");
  const Run_Result result = Run({"-model", "car"}, ">&-");
  EXPECT_EQ(result.Exit_Status, 1);
  std::string expected = Progress({"car.dat"}, Existing_File_Line());
  expected.resize(expected.size() - Crlf("Done.\n").size());
  EXPECT_EQ(result.Standard_Error, expected + Undocumented);
  EXPECT_EQ(Read("car.mpd"), "old\n");
}

TEST_F(Fault, HelpThatCannotBeShownIsAFailure) {
  for (const std::string tail : {">&-", ">/dev/full"}) {
    const Run_Result result = Run({"-help"}, tail);
    EXPECT_EQ(result.Exit_Status, 1) << tail;
    EXPECT_EQ(result.Standard_Error, Undocumented) << tail;
  }
}

TEST_F(Fault, ClosedStandardErrorEndsTheRunAtItsFirstMessage) {
  File("car.dat", "0 car\n");
  const auto before = Snapshot(Directory.Path());
  const Run_Result result = Run({"-model", "car"}, "2>&-");
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_EQ(result.Standard_Output,
            Report("TESSARO.IO.DEVICE_ERROR", "standard error: Bad file descriptor"));
  EXPECT_EQ(Snapshot(Directory.Path()), before);
}

TEST_F(Fault, HelpNeedsNoStandardError) {
  const Run_Result result = Run({"-help"}, "2>&-");
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Output, Help_Text());
}

TEST_F(Fault, BothStandardStreamsClosedTouchNothing) {
  if (Target_Is_Windows()) {
    GTEST_SKIP() << "a Windows program under wine is given standard handles of its own when the "
                    "shell closes its descriptors";
  }
  File("car.dat", "0 car\n");
  const auto before = Snapshot(Directory.Path());
  const Run_Result result = Run({"-model", "car"}, ">&- 2>&-");
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_EQ(Snapshot(Directory.Path()), before);
}

TEST_F(Fault, ClosedStandardInputDoesNotMatter) {
  const std::string model = "0 car\n" + Reference_Prefix + "wheel.dat\n";
  File("car.dat", model);
  File("wheel.dat", "0 wheel\n");
  const Run_Result result = Run({"-model", "car"}, "<&-");
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress({"car.dat", "wheel.dat"}));
  EXPECT_EQ(Read("car.mpd"), Crlf("0 FILE car.dat\n" + model + "0 FILE wheel.dat\n0 wheel\n"));
}

}  // namespace
}  // namespace Tessaro::Testing
