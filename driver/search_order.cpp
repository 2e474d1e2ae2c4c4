/*
 * Resolves a referenced name to a place and a path by trying the name as given, then the model's
 * folder, then the library's folders, and stopping at the first match. Set_Model_Folder and
 * Set_Library supply the prefixes that the look-ups put before a name, so a look-up made before
 * them searches fewer places. Open and Find_Ahead walk the same order, one opening what it finds
 * and the other only locating it. An absolute name is tried only as given.
 */
#include "driver/search_order.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "support/failures.hpp"
#include "support/file_system.hpp"
#include "support/name_lookup.hpp"
#include "support/native_queries.hpp"

namespace Tessaro {

namespace {

// Where a name's folder ends on this platform.
#if defined(_WIN32)
constexpr const char* Separators = "\\/:";
#else
constexpr const char* Separators = "/";
#endif

// The library's folders in the order clients search them.
struct Library_Subfolder {
  const char* Name;
  Search_Order::Place Where;
};
// The order decides which file wins: a name present in both "parts" and "Unofficial/parts" is
// taken as official, so Open does not open it.
constexpr Library_Subfolder Library_Subfolders[] = {
    {"p", Search_Order::Place::Official_Library},
    {"parts", Search_Order::Place::Official_Library},
    {"models", Search_Order::Place::Unofficial_Library},
    {"Unofficial/p", Search_Order::Place::Unofficial_Library},
    {"Unofficial/parts", Search_Order::Place::Unofficial_Library},
};

}  // namespace

// Names are formed with either separator and opened by the lookup's rules
// for backslashes; a drive letter makes a name absolute on Windows, and a
// leading backslash means the root wherever the model was written.
bool Search_Order::Is_Absolute(const std::string& name) {
  return !name.empty() && (name.front() == '/' || name.front() == '\\' ||
                           (name.size() >= 2 && name[1] == ':'));
}

void Search_Order::Set_Model_Folder(const std::string& model_native) {
  // Cleared first, so that both early returns leave no model folder rather than an earlier one.
  Model_Folder_.clear();
  const std::size_t separator = model_native.find_last_of(Separators);
  if (separator == std::string::npos) return;
  // The separator is kept because names are appended directly: "cars/wheel.ldr" gives "cars/", and
  // "axle.dat" is then tried as "cars/axle.dat".
  std::string folder = model_native.substr(0, separator + 1);
  // A folder that is the current directory would only be searched twice.
  if (Native_Queries::Is_Same_File(folder, ".")) return;
  Model_Folder_ = std::move(folder);
}

void Search_Order::Set_Library(const std::string& folder) {
  std::error_code error;
  const std::filesystem::file_status status = Native_Queries::Status(folder, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    throw Name_Error(File_Message(folder, "No such file or directory"));
  }
  if (error) throw Name_Error(File_Message(folder, System_Reason(error.value())));
  if (status.type() != std::filesystem::file_type::directory) {
    throw Name_Error(File_Message(folder, "Not a directory"));
  }
  std::string prefix = folder;
  if (prefix.find_last_of(Separators) != prefix.size() - 1) prefix += '/';
  // Reached only after the checks that throw, so a rejected folder leaves the earlier library in
  // place.
  Library_.clear();
  for (const Library_Subfolder& subfolder : Library_Subfolders) {
    std::string native;
    if (Name_Lookup::Find_Directory(prefix + subfolder.Name, native)) {
      Library_.push_back({std::move(native), subfolder.Where});
    }
  }
  // Set even when none of the subfolders was found; Scan_Files then still puts missing names in
  // Not_Bundled until the scan ends.
  Has_Library_ = true;
}

std::vector<std::string> Search_Order::Local_Paths(const std::string& name) const {
  std::vector<std::string> paths{name};
  if (!Model_Folder_.empty() && !Is_Absolute(name)) paths.push_back(Model_Folder_ + name);
  return paths;
}

Search_Order::Found Search_Order::Open(Text_Files::Input_File& file, const std::string& name,
                                       std::string& reason) const {
  if (File_System::Open_If_Exists(file, name, reason)) return {Place::Current_Directory, name};
  if (Is_Absolute(name)) return {};
  // Failures in the later places go here and are dropped, so the caller's reason tells of the name
  // as it was given.
  std::string other_reason;
  if (!Model_Folder_.empty()) {
    std::string path = Model_Folder_ + name;
    if (File_System::Open_If_Exists(file, path, other_reason)) {
      return {Place::Model_Folder, std::move(path)};
    }
  }
  std::string native;
  for (const Library_Folder& folder : Library_) {
    std::string path = folder.Prefix + name;
    if (!Name_Lookup::Find_Listed(path, native)) continue;
    // Returned with the file unopened: Scan_Files only records an official part's name.
    if (folder.Where == Place::Official_Library) return {folder.Where, std::move(path)};
    // An unofficial file that does not open lets the search go on to the next folder.
    if (File_System::Open_If_Exists(file, path, other_reason)) return {folder.Where, std::move(path)};
  }
  return {};
}

Search_Order::Found Search_Order::Find_Ahead(const std::string& name, std::string& native) const {
  if (Name_Lookup::Find_For_Reading(name, native)) return {Place::Current_Directory, name};
  if (Is_Absolute(name)) return {};
  if (!Model_Folder_.empty()) {
    std::string path = Model_Folder_ + name;
    if (Name_Lookup::Find_For_Reading(path, native)) return {Place::Model_Folder, std::move(path)};
  }
  for (const Library_Folder& folder : Library_) {
    std::string path = folder.Prefix + name;
    // Being listed is enough here, for official and unofficial folders alike, since nothing is
    // opened.
    if (Name_Lookup::Find_Listed(path, native)) return {folder.Where, std::move(path)};
  }
  return {};
}

bool Search_Order::Is_Official_Part(const std::string& name) const {
  if (Is_Absolute(name)) return false;
  std::string native;
  for (const Library_Folder& folder : Library_) {
    if (folder.Where == Place::Official_Library &&
        Name_Lookup::Find_Listed(folder.Prefix + name, native)) {
      return true;
    }
  }
  return false;
}

}  // namespace Tessaro
