#include "support/replacement/replacement_file.hpp"

// Compiled everywhere, so that every build and every check reads it; only
// Windows builds compile what it holds.
#if defined(_WIN32)

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>

#include "support/base/failures.hpp"
#include "support/file_names/native_names.hpp"
#include "support/replacement/signal_cleanup.hpp"
#include "support/replacement/temporary_names.hpp"

// The replacement on Windows: a named temporary file, marked for deletion
// until it is moved over the target.

namespace Tessaro {

namespace {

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
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    default:
      return EIO;
  }
}

}  // namespace

void Replacement_File::Close_Descriptors() noexcept {
  if (File_ >= 0) _close(File_);
  File_ = -1;
}

int Replacement_File::Remove_Temporary() {
  Close_Descriptors();
  int failure = 0;
  // A file marked for deletion went with its last handle.
  if (!Temporary_Name_.empty() &&
      DeleteFileW(Native_Names::Native_Path(Temporary_Name_).c_str()) == 0 &&
      !(Deleted_On_Close_ && GetLastError() == ERROR_FILE_NOT_FOUND)) {
    failure = Code_Of(GetLastError());
  }
  Deleted_On_Close_ = false;
  return failure;
}

void Replacement_File::Open(const std::string& name, const std::string& native, bool may_replace) {
  Start(name, may_replace);
  Target_Path_ = native;
  Target_Last_ = Last_Component(native);
  if (Native_Names::Has_Overlong_Component(native)) {
    throw Name_Error(File_Message(name, System_Reason(ENAMETOOLONG)));
  }
  // Opening for writing asks the system whether the target may be written,
  // without changing it; only a missing file, not a missing directory nor a
  // name the system refuses, means a new document. The target is opened
  // once, and written through that handle when it is written in place.
  const HANDLE target = CreateFileW(Native_Names::Native_Path(native).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (target == INVALID_HANDLE_VALUE) {
    if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
      throw Name_Error(File_Message(name, System_Reason(Code_Of(error))));
    }
    if (!Create_Temporary(0)) Open_Direct(native);
    return;
  }
  Target_Identity_ = Identity_Of_Handle(target);
  // A device or a pipe: written in place.
  if (!Target_Identity_) return Write_Through_Handle(target, false);
  Replaces_ = true;
  bool staged = false;
  try {
    staged = Create_Temporary(0);
  } catch (...) {
    CloseHandle(target);
    throw;
  }
  if (staged) {
    CloseHandle(target);
    return;
  }
  Write_Through_Handle(target, true);
}

void Replacement_File::Write_Through_Handle(void* handle, bool keep_content) {
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
  if (descriptor < 0) {
    CloseHandle(handle);
    throw Name_Error(File_Message(Name_, System_Reason(EMFILE)));
  }
  Write_In_Place(descriptor, keep_content);
}

void Replacement_File::Empty_Target() {
  if (!To_Empty_) return;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(In_Place_));
  LARGE_INTEGER start{};
  if (SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) == 0 || SetEndOfFile(handle) == 0) {
    throw Device_Error(File_Message(Name_, System_Reason(Code_Of(GetLastError()))));
  }
  To_Empty_ = false;
}

bool Replacement_File::Leads_To_Target(const std::string&) const { return false; }

bool Replacement_File::Create_Temporary(unsigned) {
  const std::string directory = Directory_Part(Target_Path_);
  for (int attempt = 0; attempt < Temporary_Names::Attempts; ++attempt) {
    const std::string temporary =
        Temporary_Names::Join(directory, Temporary_Names::Beside(Target_Last_));
    // Shared for deletion, so that the signal handler can remove it while
    // it is open.
    const HANDLE handle = CreateFileW(Native_Names::Native_Path(temporary).c_str(),
                                      GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const int code = Code_Of(GetLastError());
      if (code == EEXIST) continue;
      if (code == EACCES && Replaces_) return false;
      throw Name_Error(File_Message(Name_, System_Reason(code)));
    }
    File_ = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    if (File_ < 0) {
      CloseHandle(handle);
      DeleteFileW(Native_Names::Native_Path(temporary).c_str());
      throw Name_Error(File_Message(Name_, System_Reason(EMFILE)));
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
  throw Name_Error(File_Message(Name_, System_Reason(EEXIST)));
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

}  // namespace Tessaro

#endif
