#include "support/replacement/replacement_file.hpp"

// Compiled everywhere, so that every build and every check reads it; only
// POSIX builds compile what it holds.
#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "support/base/failures.hpp"
#include "support/file_names/native_names.hpp"
#include "support/replacement/signal_cleanup.hpp"
#include "support/replacement/temporary_names.hpp"

// The replacement on POSIX systems: an unnamed file where Linux makes one,
// else a named temporary file, linked or renamed into the target's place.

namespace Tessaro {

namespace {

// The file a name leads to through symbolic links, whether or not it exists:
// replacing it keeps every link a link. A loop is left for the open to name.
std::string Follow_Links(const std::string& native, bool& was_link) {
  std::string path = native;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    was_link = true;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return path;
    target.resize(static_cast<std::size_t>(length));
    path = target.front() == '/' ? target : Temporary_Names::Join(Directory_Part(path), target);
  }
  return path;
}

int Open_Directory(const std::string& directory) {
#if defined(O_PATH)
  // Needs no right to list the directory, only to pass through it.
  constexpr int Flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
  constexpr int Flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
  return open(directory.c_str(), Flags);
}

// A directory that refuses new files may still hold a target that may be
// written: that one is then written in place.
bool Refuses_New_Files(int code) { return code == EACCES || code == EPERM || code == EROFS; }

#if defined(O_TMPFILE)
// An unnamed file gets its name through /proc, which may be missing.
std::string Descriptor_Path(int descriptor) {
  return "/proc/self/fd/" + std::to_string(descriptor);
}
bool Can_Name_Unnamed_Files() { return access("/proc/self/fd", X_OK) == 0; }
#endif

}  // namespace

void Replacement_File::Close_Descriptors() noexcept {
  if (File_ >= 0) close(File_);
  if (Directory_ >= 0) close(Directory_);
  Directory_ = -1;
  File_ = -1;
}

int Replacement_File::Remove_Temporary() {
  if (!Temporary_Name_.empty() && unlinkat(Directory_, Temporary_Name_.c_str(), 0) != 0) {
    return errno;
  }
  return 0;
}

void Replacement_File::Open(const std::string& name, const std::string& native, bool may_replace) {
  Start(name, may_replace);
  Target_Path_ = Follow_Links(native, Target_Is_Link_);
  Target_Last_ = Last_Component(Target_Path_);
  unsigned mode = 0666;
  // Opening for writing asks the system whether the target may be written,
  // without changing it: a protected document stays refused, and renaming
  // never becomes a way around its protection. The target is opened once
  // only: a FIFO's reader would take a second open for a writer that came
  // and went.
  int target = open(Target_Path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (target < 0 && errno == ENXIO) {
    // A FIFO without a reader waits for one, as writing a FIFO does; a
    // socket is refused.
    do {
      target = open(Target_Path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (target < 0 && errno == EINTR);
    if (target < 0) throw Name_Error(File_Message(name, System_Reason()));
    return Write_In_Place(target, false);
  }
  if (target < 0 && errno != ENOENT) throw Name_Error(File_Message(name, System_Reason()));
  struct stat status {};
  if (target >= 0) {
    if (fstat(target, &status) != 0) {
      const int code = errno;
      close(target);
      throw Name_Error(File_Message(name, System_Reason(code)));
    }
    if (!S_ISREG(status.st_mode)) {
      // A device or a FIFO with its reader: written as it is, blocking.
      const int flags = fcntl(target, F_GETFL);
      if (flags < 0 || fcntl(target, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int code = errno;
        close(target);
        throw Name_Error(File_Message(name, System_Reason(code)));
      }
      return Write_In_Place(target, false);
    }
    Replaces_ = true;
    mode = status.st_mode & 07777;
    Target_Identity_ = Identity_Of_Status(status);
  }
  Directory_ = Open_Directory(Directory_Part(Target_Path_));
  if (Directory_ < 0) {
    const int code = errno;
    if (target >= 0) close(target);
    throw Name_Error(File_Message(name, System_Reason(code)));
  }
  if (target >= 0 && Rename_Is_Refused(status)) {
    Release();
    return Write_In_Place(target, true);
  }
  bool staged = false;
  try {
    staged = Create_Temporary(mode);
  } catch (...) {
    if (target >= 0) close(target);
    throw;
  }
  if (staged) {
    if (target >= 0) close(target);
    return;
  }
  Release();
  if (target >= 0) return Write_In_Place(target, true);
  Open_Direct(native);
}

// In a directory with the sticky bit, only the owner of a file, the owner
// of the directory or the administrator may rename over it: the rename of
// a finished document over another user's file would fail at the end of
// the run, once all the work is done.
bool Replacement_File::Rename_Is_Refused(const struct stat& target) const {
  struct stat directory {};
  if (fstat(Directory_, &directory) != 0 || (directory.st_mode & S_ISVTX) == 0) return false;
  const uid_t user = geteuid();
  return user != 0 && target.st_uid != user && directory.st_uid != user;
}

bool Replacement_File::Leads_To_Target(const std::string& native) const {
  bool was_link = false;
  const std::string path = Follow_Links(native, was_link);
  if (!was_link) return false;
  const std::optional<Name_Place> place = Place_Of(path);
  return place && place == Place_Of(Target_Path_);
}

void Replacement_File::Empty_Target() {
  if (!To_Empty_) return;
  if (ftruncate(In_Place_, 0) != 0) throw Device_Error(File_Message(Name_, System_Reason()));
  To_Empty_ = false;
}

bool Replacement_File::Create_Temporary(unsigned mode) {
  int code = 0;
#if defined(O_TMPFILE)
  if (Can_Name_Unnamed_Files()) {
    File_ = openat(Directory_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode & 0777);
    code = File_ < 0 ? errno : 0;
  }
#endif
  if (File_ < 0 && !Refuses_New_Files(code)) {
    // Named instead: a kill can leave it behind; the signals that can be
    // caught remove it.
    Signal_Cleanup::Install();
    for (int attempt = 0; attempt < Temporary_Names::Attempts && File_ < 0; ++attempt) {
      const std::string temporary = Temporary_Names::Beside(Target_Last_);
      const Signal_Cleanup::Signals_Held held;
      File_ = openat(Directory_, temporary.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
      code = File_ < 0 ? errno : 0;
      if (File_ >= 0) {
        Temporary_Name_ = temporary;
        Signal_Cleanup::Register(Directory_, temporary.c_str());
      }
      if (code != EEXIST) break;
    }
  }
  if (File_ < 0) {
    if (Refuses_New_Files(code)) return false;
    throw Name_Error(File_Message(Name_, System_Reason(code == 0 ? EEXIST : code)));
  }
  Staged_ = true;
  // The umask shaped the new file; a replacement keeps what the user gave
  // the file it replaces.
  if (Replaces_ && fchmod(File_, mode) != 0) Fail_Commit(errno, true);
  const int copy = dup(File_);
  Stream_ = copy < 0 ? nullptr : fdopen(copy, "wb");
  if (Stream_ == nullptr) {
    const int reason = errno;
    if (copy >= 0) close(copy);
    Fail_Commit(reason, true);
  }
  return true;
}

void Replacement_File::Sync() {
  if (Synced_) return;
  if (fsync(File_) != 0) Fail_Commit(errno, false);
  Synced_ = true;
}

// Over whatever stands under the target name now. An unnamed file needs a
// name of its own first, for the moment until the rename.
void Replacement_File::Replace_Target() {
  Sync();
#if defined(O_TMPFILE)
  if (Temporary_Name_.empty()) {
    const std::string source = Descriptor_Path(File_);
    Signal_Cleanup::Install();
    for (int attempt = 0; attempt < Temporary_Names::Attempts && Temporary_Name_.empty();
         ++attempt) {
      const std::string temporary = Temporary_Names::Beside(Target_Last_);
      const Signal_Cleanup::Signals_Held held;
      if (linkat(AT_FDCWD, source.c_str(), Directory_, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        Temporary_Name_ = temporary;
        Signal_Cleanup::Register(Directory_, temporary.c_str());
      } else if (errno != EEXIST) {
        Fail_Commit(errno, true);
      }
    }
    if (Temporary_Name_.empty()) Fail_Commit(EEXIST, true);
  }
#endif
  Rename_Temporary();
}

// Names the file only where no file stands: a file that appeared under the
// name since the output was chosen is left alone, and the run fails.
void Replacement_File::Link_Without_Replacing() {
  int result = -1;
#if defined(O_TMPFILE)
  if (Temporary_Name_.empty()) {
    result = linkat(AT_FDCWD, Descriptor_Path(File_).c_str(), Directory_, Target_Last_.c_str(),
                    AT_SYMLINK_FOLLOW);
    if (result != 0) Fail_Commit(errno, true);
    return;
  }
#endif
#if defined(RENAME_NOREPLACE)
  int code = 0;
  {
    const Signal_Cleanup::Signals_Held held;
    result = renameat2(Directory_, Temporary_Name_.c_str(), Directory_, Target_Last_.c_str(),
                       RENAME_NOREPLACE);
    if (result == 0) {
      Temporary_Name_.clear();
      Signal_Cleanup::Unregister();
      return;
    }
    code = errno;
  }
  if (code != EINVAL && code != ENOSYS && code != ENOTSUP) Fail_Commit(code, true);
#endif
  // A file system without the exclusive rename: a new hard link is exclusive
  // too.
  if (linkat(Directory_, Temporary_Name_.c_str(), Directory_, Target_Last_.c_str(), 0) != 0) {
    Fail_Commit(errno, true);
  }
  if (unlinkat(Directory_, Temporary_Name_.c_str(), 0) != 0) {
    const int code = errno;
    Temporary_Name_.clear();
    Fail_Commit(code, false);
  }
  Temporary_Name_.clear();
}

void Replacement_File::Commit() {
  if (!Staged_) return;
  if (!May_Replace_) {
    Link_Without_Replacing();
  } else if (Replaces_ || !Link_New()) {
    // Over the old document, or over a file that appeared under the name
    // meanwhile: replaced as asked.
    Replace_Target();
  }
  Release();
}

// A brand-new document needs no sync. False when a file stands under the
// name by now.
bool Replacement_File::Link_New() {
#if defined(O_TMPFILE)
  if (Temporary_Name_.empty()) {
    if (linkat(AT_FDCWD, Descriptor_Path(File_).c_str(), Directory_, Target_Last_.c_str(),
               AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != EEXIST) Fail_Commit(errno, true);
    return false;
  }
#endif
  Rename_Temporary();
  return true;
}

// The rename and the end of the temporary name's registration are one
// step: a signal that comes after it finds nothing to remove, whatever
// happens to that name later.
void Replacement_File::Rename_Temporary() {
  const Signal_Cleanup::Signals_Held held;
  if (renameat(Directory_, Temporary_Name_.c_str(), Directory_, Target_Last_.c_str()) != 0) {
    const int code = errno;
    Fail_Commit(code, true);
  }
  Temporary_Name_.clear();
  Signal_Cleanup::Unregister();
}

}  // namespace Tessaro

#endif
