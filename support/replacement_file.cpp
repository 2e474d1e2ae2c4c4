#include "support/replacement_file.hpp"

#include <cerrno>

#include "support/failures.hpp"
#include "support/native_names.hpp"
#include "support/signal_cleanup.hpp"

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
  if (Whole_Only_) throw Name_Error(File_Message(Name_, "Can not be replaced whole"));
  errno = 0;
  std::FILE* stream = Native_Names::Open_Stream(native, "wb");
  if (stream == nullptr) throw Name_Error(File_Message(Name_, System_Reason()));
  Stream_ = stream;
  Staged_ = false;
}

void Replacement_File::Start(const std::string& name, bool may_replace) {
  Abandon();
  Name_ = name;
  May_Replace_ = may_replace;
  Replaces_ = false;
  Synced_ = false;
  Target_Identity_.reset();
  Target_Is_Link_ = false;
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
