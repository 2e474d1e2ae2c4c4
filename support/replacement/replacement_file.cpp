#include "support/replacement/replacement_file.hpp"

#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "support/base/failures.hpp"
#include "support/file_names/native_names.hpp"
#include "support/replacement/signal_cleanup.hpp"

// What the platforms share; each one's way of staging and committing the
// file is in replacement_file_posix.cpp and replacement_file_windows.cpp.

namespace Tessaro {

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

void Replacement_File::Write_In_Place(int descriptor, bool keep_content) {
#if defined(_WIN32)
  std::FILE* stream = _fdopen(descriptor, "wb");
#else
  std::FILE* stream = fdopen(descriptor, "wb");
#endif
  if (stream == nullptr) {
    const int code = errno;
#if defined(_WIN32)
    _close(descriptor);
#else
    close(descriptor);
#endif
    throw Name_Error(File_Message(Name_, System_Reason(code)));
  }
  Stream_ = stream;
  Staged_ = false;
  In_Place_ = descriptor;
  To_Empty_ = keep_content;
}

void Replacement_File::Start(const std::string& name, bool may_replace) {
  Abandon();
  Name_ = name;
  May_Replace_ = may_replace;
  Replaces_ = false;
  Synced_ = false;
  Target_Identity_.reset();
  Target_Is_Link_ = false;
  In_Place_ = -1;
  To_Empty_ = false;
}

std::FILE* Replacement_File::Take_Stream() {
  std::FILE* stream = Stream_;
  Stream_ = nullptr;
  return stream;
}

void Replacement_File::Release() noexcept {
  if (Stream_ != nullptr) std::fclose(Stream_);
  Stream_ = nullptr;
  In_Place_ = -1;
  To_Empty_ = false;
  Signal_Cleanup::Unregister();
  Close_Descriptors();
  Staged_ = false;
}

void Replacement_File::Abandon() {
  if (!Staged_) {
    Release();
    return;
  }
  const std::string temporary = Temporary_Name_;
  const int failure = Remove_Temporary();
  Temporary_Name_.clear();
  Release();
  if (failure != 0) throw Device_Error(File_Message(temporary, System_Reason(failure)));
}

void Replacement_File::Fail_Commit(int code, bool naming) {
  try {
    Abandon();
  } catch (...) {
    // The failure to name the document is the one that counts.
  }
  const std::string message = File_Message(Name_, System_Reason(code));
  if (naming) throw Name_Error(message);
  throw Device_Error(message);
}

}  // namespace Tessaro
