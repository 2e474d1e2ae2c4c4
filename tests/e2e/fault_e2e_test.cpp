// Whole runs where the system fails the program: outputs that cannot be
// written or created, names that are no files, streams that are closed.
// Each run ends with a complete document and status 0, or with the failure
// reported and status 1, and touches no file it was not asked to write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "run_tessaro.hpp"
#include "sanitizers.hpp"
#include "test_files.hpp"

namespace Tessaro::Testing {
namespace {

namespace fs = std::filesystem;

// The first line of a run of -model car.
const std::string Car_Announcement = Announcement("car.dat", "car.mpd");

bool Is_Root() { return geteuid() == 0; }

// A shell head (for Run_Tessaro and Held_Run) that starts the program where
// Linux makes no file without a name: in a mount namespace of its own
// without /proc, through which such a file gets its name. The document is
// then staged under a temporary name, as on file systems without them.
const std::string No_Unnamed_Files =
    "exec unshare -m sh -c 'umount -l /proc && exec \"$@\"' sh \"$@\"";
const char* const Unnamed_Files_Skip =
    "a mount namespace without /proc needs root, unshare and a Linux program, and no sanitizer, "
    "which needs /proc to know the stacks it checks";

bool Can_Hide_Unnamed_Files() {
  return Is_Root() && !Target_Is_Windows() && !Is_Sanitized() &&
         std::system("command -v unshare >/dev/null 2>&1") == 0;
}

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

class Fault : public Run_In_Directory {
protected:
  // -model car over an old document, so that the document goes to standard
  // output, which Shell_Tail makes unwritable: the run fails once the
  // document is written, and the old one stays.
  void Expect_The_Document_To_Fail_On_Standard_Output(const std::string& shell_tail) {
    File("car.dat", "0 car\n");
    File("car.mpd", "old\n");
    const Run_Result result = Run({"-model", "car"}, shell_tail);
    EXPECT_EQ(result.Exit_Status, 1);
    EXPECT_EQ(result.Standard_Error, Car_Announcement + Existing_File_Line() +
                                         Scanning({"car.dat"}) + Collecting({"car.dat"}) +
                                         Undocumented);
    EXPECT_EQ(Read("car.mpd"), "old\n");
  }
};

// ---------------------------------------------------------------------------
// The document cannot be written.

TEST_F(Fault, StandardOutputOnAFullDeviceEndsWithTheFailure) {
  Expect_The_Document_To_Fail_On_Standard_Output(">/dev/full");
}

struct Full_Case {
  const char* Name;
  std::size_t Model_Lines;  // each "0 x", so the document outgrows the file system
  bool Old_Document;
};
void PrintTo(const Full_Case& c, std::ostream* out) { *out << c.Name; }

class Full_File_System : public Fault, public ::testing::WithParamInterface<Full_Case> {};

// Large documents fail while they are written, small ones when they are
// closed: both report, never say "Done.", and leave the old document, or
// none, and nothing else.
TEST_P(Full_File_System, TheDocumentFileReportsTheFailureAndLeavesWhatStoodThere) {
  if (!Is_Root()) GTEST_SKIP() << "mounting a small file system needs root";
  const fs::path full = Directory.Path() / "full";
  Tmpfs_Mount mount(full, "size=64k");
  if (!mount.Mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";
  std::string model;
  for (std::size_t i = 0; i < GetParam().Model_Lines; ++i) model += "0 x\n";
  File("model.dat", model);
  fs::create_symlink("../model.dat", full / "car.dat");
  if (GetParam().Old_Document) Write_File((full / "car.mpd").string(), "old\n");
  const auto before = Snapshot(full);

  const Run_Result result = Run_Tessaro(full.string(), {"-model", "car", "-overwrite"});
  EXPECT_EQ(result.Exit_Status, 1);
  // Windows too names the reason as it is, not as its C runtime may word it.
  EXPECT_EQ(result.Standard_Output,
            Report("TESSARO.IO.DEVICE_ERROR", "car.mpd: No space left on device"));
  EXPECT_EQ(result.Standard_Error,
            Car_Announcement + Scanning({"car.dat"}) + Collecting({"car.dat"}) + Undocumented);
  EXPECT_EQ(Snapshot(full), before);
  EXPECT_EQ(Read("model.dat"), model);
}

INSTANTIATE_TEST_SUITE_P(Document, Full_File_System,
                         ::testing::Values(Full_Case{"fails_while_writing", 250000, false},
                                           Full_Case{"fails_when_closed", 25000, false},
                                           Full_Case{"fails_over_an_old_document", 250000, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// The document file cannot be created: the run ends before scanning.

TEST_F(Fault, ADocumentInAMissingDirectoryEndsBeforeScanning) {
  File("car.dat", "0 car\n");
  const auto before = Snapshot(Directory.Path());
  const Run_Result result = Run({"-model", "nodir/car"});
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_EQ(result.Standard_Error, Announcement("nodir/car.dat", "nodir/car.mpd") + Undocumented);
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
  EXPECT_EQ(result.Standard_Error, Car_Announcement + Undocumented);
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
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat"}));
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
            Announcement(model + ".dat", model + ".mpd") + Scanning({}) + Undocumented);
  EXPECT_EQ(result.Standard_Output, Expected_Report(result.Standard_Output, "TESSARO.IO.NAME_ERROR",
                                                    model + ".dat", GetParam().Model_Reason));
}

INSTANTIATE_TEST_SUITE_P(
    Names, Not_A_File,
    ::testing::Values(
        Not_A_File_Case{"directory", "sub.dat",
                        [](const fs::path& d) { fs::create_directory(d / "sub.dat"); }, false,
                        "Not a regular file"},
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
            "No such file or directory"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// The document among its own inputs.

struct Own_Document_Case {
  const char* Name;
  std::string Reference;  // how the model names its own document
  bool Old_Document;
  bool Symbolic_Link;  // the reference is a symbolic link to car.mpd
};
void PrintTo(const Own_Document_Case& c, std::ostream* out) { *out << c.Name; }

class Own_Document : public Fault, public ::testing::WithParamInterface<Own_Document_Case> {};

// The document that will stand under its name is the one being written, so
// its section is its header, whatever stood there before the run.
TEST_P(Own_Document, AModelReferringToItsOwnDocumentGetsItsEmptySection) {
  if (Target_Is_Windows() && GetParam().Symbolic_Link) {
    GTEST_SKIP() << "a Windows program under wine sees a Linux symbolic link as the file behind "
                    "it";
  }
  const std::string reference = GetParam().Reference;
  if (GetParam().Symbolic_Link) fs::create_symlink("car.mpd", Directory.Path() / reference);
  const std::string model = "0 car\n" + Reference_Prefix + reference + "\n";
  File("car.dat", model);
  if (GetParam().Old_Document) {
    File("car.mpd", "0 old document\n" + Reference_Prefix + "old.dat\n");
    File("old.dat", "0 old\n");
  }
  const Run_Result result = Run({"-model", "car", "-overwrite"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat", reference}));
  EXPECT_EQ(Read("car.mpd"), Crlf("0 FILE car.dat\n" + model + "0 FILE " + reference + "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, Own_Document,
    ::testing::Values(Own_Document_Case{"over_an_old_document", "car.mpd", true, false},
                      Own_Document_Case{"without_an_old_document", "car.mpd", false, false},
                      Own_Document_Case{"spelt_otherwise", "./car.mpd", true, false},
                      Own_Document_Case{"through_a_symbolic_link", "sym.mpd", true, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// A hard link to the old document keeps the old content after the run: it
// is an input like any other.
TEST_F(Fault, AHardLinkToTheOldDocumentIsReadAsItIs) {
  const std::string model = "0 car\n" + Reference_Prefix + "hard.mpd\n";
  File("car.dat", model);
  File("car.mpd", "0 old document\n");
  fs::create_hard_link(Directory.Path() / "car.mpd", Directory.Path() / "hard.mpd");
  const Run_Result result = Run({"-model", "car", "-overwrite"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat", "hard.mpd"}));
  EXPECT_EQ(Read("car.mpd"),
            Crlf("0 FILE car.dat\n" + model + "0 FILE hard.mpd\n0 old document\n"));
  EXPECT_EQ(Read("hard.mpd"), "0 old document\n");
}

struct Onto_Input_Case {
  const char* Name;
  std::string Target;  // the input that standard output is appended to
  std::vector<std::string> Scanned_Before;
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
      Car_Announcement + Existing_File_Line() + Scanning(GetParam().Scanned_Before) +
          "Scanning \"" + target +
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
                         ::testing::Values(Onto_Input_Case{"model", "car.dat", {}},
                                           Onto_Input_Case{"sub_file", "wheel.dat", {"car.dat"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// Closed standard streams. A closed stream is never reused for a file the
// program opens; writing to it is a failure like any other.

TEST_F(Fault, ClosedStandardOutputDoesNotMatterToADocumentFile) {
  const std::string model = "0 car\n";
  File("car.dat", model);
  const Run_Result result = Run({"-model", "car"}, ">&-");
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat"}));
  EXPECT_EQ(Read("car.mpd"), Crlf("0 FILE car.dat\n" + model));
}

TEST_F(Fault, ADocumentForAClosedStandardOutputIsAFailure) {
  Expect_The_Document_To_Fail_On_Standard_Output(">&-");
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
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat", "wheel.dat"}));
  EXPECT_EQ(Read("car.mpd"), Crlf("0 FILE car.dat\n" + model + "0 FILE wheel.dat\n0 wheel\n"));
}

// ---------------------------------------------------------------------------
// Runs that fail or are stopped while the document is being made leave what
// stood under its name as it was, and nothing else.

// The program never started: the system's loader failed for want of a
// resource that the test took away (to map the libraries, or to make the
// first thread's TLS, whichever the limit hits first for this binary).
bool Loader_Failed(const Run_Result& result) {
  return result.Exit_Status == 127 &&
         (result.Standard_Error.find("error while loading shared libraries") != std::string::npos ||
          result.Standard_Error.find("cannot allocate TLS data structures") != std::string::npos);
}

// Snapshots of large files compared entry by entry: a failure names the
// entries that differ and their sizes, where a diff of megabytes of their
// bytes could take all the memory there is.
void Expect_Same_Entries(const std::map<std::string, std::string>& actual,
                         const std::map<std::string, std::string>& expected) {
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) {
      ADD_FAILURE() << name << " is gone";
    } else if (found->second != bytes) {
      ADD_FAILURE() << name << " holds " << found->second.size() << " bytes, not the "
                    << bytes.size() << " expected";
    }
  }
  for (const auto& entry : actual) {
    if (!expected.contains(entry.first)) {
      ADD_FAILURE() << entry.first << " appeared, " << entry.second.size() << " bytes";
    }
  }
}

// A run in progress may have its temporary file beside the document (on
// Windows; on Linux the file has no name until it is whole).
std::map<std::string, std::string> Without_Temporary_Files(
    std::map<std::string, std::string> entries) {
  std::erase_if(entries, [](const auto& entry) {
    const std::string& name = entry.first;
    return name.rfind(".car.mpd.", 0) == 0 && name.size() > 4 &&
           name.compare(name.size() - 4, 4, ".tmp") == 0;
  });
  return entries;
}

struct Limited_Runs {
  std::vector<Run_Result> Failed;
  int Succeeded = 0;
};

// -model car -overwrite in Directory over an old document under each limit
// from First to Last (Limit_Command and the value, run before the program), one
// Step apart: each run ends
// with the Complete document and status 0, or with status 1 and the old
// document; nothing else ever changes. Runs the loader could not start are
// left out; after three runs that succeed, larger limits are not tried.
Limited_Runs Run_Under_Limits(const fs::path& directory, const std::string& limit_command,
                              int first, int last, int step, const std::string& complete) {
  Limited_Runs runs;
  for (int limit = first; limit <= last && runs.Succeeded < 3; limit += step) {
    Write_File((directory / "car.mpd").string(), "old\n");
    auto expected = Snapshot(directory);
    const Run_Result result = Run_Tessaro(directory.string(), {"-model", "car", "-overwrite"}, "",
                                          limit_command + " " + std::to_string(limit));
    if (Loader_Failed(result)) continue;
    if (result.Exit_Status == 0) {
      ++runs.Succeeded;
      expected["car.mpd"] = complete;
    } else {
      EXPECT_EQ(result.Exit_Status, 1)
          << limit_command << " " << limit << ": " << result.Standard_Error;
      runs.Failed.push_back(result);
    }
    EXPECT_EQ(Snapshot(directory), expected) << limit_command << " " << limit;
  }
  return runs;
}

// References to one small file, pad.dat, under hundreds of long spellings
// ("././pad.dat"), each a file of the document: the messages of their
// scanning fill more than a megabyte, so the error channel, written in
// blocks to a pipe, is written while the scan goes on.
std::string Many_Long_References() {
  std::string lines;
  for (int dots = 1300; dots < 1900; ++dots) {
    std::string name;
    for (int i = 0; i < dots; ++i) name += "./";
    lines += Reference_Prefix + name + "pad.dat\n";
  }
  return lines;
}

// A run held in the middle. Its error channel is a small pipe that the test
// reads only until the messages show a point of the run; then it stops
// reading, and the program blocks in a write of messages that follow, until
// Finish reads the rest. The fixture must have far more messages after the
// point than the pipe holds, so that no later step of the run (the
// document's commit above all) comes before that write.
class Held_Run {
public:
  // Shell_Head runs in a shell of the program's own just before it starts,
  // as for Run_Tessaro.
  Held_Run(const fs::path& directory, const std::vector<std::string>& words,
           const std::string& shell_head = "") {
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return;
    fcntl(pipe_ends[1], F_SETPIPE_SZ, Pipe_Size);
    Read_End_ = pipe_ends[0];
    std::string command = "exec ";
    if (!shell_head.empty()) command += "sh -c " + Quoted(shell_head + "; exec \"$@\"") + " sh ";
    command += Command_Line(words);
    const std::string output = Captures_ / "stdout";
    Child_ = fork();
    if (Child_ == 0) {
      const int output_file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (chdir(directory.c_str()) != 0 || output_file < 0 || dup2(output_file, 1) < 0 ||
          dup2(pipe_ends[1], 2) < 0) {
        _exit(126);
      }
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipe_ends[1]);
  }
  ~Held_Run() {
    if (Child_ > 0) {
      kill(Child_, SIGKILL);
      waitpid(Child_, nullptr, 0);
    }
    if (Read_End_ >= 0) close(Read_End_);
  }
  Held_Run(const Held_Run&) = delete;
  Held_Run& operator=(const Held_Run&) = delete;

  // Reads the messages until they hold Point; true once they do. The
  // program has then written the messages up to the point and goes on no
  // further than the pipe lets it.
  bool Held(const std::string& point) {
    if (Child_ <= 0) return false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Error_.find(point) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          give_up - std::chrono::steady_clock::now());
      pollfd readable{Read_End_, POLLIN, 0};
      if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
        return false;
      }
      // Little at a time, so that the reading stops close behind the point.
      char block[64];
      const ssize_t got = read(Read_End_, block, sizeof block);
      if (got <= 0) return false;
      Error_.append(block, static_cast<std::size_t>(got));
    }
    return true;
  }

  // Waits, reading nothing, until the pipe is full: the program is then
  // held in a write of messages that do not fit. True once it is.
  bool Held_In_A_Write() const {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      int unread = 0;
      if (Child_ <= 0 || ioctl(Read_End_, FIONREAD, &unread) != 0) return false;
      if (unread >= Pipe_Size) return true;
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  void Signal(int signal_number) const { kill(Child_, signal_number); }

  // Lets the program go on (or, with Close_Error_Channel, breaks its error
  // channel) and waits for its end; the exit status as Run_Tessaro tells it.
  Run_Result Finish(bool close_error_channel = false) {
    if (close_error_channel) {
      close(Read_End_);
      Read_End_ = -1;
    } else {
      char block[4096];
      for (ssize_t got; (got = read(Read_End_, block, sizeof block)) > 0;) {
        Error_.append(block, static_cast<std::size_t>(got));
      }
    }
    Run_Result result;
    int status = 0;
    if (Child_ > 0 && waitpid(Child_, &status, 0) == Child_) {
      result.Exit_Status = Exit_Status_Of(status);
    }
    Child_ = -1;
    result.Standard_Error = Error_;
    result.Standard_Output = Read_File(Captures_ / "stdout");
    return result;
  }

private:
  static constexpr int Pipe_Size = 4096;
  Temporary_Directory Captures_;
  pid_t Child_ = -1;
  int Read_End_ = -1;
  std::string Error_;
};

// Where the held runs below are held: wheel.dat is scanned, the pads are not.
const std::string Wheel_Scanned = Crlf("Scanning \"wheel.dat\"... Done.\n");

struct Stop_Case {
  const char* Name;
  int Signal;  // SIGPIPE: the error channel's reader goes away
  bool Old_Document;
  bool Without_Unnamed_Files;
};
void PrintTo(const Stop_Case& c, std::ostream* out) { *out << c.Name; }

class Stopped_Run : public Fault, public ::testing::WithParamInterface<Stop_Case> {};

// Stopped between two sections of a large document, megabytes of it written.
TEST_P(Stopped_Run, LeavesWhatStoodUnderTheNameAndNothingElse) {
  if (Target_Is_Windows()) {
    GTEST_SKIP() << "POSIX signals reach a program under wine as no Windows program gets them";
  }
  if (GetParam().Without_Unnamed_Files && !Can_Hide_Unnamed_Files()) {
    GTEST_SKIP() << Unnamed_Files_Skip;
  }
  std::string model = "0 car\n" + Reference_Prefix + "wheel.dat\n" + Many_Long_References();
  for (int i = 0; i < 200000; ++i) model += "0 a line of the model, to make the document large\n";
  File("car.dat", model);
  File("wheel.dat", "0 wheel\n");
  File("pad.dat", "0 pad\n");
  if (GetParam().Old_Document) File("car.mpd", "old\n");
  const auto before = Snapshot(Directory.Path());

  // No core file of a quit among the files compared.
  Held_Run run(
      Directory.Path(), {"-model", "car", "-overwrite"},
      GetParam().Without_Unnamed_Files ? "ulimit -c 0; " + No_Unnamed_Files : "ulimit -c 0");
  ASSERT_TRUE(run.Held(Wheel_Scanned));
  if (GetParam().Signal != SIGPIPE) run.Signal(GetParam().Signal);
  const Run_Result result = run.Finish(GetParam().Signal == SIGPIPE);
  EXPECT_EQ(result.Exit_Status, 128 + GetParam().Signal);
  Expect_Same_Entries(Snapshot(Directory.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, Stopped_Run,
    ::testing::Values(
        Stop_Case{"interrupt", SIGINT, true, false}, Stop_Case{"terminate", SIGTERM, false, false},
        Stop_Case{"hang_up", SIGHUP, true, false}, Stop_Case{"broken_pipe", SIGPIPE, true, false},
        Stop_Case{"quit", SIGQUIT, true, false}, Stop_Case{"kill", SIGKILL, true, false},
        Stop_Case{"kill_without_old_document", SIGKILL, false, false},
        Stop_Case{"interrupt_named_temporary", SIGINT, true, true},
        Stop_Case{"quit_named_temporary", SIGQUIT, true, true},
        Stop_Case{"quit_named_temporary_without_old_document", SIGQUIT, false, true}),
    [](const auto& info) { return std::string(info.param.Name); });

struct Meanwhile_Case {
  const char* Name;
  std::function<void(const fs::path&)> Change;  // made while the run is held
  // With an old document and without -overwrite: the document goes to
  // standard output, each file read again after the scan. Otherwise a new
  // document file is written.
  bool To_Standard_Output;
  std::string Report;
};
void PrintTo(const Meanwhile_Case& c, std::ostream* out) { *out << c.Name; }

class Changed_Meanwhile : public Fault, public ::testing::WithParamInterface<Meanwhile_Case> {};

// While the files are scanned: a sub-file scanned already, which standard
// output gets only after the scan, becomes something that would hang the
// run or never end; or a file appears under the document's name that no run
// was asked to replace. The run fails, and changes nothing.
TEST_P(Changed_Meanwhile, TheRunFailsAndChangesNothing) {
  const std::string model = "0 car\n" + Reference_Prefix + "wheel.dat\n" + Many_Long_References();
  File("car.dat", model);
  File("wheel.dat", "0 wheel\n");
  File("pad.dat", "0 pad\n");
  std::string written;
  if (GetParam().To_Standard_Output) {
    File("car.mpd", "old\n");
    written = Crlf("0 FILE car.dat\n" + model + "0 FILE wheel.dat\n");
  }
  Held_Run run(Directory.Path(), {"-model", "car"});
  ASSERT_TRUE(run.Held(Wheel_Scanned));
  GetParam().Change(Directory.Path());
  const auto changed = Without_Temporary_Files(Snapshot(Directory.Path()));
  const Run_Result result = run.Finish();
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_EQ(result.Standard_Output, written + GetParam().Report);
  EXPECT_EQ(result.Standard_Error.substr(result.Standard_Error.size() - Undocumented.size()),
            Undocumented);
  EXPECT_EQ(Snapshot(Directory.Path()), changed);
}

INSTANTIATE_TEST_SUITE_P(
    Between_Phases, Changed_Meanwhile,
    ::testing::Values(
        Meanwhile_Case{"sub_file_becomes_a_fifo",
                       [](const fs::path& d) {
                         fs::remove(d / "wheel.dat");
                         ASSERT_EQ(mkfifo((d / "wheel.dat").c_str(), 0644), 0);
                       },
                       true, Report("TESSARO.IO.NAME_ERROR", "wheel.dat: Not a regular file")},
        Meanwhile_Case{"sub_file_becomes_a_link_to_dev_zero",
                       [](const fs::path& d) {
                         fs::remove(d / "wheel.dat");
                         fs::create_symlink("/dev/zero", d / "wheel.dat");
                       },
                       true, Report("TESSARO.IO.NAME_ERROR", "wheel.dat: Not a regular file")},
        Meanwhile_Case{
            "a_file_appears_under_the_document_name",
            [](const fs::path& d) { Write_File((d / "car.mpd").string(), "newcomer\n"); }, false,
            Report("TESSARO.IO.NAME_ERROR", "car.mpd: File exists")}),
    [](const auto& info) { return std::string(info.param.Name); });

struct Link_Case {
  const char* Name;
  std::function<void(const fs::path&)> Make;  // what stands under car.mpd
  std::string Report;                         // empty: the run succeeds
  std::string Replaced;                       // the entry that then holds the document
  bool Symbolic;
};
void PrintTo(const Link_Case& c, std::ostream* out) { *out << c.Name; }

class Document_Link : public Fault, public ::testing::WithParamInterface<Link_Case> {};

// -overwrite onto a document name that is a link: no input is ever written.
TEST_P(Document_Link, NoInputIsWritten) {
  if (Target_Is_Windows() && GetParam().Symbolic) {
    GTEST_SKIP() << "a Windows program under wine sees a Linux symbolic link as the file behind "
                    "it, and replaces the link by the document";
  }
  const std::string model = "0 car\n" + Reference_Prefix + "wheel.dat\n";
  File("car.dat", model);
  File("wheel.dat", "0 wheel\n");
  File("other.txt", "other\n");
  fs::permissions(Directory.Path() / "other.txt",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  GetParam().Make(Directory.Path());
  auto expected = Snapshot(Directory.Path());
  const Run_Result result = Run({"-model", "car", "-overwrite"});
  if (GetParam().Report.empty()) {
    EXPECT_EQ(result.Exit_Status, 0);
    EXPECT_EQ(result.Standard_Output, "");
    expected[GetParam().Replaced] =
        Crlf("0 FILE car.dat\n" + model + "0 FILE wheel.dat\n0 wheel\n");
  } else {
    EXPECT_EQ(result.Exit_Status, 1);
    EXPECT_EQ(result.Standard_Output, Report("TESSARO.IO.NAME_ERROR", GetParam().Report));
  }
  EXPECT_EQ(Snapshot(Directory.Path()), expected);
  // The mode of a replaced file stays the user's.
  EXPECT_EQ(fs::status(Directory.Path() / "other.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

INSTANTIATE_TEST_SUITE_P(
    Overwrite, Document_Link,
    ::testing::Values(
        Link_Case{"symbolic_link_to_the_model",
                  [](const fs::path& d) { fs::create_symlink("car.dat", d / "car.mpd"); },
                  "car.dat: Is also the document car.mpd through a symbolic link", "", true},
        Link_Case{"symbolic_link_to_a_sub_file",
                  [](const fs::path& d) { fs::create_symlink("wheel.dat", d / "car.mpd"); },
                  "wheel.dat: Is also the document car.mpd through a symbolic link", "", true},
        Link_Case{"hard_link_to_the_model",
                  [](const fs::path& d) { fs::create_hard_link(d / "car.dat", d / "car.mpd"); }, "",
                  "car.mpd", false},
        Link_Case{"hard_link_to_a_sub_file",
                  [](const fs::path& d) { fs::create_hard_link(d / "wheel.dat", d / "car.mpd"); },
                  "", "car.mpd", false},
        Link_Case{"symbolic_link_to_an_unrelated_file",
                  [](const fs::path& d) { fs::create_symlink("other.txt", d / "car.mpd"); }, "",
                  "other.txt", true}),
    [](const auto& info) { return std::string(info.param.Name); });

// Each run puts its whole document in place at once: what stands there
// afterwards is one of the two, never a mixture.
TEST_F(Fault, TwoRunsAtOnceLeaveOneWholeDocument) {
  std::string model = "0 car\n" + Reference_Prefix + "wheel.dat\n";
  for (int i = 0; i < 20000; ++i) model += "0 a line of the model\n";
  File("car.dat", model);
  File("wheel.dat", "0 wheel\n");
  const std::string tail = "0 FILE wheel.dat\n0 wheel\n";
  const std::string first = Crlf("0 FILE car.dat\n" + model + tail);
  const std::string second = Crlf("0 FILE ./car.dat\n" + model + tail);
  const std::string command = "cd " + Quoted(Directory.Path().string()) + " && (" +
                              Tessaro_Command() + " -model car -overwrite & " + Tessaro_Command() +
                              " -model ./car -overwrite & wait) >/dev/null 2>&1";
  for (int round = 0; round < (Target_Is_Windows() ? 3 : 20); ++round) {
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string document = Read("car.mpd");
    ASSERT_TRUE(document == first || document == second) << "round " << round;
  }
  const auto entries = Snapshot(Directory.Path());
  EXPECT_EQ(entries.size(), 3u);
}

// Without descriptors a file cannot be told missing: the run fails instead
// of leaving out every file it could not open.
TEST_F(Fault, TooFewDescriptorsFailTheRunInsteadOfMissingFiles) {
  if (Target_Is_Windows()) GTEST_SKIP() << "wine needs descriptors of its own";
  if (Is_Sanitized()) GTEST_SKIP() << "the sanitizers need descriptors of their own";
  const std::string model = "0 car\n" + Reference_Prefix + "wheel.dat\n";
  File("car.dat", model);
  File("wheel.dat", "0 wheel\n" + Reference_Prefix + "hub.dat\n");
  File("hub.dat", "0 hub\n");
  const std::string complete = Crlf("0 FILE car.dat\n" + model + "0 FILE wheel.dat\n0 wheel\n" +
                                    Reference_Prefix + "hub.dat\n0 FILE hub.dat\n0 hub\n");
  const Limited_Runs runs = Run_Under_Limits(Directory.Path(), "ulimit -n", 4, 12, 1, complete);
  for (const Run_Result& failed : runs.Failed) {
    EXPECT_NE(failed.Standard_Output.find(": Too many open files\r\n"), std::string::npos)
        << failed.Standard_Output;
  }
  EXPECT_GT(runs.Failed.size(), 0u);
  EXPECT_GT(runs.Succeeded, 0);
}

// Out of memory at any point, the creation of the document included, the
// run ends with its report and status 1, never with a crash.
TEST_F(Fault, RunningOutOfMemoryAnywhereEndsInTheReport) {
  if (Target_Is_Windows()) GTEST_SKIP() << "wine needs its own address space";
  if (Is_Sanitized()) GTEST_SKIP() << "the sanitizers reserve address space beyond any limit";
  const std::string model = "0 car\n" + Reference_Prefix + "wheel.dat\n";
  File("car.dat", model);
  File("wheel.dat", "0 wheel\n");
  const std::string complete = Crlf("0 FILE car.dat\n" + model + "0 FILE wheel.dat\n0 wheel\n");
  const Limited_Runs runs =
      Run_Under_Limits(Directory.Path(), "ulimit -v", 3000, 20000, 100, complete);
  for (const Run_Result& failed : runs.Failed) {
    EXPECT_EQ(failed.Standard_Output.rfind("\r\nraised ", 0), 0u) << failed.Standard_Error;
  }
  EXPECT_GT(runs.Failed.size(), 0u);
  EXPECT_GT(runs.Succeeded, 0);
}

// Under a limit of address space that the program fits with a little room,
// the threads that read ahead start, as many as fit, or none: the run makes
// the document it makes without the limit, byte for byte. Stacks of
// megabytes once took the room, and a thread that got one could end the
// program for want of a few bytes more.
TEST_F(Fault, ALimitOfAddressSpaceGivesTheDocumentAsWithout) {
  if (Target_Is_Windows()) GTEST_SKIP() << "wine needs its own address space";
  if (Is_Sanitized()) GTEST_SKIP() << "the sanitizers reserve address space beyond any limit";
  // Sub-files of a few kilobytes to a few hundred, which name small parts
  // that the threads read ahead.
  std::string model = "0 car\n";
  for (int sub = 1; sub <= 12; ++sub) {
    const std::string name = "s" + std::to_string(sub) + ".dat";
    model += Reference_Prefix + name + "\n";
    std::string lines = "0 " + name + "\n";
    for (int line = 0; line < sub * 800; ++line) {
      lines += Reference_Prefix + "p" + std::to_string(line % 50) + ".dat\n";
    }
    File(name, lines);
  }
  for (int part = 0; part < 50; ++part) File("p" + std::to_string(part) + ".dat", "0 part\n");
  File("car.dat", model);
  const Run_Result unlimited = Run({"-model", "car"});
  ASSERT_EQ(unlimited.Exit_Status, 0) << unlimited.Standard_Error;
  const std::string document = Document();
  // From about half again what the program needs without threads (7.3 MB
  // here), where no thread of a default stack of 8 MB fits, to past what six
  // of them need.
  for (int limit = 11000; limit <= 72000; limit += 250) {
    fs::remove(Directory.Path() / "car.mpd");
    const Run_Result limited = Run({"-model", "car"}, "", "ulimit -v " + std::to_string(limit));
    ASSERT_EQ(limited.Exit_Status, 0) << "ulimit -v " << limit << ": " << limited.Standard_Error;
    EXPECT_EQ(limited.Standard_Output, unlimited.Standard_Output) << "ulimit -v " << limit;
    EXPECT_EQ(limited.Standard_Error, unlimited.Standard_Error) << "ulimit -v " << limit;
    ASSERT_EQ(Document(), document) << "ulimit -v " << limit;
    // The inputs and the document, and no file left beside them.
    const auto entries = fs::directory_iterator(Directory.Path());
    EXPECT_EQ(std::distance(fs::begin(entries), fs::end(entries)), 64) << "ulimit -v " << limit;
  }
}

struct Failure_Point {
  const char* Name;
  std::function<void(const fs::path&)> Make;  // what makes the run fail
  std::string Shell_Head;
  int Exit_Status;
  bool Old_Document;
  std::string Report;  // on standard output; empty: not compared
};
void PrintTo(const Failure_Point& c, std::ostream* out) { *out << c.Name; }

class Failed_Run : public Fault, public ::testing::WithParamInterface<Failure_Point> {};

TEST_P(Failed_Run, LeavesWhatStoodUnderTheNameAndNothingElse) {
  if (Target_Is_Windows() && !GetParam().Shell_Head.empty()) {
    GTEST_SKIP() << "a Linux limit ends wine itself, not the program";
  }
  if (GetParam().Shell_Head.find(No_Unnamed_Files) != std::string::npos &&
      !Can_Hide_Unnamed_Files()) {
    GTEST_SKIP() << Unnamed_Files_Skip;
  }
  std::string model = "0 car\n" + Reference_Prefix + "wheel.dat\n" + Reference_Prefix + "bad.dat\n";
  for (int i = 0; i < 20000; ++i) model += "0 a line of the model\n";
  File("car.dat", model);
  File("wheel.dat", "0 wheel\n");
  GetParam().Make(Directory.Path());
  if (GetParam().Old_Document) File("car.mpd", "old\n");
  const auto before = Snapshot(Directory.Path());
  const Run_Result result = Run({"-model", "car", "-overwrite"}, "", GetParam().Shell_Head);
  EXPECT_EQ(result.Exit_Status, GetParam().Exit_Status) << result.Standard_Output;
  if (!GetParam().Report.empty()) {
    EXPECT_EQ(result.Standard_Output, GetParam().Report);
  }
  Expect_Same_Entries(Snapshot(Directory.Path()), before);
}

const std::string Too_Large = Report("TESSARO.IO.DEVICE_ERROR", "car.mpd: File too large");

void Make_Unreadable_Sub_File(const fs::path& directory) {
  // Reading a process's memory file from its start fails with an I/O error.
  fs::create_symlink("/proc/self/mem", directory / "bad.dat");
}

INSTANTIATE_TEST_SUITE_P(
    Points, Failed_Run,
    ::testing::Values(
        Failure_Point{"a_sub_file_fails_to_read", Make_Unreadable_Sub_File, "", 1, true, ""},
        Failure_Point{"a_sub_file_fails_to_read_without_old_document", Make_Unreadable_Sub_File, "",
                      1, false, ""},
        Failure_Point{"over_the_file_size_limit", [](const fs::path&) {}, "ulimit -f 100", 1, true,
                      Too_Large},
        Failure_Point{"over_the_file_size_limit_without_old_document", [](const fs::path&) {},
                      "ulimit -f 100", 1, false, Too_Large},
        Failure_Point{"over_the_file_size_limit_named_temporary", [](const fs::path&) {},
                      "ulimit -f 100; " + No_Unnamed_Files, 1, true, Too_Large},
        Failure_Point{"over_the_file_size_limit_named_temporary_without_old_document",
                      [](const fs::path&) {}, "ulimit -f 100; " + No_Unnamed_Files, 1, false,
                      Too_Large}),
    [](const auto& info) { return std::string(info.param.Name); });

// The error channel a terminal: what it reads, bytes as they came (the
// terminal set raw, so no line ends are translated).
Run_Result Run_With_Terminal_Error(const fs::path& directory,
                                   const std::vector<std::string>& words) {
  Run_Result result;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return result;
  const std::string terminal = ptsname(master);
  const std::string command = "exec " + Command_Line(words);
  const pid_t child = fork();
  if (child == 0) {
    const int slave = open(terminal.c_str(), O_RDWR);
    termios settings{};
    if (slave < 0 || tcgetattr(slave, &settings) != 0) _exit(126);
    cfmakeraw(&settings);
    if (tcsetattr(slave, TCSANOW, &settings) != 0 || chdir(directory.c_str()) != 0 ||
        dup2(slave, 2) < 0) {
      _exit(126);
    }
    const int null_device = open("/dev/null", O_WRONLY);
    dup2(null_device, 1);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  char block[4096];
  // The terminal reports an error once the program's end closed its side.
  for (ssize_t got; (got = read(master, block, sizeof block)) > 0;) {
    result.Standard_Error.append(block, static_cast<std::size_t>(got));
  }
  int status = 0;
  waitpid(child, &status, 0);
  result.Exit_Status = Exit_Status_Of(status);
  close(master);
  return result;
}

// A model can name files whose names would command the terminal: they are
// shown escaped there, and written as they are into a log.
TEST_F(Fault, ControlCharactersOfNamesAreEscapedOnATerminalOnly) {
  if (Target_Is_Windows()) GTEST_SKIP() << "a Windows console is no Linux terminal";
  const std::string name = "\x1b]0;title\x07\x1b[31mx.dat";
  const std::string shown = "\\033]0;title\\007\\033[31mx.dat";
  const std::string model = "0 car\n" + Reference_Prefix + name + "\n";
  File("car.dat", model);
  File(name, "0 x\n");
  const Run_Result logged = Run({"-model", "car"});
  EXPECT_EQ(logged.Exit_Status, 0);
  EXPECT_EQ(logged.Standard_Error, Progress("car", {"car.dat", name}));
  fs::remove(Directory.Path() / "car.mpd");
  const Run_Result on_terminal = Run_With_Terminal_Error(Directory.Path(), {"-model", "car"});
  EXPECT_EQ(on_terminal.Exit_Status, 0);
  EXPECT_EQ(on_terminal.Standard_Error, Progress("car", {"car.dat", shown}));
  EXPECT_EQ(Read("car.mpd"), Crlf("0 FILE car.dat\n" + model + "0 FILE " + name + "\n0 x\n"));
}

// ---------------------------------------------------------------------------
// Runs with the rights of an ordinary user, who may write some files but not
// create files beside them, or not read them.

const char* const Second_User_Skip =
    "a program under wine cannot run as a user that does not own its wine prefix";

// As root the run is Unprivileged_User's; otherwise the suite's own user is
// an ordinary one already.
int Ordinary_User() { return Is_Root() ? Unprivileged_User : -1; }

// Lets the ordinary user read and pass through the directory, and write
// the files in it, but not create files there; undone when it goes.
class No_New_Files {
public:
  explicit No_New_Files(const fs::path& directory) : Directory_(directory) {
    for (const auto& entry : fs::directory_iterator(directory)) {
      if (!fs::is_symlink(entry.symlink_status())) {
        fs::permissions(entry.path(), Read_Write_For_All);
      }
    }
    fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  }
  ~No_New_Files() { fs::permissions(Directory_, fs::perms::owner_all, fs::perm_options::add); }
  No_New_Files(const No_New_Files&) = delete;
  No_New_Files& operator=(const No_New_Files&) = delete;

  static constexpr fs::perms Read_Write_For_All = fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::group_write |
                                                  fs::perms::others_read | fs::perms::others_write;

private:
  fs::path Directory_;
};

struct In_Place_Case {
  const char* Name;
  std::function<void(const fs::path&)> Make;  // what stands under car.mpd
  std::string Report;                         // empty: the run succeeds
};
void PrintTo(const In_Place_Case& c, std::ostream* out) { *out << c.Name; }

class In_Place : public Fault, public ::testing::WithParamInterface<In_Place_Case> {};

// The document is written in place: after the scan, and only when no input
// is the file it writes into.
TEST_P(In_Place, TheDocumentFollowsTheScanAndNoInputIsWritten) {
  if (Target_Is_Windows()) GTEST_SKIP() << Second_User_Skip;
  const std::string model = "0 car\n" + Reference_Prefix + "wheel.dat\n";
  File("car.dat", model);
  File("wheel.dat", "0 wheel\n");
  GetParam().Make(Directory.Path());
  const No_New_Files rights(Directory.Path());
  auto expected = Snapshot(Directory.Path());
  const Run_Result result = Run({"-model", "car", "-overwrite"}, "", "", Ordinary_User());
  if (GetParam().Report.empty()) {
    EXPECT_EQ(result.Exit_Status, 0);
    EXPECT_EQ(result.Standard_Output, "");
    EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat", "wheel.dat"}));
    expected["car.mpd"] = Crlf("0 FILE car.dat\n" + model + "0 FILE wheel.dat\n0 wheel\n");
  } else {
    EXPECT_EQ(result.Exit_Status, 1);
    EXPECT_EQ(result.Standard_Output, Report("TESSARO.IO.NAME_ERROR", GetParam().Report));
  }
  EXPECT_EQ(Snapshot(Directory.Path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Directory_Without_New_Files, In_Place,
    ::testing::Values(
        In_Place_Case{"over_an_old_document",
                      [](const fs::path& d) { Write_File((d / "car.mpd").string(), "old\n"); }, ""},
        In_Place_Case{"without_an_old_document", [](const fs::path&) {},
                      "car.mpd: Permission denied"},
        In_Place_Case{"symbolic_link_to_the_model",
                      [](const fs::path& d) { fs::create_symlink("car.dat", d / "car.mpd"); },
                      "car.dat: Is also the document car.mpd through a symbolic link"},
        In_Place_Case{"symbolic_link_to_a_sub_file",
                      [](const fs::path& d) { fs::create_symlink("wheel.dat", d / "car.mpd"); },
                      "wheel.dat: Is also the document car.mpd through a symbolic link"},
        In_Place_Case{"hard_link_to_the_model",
                      [](const fs::path& d) { fs::create_hard_link(d / "car.dat", d / "car.mpd"); },
                      "car.dat: Is also the document car.mpd through a hard link"},
        In_Place_Case{
            "hard_link_to_a_sub_file",
            [](const fs::path& d) { fs::create_hard_link(d / "wheel.dat", d / "car.mpd"); },
            "wheel.dat: Is also the document car.mpd through a hard link"}),
    [](const auto& info) { return std::string(info.param.Name); });

// An image is read only after the last section: written in place, the
// document would already have lost its old content when the image cannot
// be read, so every image is opened before the document is emptied.
TEST_F(Fault, AnImageThatMayNotBeReadEndsARunInPlaceBeforeTheDocumentIsEmptied) {
  if (Target_Is_Windows()) GTEST_SKIP() << Second_User_Skip;
  File("car.dat", "0 car\n0 !TEXMAP START PLANAR 1 0 0 0 1 0 0 0 1 pic.png\n");
  File("car.mpd", "old\n");
  File("pic.png", "image");
  const No_New_Files rights(Directory.Path());
  const auto expected = Snapshot(Directory.Path());
  fs::permissions(Directory / "pic.png", fs::perms::none);
  const Run_Result result = Run({"-model", "car", "-overwrite"}, "", "", Ordinary_User());
  fs::permissions(Directory / "pic.png", No_New_Files::Read_Write_For_All);
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_EQ(result.Standard_Output, Report("TESSARO.IO.NAME_ERROR", "pic.png: Permission denied"));
  EXPECT_EQ(Snapshot(Directory.Path()), expected);
}

// A multi-part model is its own document: written in place, it would be
// emptied before the document is made of it, so the run fails first.
TEST_F(Fault, AMultiPartModelThatCanOnlyBeWrittenInPlaceIsKept) {
  if (Target_Is_Windows()) GTEST_SKIP() << Second_User_Skip;
  File("kit.mpd", "0 FILE kit.ldr\n" + Reference_Prefix + "wheel.dat\n");
  File("wheel.dat", "0 wheel\n");
  const No_New_Files rights(Directory.Path());
  const auto expected = Snapshot(Directory.Path());
  const Run_Result result = Run({"-model", "kit.mpd", "-overwrite"}, "", "", Ordinary_User());
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_EQ(result.Standard_Output,
            Report("TESSARO.IO.NAME_ERROR", "kit.mpd: Can not be replaced whole"));
  EXPECT_EQ(Snapshot(Directory.Path()), expected);
}

struct Sticky_Case {
  const char* Name;
  bool Hard_Link_To_The_Model;  // else an old document of its own
};
void PrintTo(const Sticky_Case& c, std::ostream* out) { *out << c.Name; }

class Sticky_Directory : public Fault, public ::testing::WithParamInterface<Sticky_Case> {};

// Another user's document that the run may write, in a directory with the
// sticky bit: no rename may replace it, so it is written in place, as the
// scan allows, and stays its owner's.
TEST_P(Sticky_Directory, AnotherUsersDocumentIsWrittenInPlace) {
  if (!Is_Root()) GTEST_SKIP() << "a document of another user needs root to make";
  if (Target_Is_Windows()) GTEST_SKIP() << Second_User_Skip;
  const std::string model = "0 car\n";
  File("car.dat", model);
  if (GetParam().Hard_Link_To_The_Model) {
    fs::create_hard_link(Directory.Path() / "car.dat", Directory.Path() / "car.mpd");
  } else {
    File("car.mpd", "old\n");
  }
  fs::permissions(Directory.Path() / "car.mpd", No_New_Files::Read_Write_For_All);
  fs::permissions(Directory.Path(), fs::perms::all | fs::perms::sticky_bit);
  auto expected = Snapshot(Directory.Path());
  const Run_Result result = Run({"-model", "car", "-overwrite"}, "", "", Unprivileged_User);
  if (GetParam().Hard_Link_To_The_Model) {
    EXPECT_EQ(result.Exit_Status, 1);
    EXPECT_EQ(result.Standard_Output,
              Report("TESSARO.IO.NAME_ERROR",
                     "car.dat: Is also the document car.mpd through a hard link"));
  } else {
    EXPECT_EQ(result.Exit_Status, 0);
    EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat"}));
    expected["car.mpd"] = Crlf("0 FILE car.dat\n" + model);
  }
  EXPECT_EQ(Snapshot(Directory.Path()), expected);
  struct stat status {};
  ASSERT_EQ(stat((Directory.Path() / "car.mpd").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 0u);
}

INSTANTIATE_TEST_SUITE_P(Other_Users_Document, Sticky_Directory,
                         ::testing::Values(Sticky_Case{"old_document", false},
                                           Sticky_Case{"hard_link_to_the_model", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct Unreadable_Case {
  const char* Name;
  std::string Model;  // car.dat
  std::function<void(const fs::path&)> Make;
  std::string Unreadable;                   // the name the report gives
  std::vector<std::string> Scanned_Before;  // empty: the model itself
};
void PrintTo(const Unreadable_Case& c, std::ostream* out) { *out << c.Name; }

class Unreadable_File : public Fault, public ::testing::WithParamInterface<Unreadable_Case> {};

// A file that is there but may not be read is no missing file: the run
// fails as when the system cannot open it, and the old document stays.
TEST_P(Unreadable_File, FailsTheRunAndChangesNothing) {
  if (Target_Is_Windows()) GTEST_SKIP() << Second_User_Skip;
  File("car.dat", GetParam().Model);
  File("car.mpd", "old\n");
  fs::permissions(Directory.Path() / "car.mpd", No_New_Files::Read_Write_For_All);
  GetParam().Make(Directory.Path());
  // Open to the ordinary user, who may make a new document here.
  fs::permissions(Directory.Path(), fs::perms::all);
  const auto before = Snapshot(Directory.Path());
  const Run_Result result = Run({"-model", "car", "-overwrite"}, "", "", Ordinary_User());
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_EQ(result.Standard_Output,
            Crlf("File_System.Exists: Unexpected exception.\n") +
                Report("TESSARO.IO.NAME_ERROR", GetParam().Unreadable + ": Permission denied"));
  const std::string scanned = GetParam().Scanned_Before.empty()
                                  ? ""
                                  : Car_Announcement + Scanning(GetParam().Scanned_Before);
  EXPECT_EQ(result.Standard_Error, scanned + Undocumented);
  EXPECT_EQ(Snapshot(Directory.Path()), before);
  // Open again, so that the directory can go.
  if (fs::is_directory(Directory.Path() / "sub")) {
    fs::permissions(Directory.Path() / "sub", fs::perms::owner_all);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Permissions, Unreadable_File,
    ::testing::Values(Unreadable_Case{"sub_file",
                                      "0 car\n" + Reference_Prefix + "wheel.dat\n",
                                      [](const fs::path& d) {
                                        Write_File((d / "wheel.dat").string(), "0 wheel\n");
                                        fs::permissions(d / "wheel.dat", fs::perms::none);
                                      },
                                      "wheel.dat",
                                      {"car.dat"}},
                      Unreadable_Case{"sub_file_in_a_closed_directory",
                                      "0 car\n" + Reference_Prefix + "sub/x.dat\n",
                                      [](const fs::path& d) {
                                        fs::create_directory(d / "sub");
                                        Write_File((d / "sub" / "x.dat").string(), "0 x\n");
                                        fs::permissions(d / "sub", fs::perms::none);
                                      },
                                      "sub/x.dat",
                                      {"car.dat"}},
                      Unreadable_Case{"model",
                                      "0 car\n",
                                      [](const fs::path& d) {
                                        fs::permissions(d / "car.dat", fs::perms::none);
                                      },
                                      "car.dat",
                                      {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A document that may not be read still stands under its name: without
// -overwrite it is left alone.
TEST_F(Fault, AnUnreadableDocumentIsNotReplacedUnasked) {
  if (Target_Is_Windows()) GTEST_SKIP() << Second_User_Skip;
  const std::string model = "0 car\n";
  File("car.dat", model);
  File("car.mpd", "old\n");
  fs::permissions(Directory.Path() / "car.mpd", fs::perms::none);
  fs::permissions(Directory.Path(), fs::perms::all);
  const auto before = Snapshot(Directory.Path());
  const Run_Result result = Run({"-model", "car"}, "", "", Ordinary_User());
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Output, Crlf("0 FILE car.dat\n" + model));
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat"}, Existing_File_Line()));
  EXPECT_EQ(Snapshot(Directory.Path()), before);
}

// ---------------------------------------------------------------------------
// The messages of a run go out before its document takes its place.

struct Last_Messages_Case {
  const char* Name;
  int Signal;  // 0: the error channel's reader goes away
  std::string Shell_Head;
  int Exit_Status;
  std::string Report;
};
void PrintTo(const Last_Messages_Case& c, std::ostream* out) { *out << c.Name; }

class Last_Messages : public Fault, public ::testing::WithParamInterface<Last_Messages_Case> {};

// Held in the write of the messages that the run keeps until its end (more
// than the pipe holds, less than one block of them): a run that cannot
// write them, or is stopped meanwhile, keeps the old document.
TEST_P(Last_Messages, AnErrorChannelThatFailsKeepsTheOldDocument) {
  if (Target_Is_Windows() && GetParam().Signal != 0) {
    GTEST_SKIP() << "POSIX signals reach a program under wine as no Windows program gets them";
  }
  std::string model = "0 car\n";
  for (int i = 0; i < 200; ++i) {
    const std::string name = "p" + std::to_string(i) + ".dat";
    model += Reference_Prefix + name + "\n";
    File(name, "0 p\n");
  }
  File("car.dat", model);
  File("car.mpd", "old\n");
  const auto before = Snapshot(Directory.Path());
  Held_Run run(Directory.Path(), {"-model", "car", "-overwrite"}, GetParam().Shell_Head);
  ASSERT_TRUE(run.Held(Car_Announcement));
  ASSERT_TRUE(run.Held_In_A_Write());
  if (GetParam().Signal != 0) run.Signal(GetParam().Signal);
  const Run_Result result = run.Finish(GetParam().Signal == 0);
  // Windows knows no SIGPIPE: the write fails.
  const bool ends_in_a_failure = Target_Is_Windows() || GetParam().Exit_Status == 1;
  EXPECT_EQ(result.Exit_Status, ends_in_a_failure ? 1 : GetParam().Exit_Status);
  EXPECT_EQ(
      result.Standard_Output,
      ends_in_a_failure ? Report("TESSARO.IO.DEVICE_ERROR", "standard error: Broken pipe") : "");
  EXPECT_EQ(Snapshot(Directory.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Error_Channel, Last_Messages,
    ::testing::Values(Last_Messages_Case{"interrupt", SIGINT, "", 128 + SIGINT, ""},
                      Last_Messages_Case{"broken_pipe", 0, "", 128 + SIGPIPE, ""},
                      Last_Messages_Case{"broken_pipe_with_sigpipe_ignored", 0, "trap '' PIPE", 1,
                                         ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// A FIFO under the document's name, its reader waiting.

// Reads the FIFO until its writer has gone; what came through it.
std::string Read_Fifo_Until_Its_Writer_Goes(int fifo,
                                            const std::function<void(std::size_t)>& seen) {
  std::string bytes;
  bool had_writer = false;
  for (;;) {
    pollfd readable{fifo, POLLIN, 0};
    if (poll(&readable, 1, 60000) <= 0) break;
    char block[65536];
    const ssize_t got = read(fifo, block, sizeof block);
    if (got > 0) {
      had_writer = true;
      bytes.append(block, static_cast<std::size_t>(got));
      seen(bytes.size());
    } else if (got == 0 && (had_writer || (readable.revents & POLLHUP) != 0)) {
      // End of file: every writer has closed it.
      break;
    }
  }
  return bytes;
}

// The program opens the FIFO once: a reader that takes its end of file
// for the end of the document gets the whole of it.
TEST_F(Fault, AFifoWithAReaderGetsTheWholeDocumentOnce) {
  if (Target_Is_Windows()) GTEST_SKIP() << "Windows knows no FIFOs";
  const std::string model = "0 car\n" + Reference_Prefix + "wheel.dat\n";
  File("car.dat", model);
  File("wheel.dat", "0 wheel\n");
  const fs::path fifo_path = Directory.Path() / "car.mpd";
  ASSERT_EQ(mkfifo(fifo_path.c_str(), 0644), 0);
  const int fifo = open(fifo_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fifo, 0);
  Run_Result result;
  std::thread run([&] { result = Run({"-model", "car", "-overwrite"}); });
  const std::string document = Read_Fifo_Until_Its_Writer_Goes(fifo, [](std::size_t) {});
  // Gone, the reader leaves no program waiting for the next one.
  close(fifo);
  run.join();
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(document, Crlf("0 FILE car.dat\n" + model + "0 FILE wheel.dat\n0 wheel\n"));
}

struct Changed_While_Read_Case {
  const char* Name;
  std::function<void(const fs::path&)> Change;
  bool As_Image;  // named by a texture map, not referred to
};
void PrintTo(const Changed_While_Read_Case& c, std::ostream* out) { *out << c.Name; }

class Changed_While_Read : public Fault,
                           public ::testing::WithParamInterface<Changed_While_Read_Case> {};

// A large sub-file, read in parts, or an image changes while its section
// or its block goes into a FIFO that the test reads: the run fails, naming
// it.
TEST_P(Changed_While_Read, ALargeSubFileThatChangesFailsTheRun) {
  if (Target_Is_Windows()) GTEST_SKIP() << "Windows knows no FIFOs";
  const std::string model =
      "0 car\n" +
      (GetParam().As_Image ? "0 !TEXMAP START PLANAR 0 0 0 1 0 0 0 1 0 " : Reference_Prefix) +
      "big.dat\n";
  File("car.dat", model);
  std::string big;
  while (big.size() < 12 * 1024 * 1024) big += "0 a line of a large sub-file, read in parts\n";
  File("big.dat", big);
  const fs::path fifo_path = Directory.Path() / "car.mpd";
  ASSERT_EQ(mkfifo(fifo_path.c_str(), 0644), 0);
  const int fifo = open(fifo_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fifo, 0);
  Run_Result result;
  std::thread run([&] { result = Run({"-model", "car", "-overwrite"}); });
  bool changed = false;
  // Changed once a megabyte of its section has come, most of it to come.
  Read_Fifo_Until_Its_Writer_Goes(fifo, [&](std::size_t size) {
    if (!changed && size > 1024 * 1024) {
      GetParam().Change(Directory.Path());
      changed = true;
    }
  });
  close(fifo);
  run.join();
  ASSERT_TRUE(changed);
  const auto after = Snapshot(Directory.Path());
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_EQ(result.Standard_Output,
            Report("TESSARO.IO.DEVICE_ERROR", "big.dat: Changed while it was read"));
  EXPECT_EQ(Read("car.dat"), model);
  EXPECT_EQ(after.size(), 3u);
}

void Truncate_Big(const fs::path& d) { fs::resize_file(d / "big.dat", 100); }

void Rewrite_Big(const fs::path& d) {
  const int file = open((d / "big.dat").c_str(), O_WRONLY);
  ASSERT_GE(file, 0);
  // The same size, other bytes at its end.
  ASSERT_EQ(pwrite(file, "0 changed\n", 10, static_cast<off_t>(fs::file_size(d / "big.dat")) - 10),
            10);
  close(file);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, Changed_While_Read,
    ::testing::Values(Changed_While_Read_Case{"truncated", Truncate_Big, false},
                      Changed_While_Read_Case{"rewritten", Rewrite_Big, false},
                      Changed_While_Read_Case{"image_truncated", Truncate_Big, true},
                      Changed_While_Read_Case{"image_rewritten", Rewrite_Big, true}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace Tessaro::Testing
