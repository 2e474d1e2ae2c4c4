// Whole runs where the system fails the program: outputs that cannot be
// written or created, names that are no files, streams that are closed.
// Each run ends with a complete document and status 0, or with the failure
// reported and status 1, and touches no file it was not asked to write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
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
#include <vector>

#include "run_tessaro.hpp"
#include "test_files.hpp"

namespace Tessaro::Testing {
namespace {

namespace fs = std::filesystem;

// The first line of a run of -model car.
const std::string Car_Announcement = Announcement("car.dat", "car.mpd");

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
  EXPECT_EQ(result.Standard_Output,
            Expected_Report(result.Standard_Output, "TESSARO.IO.DEVICE_ERROR", "car.mpd",
                            "No space left on device"));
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

struct Own_Document_Case {
  const char* Name;
  std::string Reference;  // how the model names its own document
  bool Old_Document;
};
void PrintTo(const Own_Document_Case& c, std::ostream* out) { *out << c.Name; }

class Own_Document : public Fault, public ::testing::WithParamInterface<Own_Document_Case> {};

// The document that will stand under its name is the one being written, so
// its section is its header, whatever stood there before the run.
TEST_P(Own_Document, AModelReferringToItsOwnDocumentGetsItsEmptySection) {
  const std::string reference = GetParam().Reference;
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
    ::testing::Values(Own_Document_Case{"over_an_old_document", "car.mpd", true},
                      Own_Document_Case{"without_an_old_document", "car.mpd", false},
                      Own_Document_Case{"spelt_otherwise", "./car.mpd", true}),
    [](const auto& info) { return std::string(info.param.Name); });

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

// Limits on memory and descriptors are the sanitizers' undoing, not the
// program's.
bool Is_Sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

// The program never started: the system's loader failed for want of a
// resource that the test took away (to map the libraries, or to make the
// first thread's TLS, whichever the limit hits first for this binary).
bool Loader_Failed(const Run_Result& result) {
  return result.Exit_Status == 127 &&
         (result.Standard_Error.find("error while loading shared libraries") != std::string::npos ||
          result.Standard_Error.find("cannot allocate TLS data structures") != std::string::npos);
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
  Held_Run(const fs::path& directory, const std::vector<std::string>& words) {
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return;
    fcntl(pipe_ends[1], F_SETPIPE_SZ, 4096);
    Read_End_ = pipe_ends[0];
    const std::string command = "exec " + Command_Line(words);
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
};
void PrintTo(const Stop_Case& c, std::ostream* out) { *out << c.Name; }

class Stopped_Run : public Fault, public ::testing::WithParamInterface<Stop_Case> {};

// Stopped between two sections of a large document, megabytes of it written.
TEST_P(Stopped_Run, LeavesWhatStoodUnderTheNameAndNothingElse) {
  if (Target_Is_Windows()) {
    GTEST_SKIP() << "POSIX signals reach a program under wine as no Windows program gets them";
  }
  std::string model = "0 car\n" + Reference_Prefix + "wheel.dat\n" + Many_Long_References();
  for (int i = 0; i < 200000; ++i) model += "0 a line of the model, to make the document large\n";
  File("car.dat", model);
  File("wheel.dat", "0 wheel\n");
  File("pad.dat", "0 pad\n");
  if (GetParam().Old_Document) File("car.mpd", "old\n");
  const auto before = Snapshot(Directory.Path());

  Held_Run run(Directory.Path(), {"-model", "car", "-overwrite"});
  ASSERT_TRUE(run.Held(Wheel_Scanned));
  if (GetParam().Signal != SIGPIPE) run.Signal(GetParam().Signal);
  const Run_Result result = run.Finish(GetParam().Signal == SIGPIPE);
  EXPECT_EQ(result.Exit_Status, 128 + GetParam().Signal);
  EXPECT_EQ(Snapshot(Directory.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, Stopped_Run,
                         ::testing::Values(Stop_Case{"interrupt", SIGINT, true},
                                           Stop_Case{"terminate", SIGTERM, false},
                                           Stop_Case{"hang_up", SIGHUP, true},
                                           Stop_Case{"broken_pipe", SIGPIPE, true},
                                           Stop_Case{"kill", SIGKILL, true},
                                           Stop_Case{"kill_without_old_document", SIGKILL, false}),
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
};
void PrintTo(const Failure_Point& c, std::ostream* out) { *out << c.Name; }

class Failed_Run : public Fault, public ::testing::WithParamInterface<Failure_Point> {};

TEST_P(Failed_Run, LeavesWhatStoodUnderTheNameAndNothingElse) {
  if (Target_Is_Windows() && !GetParam().Shell_Head.empty()) {
    GTEST_SKIP() << "a Linux limit ends wine itself, not the program";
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
  EXPECT_EQ(Snapshot(Directory.Path()), before);
}

void Make_Unreadable_Sub_File(const fs::path& directory) {
  // Reading a process's memory file from its start fails with an I/O error.
  fs::create_symlink("/proc/self/mem", directory / "bad.dat");
}

INSTANTIATE_TEST_SUITE_P(
    Points, Failed_Run,
    ::testing::Values(Failure_Point{"a_sub_file_fails_to_read", Make_Unreadable_Sub_File, "", 1,
                                    true},
                      Failure_Point{"a_sub_file_fails_to_read_without_old_document",
                                    Make_Unreadable_Sub_File, "", 1, false},
                      Failure_Point{"over_the_file_size_limit", [](const fs::path&) {},
                                    "ulimit -f 100", 128 + SIGXFSZ, true},
                      Failure_Point{"over_the_file_size_limit_without_old_document",
                                    [](const fs::path&) {}, "ulimit -f 100", 128 + SIGXFSZ, false}),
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

}  // namespace
}  // namespace Tessaro::Testing
