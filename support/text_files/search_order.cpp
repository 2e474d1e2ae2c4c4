#include "support/text_files/search_order.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>
#if !defined(_WIN32)
#include <thread>
#endif

#include "support/base/failures.hpp"
#include "support/file_names/name_lookup.hpp"
#include "support/file_names/native_queries.hpp"
#include "support/text_files/file_system.hpp"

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
  bool Holds_Textures;  // has a textures/ folder of images for its parts
};
constexpr Library_Subfolder Library_Subfolders[] = {
    {"p", Search_Order::Place::Official_Library, true},
    {"parts", Search_Order::Place::Official_Library, true},
    {"models", Search_Order::Place::Unofficial_Library, false},
    {"Unofficial/p", Search_Order::Place::Unofficial_Library, true},
    {"Unofficial/parts", Search_Order::Place::Unofficial_Library, true},
};

constexpr const char* Textures_Folder = "textures/";

// The folders of official parts that names reach with a backslash
// ("s\\3001s01.dat", "48\\4-4cyli.dat"), as libraries spell them.
constexpr const char* Official_Subfolders[] = {"s", "S", "48", "8"};

}  // namespace

// The listings read apart: threads read them from Set_Library on, and the
// first name asked of an official folder waits for them and hands them over.
// Each folder's listing is its reader's alone until the reader is joined.
struct Search_Order::Official_Reading {
  struct Read {
    std::string Directory;
    Name_Lookup::Listing_Read_Apart Listing;
  };
  std::vector<Read> Listings;  // sized before the readers start
#if !defined(_WIN32)
  std::vector<std::thread> Readers;
#endif
  bool Taken = false;
};

Search_Order::Search_Order() = default;

Search_Order::~Search_Order() { Stop_Reading(); }

void Search_Order::Stop_Reading() const noexcept {
#if !defined(_WIN32)
  if (!Reading_) return;
  for (std::thread& reader : Reading_->Readers) {
    if (reader.joinable()) reader.join();
  }
#endif
}

void Search_Order::Take_Official_Listings() const {
  if (!Reading_ || Reading_->Taken) return;
  Stop_Reading();
  Reading_->Taken = true;
  for (Official_Reading::Read& read : Reading_->Listings) {
    Name_Lookup::Adopt_Listing(read.Directory, std::move(read.Listing));
  }
  Reading_->Listings.clear();
}

// Names are formed with either separator and opened by the lookup's rules
// for backslashes; a drive letter makes a name absolute on Windows, and a
// leading backslash means the root wherever the model was written.
bool Search_Order::Is_Absolute(const std::string& name) {
  return !name.empty() &&
         (name.front() == '/' || name.front() == '\\' || (name.size() >= 2 && name[1] == ':'));
}

void Search_Order::Set_Model_Folder(const std::string& model_native) {
  Model_Folder_.clear();
  const std::size_t separator = model_native.find_last_of(Separators);
  if (separator == std::string::npos) return;
  std::string folder = model_native.substr(0, separator + 1);
  // A folder that is the current directory would only be searched twice.
  if (Native_Queries::Is_Same_File(folder, ".")) return;
  Model_Folder_ = std::move(folder);
}

void Search_Order::Set_Library(const std::string& folder) {
  Stop_Reading();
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
  Library_.clear();
  for (const Library_Subfolder& subfolder : Library_Subfolders) {
    std::string native;
    if (Name_Lookup::Find_Directory(prefix + subfolder.Name, native)) {
      Library_.push_back({std::move(native), subfolder.Where, subfolder.Holds_Textures});
    }
  }
  Has_Library_ = true;
#if !defined(_WIN32)
  // Only where the lookup reads listings is there one to read ahead.
  if (!Name_Lookup::Folds_Case) return;
  // The folders and the subfolders that names reach with a backslash. The
  // largest, parts/, is read on a thread of its own, the rest on another.
  auto reading = std::make_unique<Official_Reading>();
  std::vector<std::size_t> subfolders;
  for (const Library_Folder& folder : Library_) {
    if (folder.Where != Place::Official_Library) continue;
    reading->Listings.push_back({folder.Prefix, nullptr});
    for (const char* subfolder : Official_Subfolders) {
      subfolders.push_back(reading->Listings.size());
      reading->Listings.push_back({folder.Prefix + subfolder + '/', nullptr});
    }
  }
  const auto read = [](Official_Reading::Read& entry, bool is_subfolder) {
    try {
      std::error_code error;
      if (is_subfolder &&
          !std::filesystem::is_directory(Native_Queries::Status(entry.Directory, error))) {
        return;
      }
      entry.Listing = Name_Lookup::Read_Listing_Apart(entry.Directory);
    } catch (...) {
      // What was not read is read when it is asked for, as without this.
    }
  };
  Official_Reading& shared = *reading;
  // Room for every reader first: a thread that runs is never given up.
  shared.Readers.reserve(shared.Listings.size() + 1);
  try {
    for (std::size_t at = 0; at < shared.Listings.size(); ++at) {
      if (std::find(subfolders.begin(), subfolders.end(), at) != subfolders.end()) continue;
      shared.Readers.emplace_back([&shared, read, at] { read(shared.Listings[at], false); });
    }
    shared.Readers.emplace_back([&shared, read, subfolders] {
      for (const std::size_t at : subfolders) read(shared.Listings[at], true);
    });
  } catch (const std::system_error&) {
    // Fewer threads: the listings not read are read when they are asked for.
  }
  Reading_ = std::move(reading);
#endif
}

std::vector<std::string> Search_Order::Local_Paths(const std::string& name) const {
  std::vector<std::string> paths{name};
  if (!Model_Folder_.empty() && !Is_Absolute(name)) paths.push_back(Model_Folder_ + name);
  return paths;
}

Search_Order::Place Search_Order::Settle_Unofficial(const std::string& name,
                                                    Place unofficial) const {
  return Is_Official_Part(name) ? Place::Official_Library : unofficial;
}

template <typename Open_There>
Search_Order::Found Search_Order::Find_In_Unofficial(const std::string& name, std::string& native,
                                                     const Open_There& open_there) const {
  for (const Library_Folder& folder : Library_) {
    if (folder.Where != Place::Unofficial_Library) continue;
    std::string path = folder.Prefix + name;
    if (!Name_Lookup::Find_Listed(path, native)) continue;
    if (Settle_Unofficial(name, folder.Where) == Place::Official_Library) {
      return {Place::Official_Library, name};
    }
    if (open_there(path)) return {folder.Where, std::move(path)};
  }
  return {Place::Official_Or_Nowhere, name};
}

Search_Order::Found Search_Order::Open(Text_Files::Input_File& file, const std::string& name,
                                       std::string& reason, bool as_exists) const {
  const auto open = [&](const std::string& path, std::string& why) {
    return as_exists ? File_System::Open_If_Exists(file, path, why)
                     : file.Open_If_Present(path, why);
  };
  if (open(name, reason)) return {Place::Current_Directory, name};
  if (Is_Absolute(name)) return {};
  std::string other_reason;
  if (!Model_Folder_.empty()) {
    std::string path = Model_Folder_ + name;
    if (open(path, other_reason)) {
      return {Place::Model_Folder, std::move(path)};
    }
  }
  if (!Has_Library_) return {};
  std::string native;
  return Find_In_Unofficial(name, native,
                            [&](const std::string& path) { return open(path, other_reason); });
}

Search_Order::Found Search_Order::Find_Ahead(const std::string& name, std::string& native) const {
  if (Name_Lookup::Find_For_Reading(name, native)) return {Place::Current_Directory, name};
  if (Is_Absolute(name)) return {};
  if (!Model_Folder_.empty()) {
    std::string path = Model_Folder_ + name;
    if (Name_Lookup::Find_For_Reading(path, native)) return {Place::Model_Folder, std::move(path)};
  }
  if (!Has_Library_) return {};
  // Listed is enough here: the open in the name's turn settles the rest.
  return Find_In_Unofficial(name, native, [](const std::string&) { return true; });
}

std::vector<std::string> Search_Order::Texture_Folders() const {
  // Clients look in the parts' textures before the primitives', the
  // reverse of the order of the folders themselves.
  std::vector<std::string> folders;
  for (const Library_Folder& folder : Library_) {
    if (folder.Where == Place::Unofficial_Library && folder.Holds_Textures) {
      folders.insert(folders.begin(), folder.Prefix + Textures_Folder);
    }
  }
  return folders;
}

bool Search_Order::Is_Official_Texture(const std::string& image) const {
  return !Is_Absolute(image) && Is_Listed_Officially(Textures_Folder + image, true);
}

bool Search_Order::Is_Official_Part(const std::string& name) const {
  return !Is_Absolute(name) && Is_Listed_Officially(name, false);
}

bool Search_Order::Is_Listed_Officially(const std::string& below, bool textures) const {
  Take_Official_Listings();
  std::string native;
  for (const Library_Folder& folder : Library_) {
    if (folder.Where == Place::Official_Library && (!textures || folder.Holds_Textures) &&
        Name_Lookup::Find_Listed(folder.Prefix + below, native)) {
      return true;
    }
  }
  return false;
}

}  // namespace Tessaro
