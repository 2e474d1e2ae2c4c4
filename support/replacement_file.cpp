#include "support/replacement_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "support/failures.hpp"
#include "support/native_names.hpp"
#include "support/signal_cleanup.hpp"

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>

#include <climits>
#include <cstdio>
#endif

namespace Tessaro {

namespace {

// Temporary names are tried until one is free; so many taken means the
// directory is being attacked or full of leftovers.
constexpr int Name_Attempts = 100;

// A temporary name beside the target, hidden where a leading dot hides, and
// short enough for any file system however long the target's name is.
std::string Temporary_Name(const std::string& last_component) {
  static unsigned counter = 0;
#if defined(_WIN32)
  const auto process = static_cast<unsigned long long>(_getpid());
#else
  const auto process = static_cast<unsigned long long>(getpid());
#endif
  unsigned long long seed =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (process << 32) ^ (static_cast<unsigned long long>(++counter) * 0x9E3779B97F4A7C15ULL);
  static constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 8; ++i) {
    suffix += Digits[seed % 36];
    seed /= 36;
  }
  std::string name(1, '.');
  name.append(last_component, 0, 200);
  // Cut inside a character, the name would no longer be UTF-8, and Windows
  // would spell all of it in the ANSI code page.
  if (last_component.size() > 200)
    name.resize(name.size() - Native_Names::Incomplete_Utf8_Tail(name));
  name += '.';
  name += suffix;
  name += ".tmp";
  return name;
}

std::string Reason(int code) { return std::strerror(code); }

#if defined(_WIN32)
// The C runtime's codes for the system's errors that matter here, so the
// reasons read as the runtime's own do.
int Code_Of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return EISDIR;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    default:
      return EIO;
  }
}

std::string Join(const std::string& directory, const std::string& name) {
  if (directory == ".") return name;
  const char last = directory.back();
  return last == '\\' || last == '/' || last == ':' ? directory + name : directory + "\\" + name;
}
#else
std::string Join(const std::string& directory, const std::string& name) {
  if (directory == ".") return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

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
    path = target.front() == '/' ? target : Join(Directory_Part(path), target);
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
#endif

}  // namespace

Replacement_File::~Replacement_File() {
  try {
    Abandon();
  } catch (...) {
    // Already failing: the failure reported is the first one.
  }
}

void Replacement_File::Open_Direct(const std::string& native) {
  errno = 0;
  std::FILE* stream = Native_Names::Open_Stream(native, "wb");
  if (stream == nullptr) throw Name_Error(File_Message(Name_, System_Reason()));
  Stream_ = stream;
  Staged_ = false;
}

std::FILE* Replacement_File::Take_Stream() {
  std::FILE* stream = Stream_;
  Stream_ = nullptr;
  return stream;
}

void Replacement_File::Release() noexcept {
  if (Stream_ != nullptr) std::fclose(Stream_);
  Stream_ = nullptr;
  Signal_Cleanup::Unregister();
#if defined(_WIN32)
  if (File_ >= 0) _close(File_);
#else
  if (File_ >= 0) close(File_);
  if (Directory_ >= 0) close(Directory_);
  Directory_ = -1;
#endif
  File_ = -1;
  Staged_ = false;
}

void Replacement_File::Abandon() {
  if (!Staged_) {
    Release();
    return;
  }
  const std::string temporary = Temporary_Name_;
  int failure = 0;
#if defined(_WIN32)
  if (File_ >= 0) _close(File_);
  File_ = -1;
  // A file marked for deletion went with its last handle.
  if (!temporary.empty() && DeleteFileW(Native_Names::Native_Path(temporary).c_str()) == 0 &&
      !(Deleted_On_Close_ && GetLastError() == ERROR_FILE_NOT_FOUND)) {
    failure = Code_Of(GetLastError());
  }
  Deleted_On_Close_ = false;
#else
  if (!temporary.empty() && unlinkat(Directory_, temporary.c_str(), 0) != 0) failure = errno;
#endif
  Temporary_Name_.clear();
  Release();
  if (failure != 0) throw Device_Error(File_Message(temporary, Reason(failure)));
}

void Replacement_File::Fail_Commit(int code, bool naming) {
  try {
    Abandon();
  } catch (...) {
    // The failure to name the document is the one that counts.
  }
  const std::string message = File_Message(Name_, Reason(code));
  if (naming) throw Name_Error(message);
  throw Device_Error(message);
}

#if defined(_WIN32)

void Replacement_File::Open(const std::string& name, const std::string& native, bool may_replace) {
  Abandon();
  Name_ = name;
  May_Replace_ = may_replace;
  Replaces_ = false;
  Synced_ = false;
  Target_Identity_.reset();
  Target_Is_Link_ = false;
  Target_Path_ = native;
  Target_Last_ = Last_Component(native);
  if (Native_Names::Has_Overlong_Component(native)) {
    throw Name_Error(File_Message(name, Reason(ENAMETOOLONG)));
  }
  // Opening for writing asks the system whether the target may be written,
  // without changing it; only a missing file, not a missing directory nor a
  // name the system refuses, means a new document.
  const HANDLE target = CreateFileW(Native_Names::Native_Path(native).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (target != INVALID_HANDLE_VALUE) {
    Target_Identity_ = Identity_Of_Handle(target);
    CloseHandle(target);
    // A device or a pipe: written in place.
    if (!Target_Identity_) return Open_Direct(native);
    Replaces_ = true;
  } else if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
    throw Name_Error(File_Message(name, Reason(Code_Of(error))));
  }
  if (!Create_Temporary(0)) return Open_Direct(native);
}

bool Replacement_File::Create_Temporary(unsigned) {
  const std::string directory = Directory_Part(Target_Path_);
  for (int attempt = 0; attempt < Name_Attempts; ++attempt) {
    const std::string temporary = Join(directory, Temporary_Name(Target_Last_));
    // Shared for deletion, so that the signal handler can remove it while
    // it is open.
    const HANDLE handle = CreateFileW(Native_Names::Native_Path(temporary).c_str(),
                                      GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const int code = Code_Of(GetLastError());
      if (code == EEXIST) continue;
      if (code == EACCES && Replaces_) return false;
      throw Name_Error(File_Message(Name_, Reason(code)));
    }
    File_ = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    if (File_ < 0) {
      CloseHandle(handle);
      DeleteFileW(Native_Names::Native_Path(temporary).c_str());
      throw Name_Error(File_Message(Name_, Reason(EMFILE)));
    }
    Temporary_Name_ = temporary;
    Staged_ = true;
    // Marked for deletion until Commit takes the mark off: a process that
    // is killed, whose handles the system closes, then leaves nothing.
    FILE_DISPOSITION_INFO disposition{TRUE};
    Deleted_On_Close_ = SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                                   sizeof disposition) != 0;
    Signal_Cleanup::Install();
    Signal_Cleanup::Register(-1, Temporary_Name_.c_str());
    const int copy = _dup(File_);
    Stream_ = copy < 0 ? nullptr : _fdopen(copy, "wb");
    if (Stream_ == nullptr) {
      if (copy >= 0) _close(copy);
      Fail_Commit(EMFILE, true);
    }
    return true;
  }
  throw Name_Error(File_Message(Name_, Reason(EEXIST)));
}

void Replacement_File::Sync() {
  if (Synced_) return;
  if (_commit(File_) != 0) Fail_Commit(errno, false);
  Synced_ = true;
}

void Replacement_File::Replace_Target() { Move_To_Target(MOVEFILE_REPLACE_EXISTING); }

void Replacement_File::Link_Without_Replacing() { Move_To_Target(0); }

void Replacement_File::Move_To_Target(unsigned long flags) {
  if (Deleted_On_Close_) {
    FILE_DISPOSITION_INFO disposition{FALSE};
    if (SetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(File_)),
                                   FileDispositionInfo, &disposition, sizeof disposition) == 0) {
      Fail_Commit(Code_Of(GetLastError()), false);
    }
    Deleted_On_Close_ = false;
  }
  _close(File_);
  File_ = -1;
  if (MoveFileExW(Native_Names::Native_Path(Temporary_Name_).c_str(),
                  Native_Names::Native_Path(Target_Path_).c_str(),
                  flags | MOVEFILE_WRITE_THROUGH) == 0) {
    Fail_Commit(Code_Of(GetLastError()), true);
  }
  Temporary_Name_.clear();
}

void Replacement_File::Commit() {
  if (!Staged_) return;
  if (!May_Replace_) {
    Link_Without_Replacing();
  } else {
    if (Replaces_) Sync();
    Replace_Target();
  }
  Release();
}

#else

void Replacement_File::Open(const std::string& name, const std::string& native, bool may_replace) {
  Abandon();
  Name_ = name;
  May_Replace_ = may_replace;
  Replaces_ = false;
  Synced_ = false;
  Target_Identity_.reset();
  Target_Is_Link_ = false;
  Target_Path_ = Follow_Links(native, Target_Is_Link_);
  Target_Last_ = Last_Component(Target_Path_);
  unsigned mode = 0666;
  // Opening for writing asks the system whether the target may be written,
  // without changing it: a protected document stays refused, and renaming
  // never becomes a way around its protection.
  const int target = open(Target_Path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (target >= 0) {
    struct stat status {};
    const bool known = fstat(target, &status) == 0;
    close(target);
    if (!known || !S_ISREG(status.st_mode)) return Open_Direct(native);
    Replaces_ = true;
    mode = status.st_mode & 07777;
    Target_Identity_ = File_Identity{static_cast<std::uint64_t>(status.st_dev),
                                     static_cast<std::uint64_t>(status.st_ino)};
  } else if (errno == ENXIO) {
    // A FIFO without a reader, or a socket: written in place, as before.
    return Open_Direct(native);
  } else if (errno != ENOENT) {
    throw Name_Error(File_Message(name, System_Reason()));
  }
  Directory_ = Open_Directory(Directory_Part(Target_Path_));
  if (Directory_ < 0) throw Name_Error(File_Message(name, System_Reason()));
  if (!Create_Temporary(mode)) {
    Release();
    return Open_Direct(native);
  }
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
    for (int attempt = 0; attempt < Name_Attempts && File_ < 0; ++attempt) {
      const std::string temporary = Temporary_Name(Target_Last_);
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
    throw Name_Error(File_Message(Name_, Reason(code == 0 ? EEXIST : code)));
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
    for (int attempt = 0; attempt < Name_Attempts && Temporary_Name_.empty(); ++attempt) {
      const std::string temporary = Temporary_Name(Target_Last_);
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
  if (renameat(Directory_, Temporary_Name_.c_str(), Directory_, Target_Last_.c_str()) != 0) {
    Fail_Commit(errno, true);
  }
  Temporary_Name_.clear();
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
  result = renameat2(Directory_, Temporary_Name_.c_str(), Directory_, Target_Last_.c_str(),
                     RENAME_NOREPLACE);
  if (result == 0) {
    Temporary_Name_.clear();
    return;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) Fail_Commit(errno, true);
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
  if (renameat(Directory_, Temporary_Name_.c_str(), Directory_, Target_Last_.c_str()) != 0) {
    Fail_Commit(errno, true);
  }
  Temporary_Name_.clear();
  return true;
}

#endif

}  // namespace Tessaro
