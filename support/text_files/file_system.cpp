/*
 * Carries out whole-file operations by name. Names are turned into a native form for the system
 * calls, while messages keep the name as the caller gave it. Copy, Delete and Size first open the
 * file through the local Open, so one that cannot be opened raises Name_Error; failures after that
 * raise Device_Error. Exists instead relies on Input_File and answers false for an absent file,
 * and Name_Is_Taken answers false when the status query fails.
 */
#include "support/text_files/file_system.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include "support/base/failures.hpp"
#include "support/file_names/name_lookup.hpp"
#include "support/file_names/native_names.hpp"
#include "support/file_names/native_queries.hpp"
#include "support/text_files/input_file.hpp"
#include "support/text_files/output_file.hpp"

namespace Tessaro::File_System {

namespace {

// Ignores what fclose returns, so a stream whose last write matters has to be closed by hand, as
// Copy does with its output.
struct File_Closer {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File_Handle = std::unique_ptr<std::FILE, File_Closer>;

File_Handle Open(const std::string& name, const char* mode, const std::string& native) {
  errno = 0;
  std::FILE* file = Native_Names::Open_Stream(native, mode);
  if (file == nullptr) throw Name_Error(File_Message(name, System_Reason()));
  return File_Handle(file);
}

}  // namespace

bool Open_If_Exists(Text_Files::Input_File& file, const std::string& name, std::string& reason) {
  try {
    return file.Open_If_Present(name, reason);
  } catch (...) {
    // Only exceptions come here; a file that is merely absent is a false answer and prints
    // nothing.
    Text_Files::Output_File::Standard_Output().Put_Line(
        "File_System.Exists: Unexpected exception.");
    throw;
  }
}

bool Exists(const std::string& name) {
  // Its block is only allocated by a read, and nothing is read.
  Text_Files::Input_File file;
  std::string reason;
  return Open_If_Exists(file, name, reason);
}

void Copy(const std::string& source, const std::string& target) {
  File_Handle input = Open(source, "rb", Name_Lookup::Name_For_Reading(source));
  const std::string native_target = Name_Lookup::Name_For_Creating(target);
  File_Handle output = Open(target, "wb", native_target);
  // Reached only when the target was really opened, as a failed Open throws first.
  Name_Lookup::Note_Created(native_target);
  char block[4096];
  for (;;) {
    const std::size_t got = std::fread(block, 1, sizeof block, input.get());
    // fread gives 0 both at the end and on an error, and ferror tells them apart. A file of 10000
    // bytes comes as 4096, 4096, 1808 and then 0.
    if (got == 0) {
      if (std::ferror(input.get())) throw Device_Error(File_Message(source, System_Reason()));
      break;
    }
    if (std::fwrite(block, 1, got, output.get()) != got) {
      throw Device_Error(File_Message(target, System_Reason()));
    }
  }
  input.reset();
  errno = 0;
  // Bytes still buffered are written by fclose, so a full disk may show only here. The handle is
  // released first, or its deleter would close the stream a second time.
  if (std::fclose(output.release()) != 0) throw Device_Error(File_Message(target, System_Reason()));
}

void Delete(const std::string& name) {
  const std::string native = Name_Lookup::Name_For_Reading(name);
  // Opening first gives the same failure as the other operations when the
  // file cannot be read.
  Open(name, "rb", native).reset();
  std::error_code error;
  // Remove may answer false with no error set; a fixed reason is then given, as error has none to
  // tell.
  if (!Native_Queries::Remove(native, error) || error) {
    throw Device_Error(File_Message(name, error ? error.message() : "No such file or directory"));
  }
}

std::int32_t Size(const std::string& name) {
  const std::string native = Name_Lookup::Name_For_Reading(name);
  Open(name, "rb", native).reset();
  std::error_code error;
  const std::uintmax_t size = Native_Queries::File_Size(native, error);
  if (error) throw Device_Error(File_Message(name, error.message()));
  // Checked before the cast, which could not hold more: 2147483647 passes, 2147483648 raises.
  if (size > static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max())) {
    throw Device_Error(File_Message(name, "File too large"));
  }
  return static_cast<std::int32_t>(size);
}

bool Name_Is_Taken(const std::string& name) {
  if (Native_Names::Names_No_File(name)) return false;
  const std::string native = Name_Lookup::Name_For_Creating(name);
  std::error_code error;
  // The status of the name itself, with a symbolic link not followed, so that a dangling link is
  // still seen.
  const std::filesystem::file_status status = Native_Queries::Link_Status(native, error);
  if (error || !std::filesystem::exists(status)) return false;
  if (std::filesystem::is_symlink(status)) {
    const std::filesystem::file_status target = Native_Queries::Status(native, error);
    // A link counts as taken unless it leads to a directory; a target that cannot be queried
    // leaves it taken.
    return error || !std::filesystem::is_directory(target);
  }
  return !std::filesystem::is_directory(status);
}

}  // namespace Tessaro::File_System
