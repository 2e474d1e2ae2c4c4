#include "support/file_names/name_lookup.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "support/base/letter_case.hpp"
#include "support/file_names/native_names.hpp"
#include "support/file_names/native_queries.hpp"

#if !defined(_WIN32)
#include <dirent.h>
#endif

namespace Tessaro::Name_Lookup {

namespace {

namespace fs = std::filesystem;

// Where backslashes are no separators, a name holding them may still mean a
// directory path written for another platform.
#if defined(_WIN32)
constexpr bool Backslash_Is_Foreign = false;
#else
constexpr bool Backslash_Is_Foreign = true;
#endif

// The system opens no longer name; a longer one, however a model spells it,
// needs no directory read and no folding.
bool Is_Too_Long(const std::string& name) { return name.size() > Native_Names::Longest_Name; }

bool Has_Foreign_Backslash(const std::string& name) {
  return Backslash_Is_Foreign && name.find('\\') != std::string::npos;
}

std::string Translate_Backslashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

bool Exists_Literally(const std::string& name) {
  std::error_code error;
  return fs::exists(Native_Queries::Link_Status(name, error));
}

bool Is_Directory(const std::string& name) {
  std::error_code error;
  return fs::is_directory(Native_Queries::Status(name, error));
}

// Where a name's last component begins: after its last '/'. What comes before
// is its directory prefix, "" for the current directory, "/" for the root.
std::size_t Base_Start(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// Unchecked: as written, in a directory not read yet; the open tells.
enum class Match { Absent, Exact, Unchecked, Folded };

// How far a lookup may go. A directory is read once a name in it is missing
// (or a spelling has to be chosen): a directory whose names are all there
// costs nothing.
struct Reach {
  bool May_Read_Directory;
  bool Must_Check;  // answer Exact or Absent, never Unchecked
  // A name that the listing holds is taken as there, without a look at it.
  bool Trusts_Listing;
};

constexpr Reach Without_Reading{false, false, false};
constexpr Reach Deciding{true, true, false};
constexpr Reach Listed{true, true, true};

struct Found {
  Match How = Match::Absent;
  std::string Native;
};

}  // namespace

// What a directory held when it was read. Most names are spelt as their own
// lower-cased form: those are kept as hashes only, 16 to 32 bytes a name. A
// name whose hash is missing is surely missing; one whose hash is there is
// opened as written, and the open settles it. Names with capitals are kept
// whole.
struct Listing {
  // False: the names in the directory are checked one by one, as written.
  bool Usable = false;
  // Open addressing, at most half full, 0 for a free slot (a hash of 0 is
  // kept as 1): every open of a file asks it, and a probe or two costs less
  // than a search through a sorted list, which misses the cache at nearly
  // every step.
  std::vector<std::size_t> Lower_Hashes;
  std::size_t Lower_Count = 0;
  // The other entries by their lower-cased names; each list in byte order.
  std::unordered_map<std::string, std::vector<std::string>> Capitalised;

  static std::size_t Hash_Of(std::string_view lower) {
    const std::size_t hash = std::hash<std::string_view>{}(lower);
    return hash == 0 ? 1 : hash;
  }
  bool May_Hold_Lower(std::string_view lower) const {
    if (Lower_Hashes.empty()) return false;
    const std::size_t hash = Hash_Of(lower);
    const std::size_t mask = Lower_Hashes.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      if (Lower_Hashes[slot] == hash) return true;
      if (Lower_Hashes[slot] == 0) return false;
    }
  }
  void Add_Lower_Hash(std::size_t hash) {
    if ((Lower_Count + 1) * 2 > Lower_Hashes.size()) {
      std::vector<std::size_t> held(std::max<std::size_t>(64, Lower_Hashes.size() * 2), 0);
      Lower_Hashes.swap(held);
      Lower_Count = 0;
      for (const std::size_t old : held) {
        if (old != 0) Add_Lower_Hash(old);
      }
    }
    const std::size_t mask = Lower_Hashes.size() - 1;
    std::size_t slot = hash & mask;
    while (Lower_Hashes[slot] != 0) {
      if (Lower_Hashes[slot] == hash) return;
      slot = (slot + 1) & mask;
    }
    Lower_Hashes[slot] = hash;
    ++Lower_Count;
  }
  const std::vector<std::string>* Capitalised_As(const std::string& lower) const {
    if (Capitalised.empty()) return nullptr;
    const auto found = Capitalised.find(lower);
    return found == Capitalised.end() ? nullptr : &found->second;
  }
  void Add(std::string_view name, const std::string& lower) {
    if (name == lower) {
      Add_Lower_Hash(Hash_Of(lower));
    } else {
      Capitalised[lower].emplace_back(name);
    }
  }
  void Sort() {
    for (auto& names : Capitalised) std::sort(names.second.begin(), names.second.end());
  }
};

namespace {

// Where the file system folds letter case itself, what a directory held,
// lower-cased: a library's names are answered from it, not each asked of the
// file system.
struct Folded_Listing {
  bool Usable = false;             // false: each name is asked of the file system
  std::vector<std::string> Lower;  // sorted
};

struct State {
  std::unordered_map<std::string, Folded_Listing> Folded;  // by lower-cased directory
  std::unordered_map<std::string, Listing> Listings;       // by directory prefix on disk
  std::unordered_map<std::string, Found> Directories;      // by directory prefix as formed
  std::string Key;                                         // reused for every lookup
  // The last answer of Find_For_Reading: a file is asked for several times
  // in a row (is it there, is it the document, open it).
  bool Has_Last = false;
  bool Last_Found = false;
  std::string Last_Name;
  std::string Last_Native;

  void Forget_Last() { Has_Last = false; }
};

State& The_State() {
  static State state;
  return state;
}

#if defined(_WIN32)

// The file system folds case; nothing is read.
Listing Read_Listing(const std::string&) { return {}; }

#else

std::string Swap_Ascii_Case(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 32);
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  return name;
}

// A directory that holds "Sub.dat" but not "sUB.DAT" folds case itself when
// the second name reaches the first; one that holds both cannot. Its own
// folding may reach further than the program's (beyond Latin-1), so its names
// are better left to it. Probe: the first entry read with an ASCII letter.
bool Folds_Case_Itself(const std::string& prefix, const Listing& listing,
                       const std::string& probe) {
  if (probe.empty()) return false;
  const std::string swapped = Swap_Ascii_Case(probe);
  const std::string lower = To_Lower(swapped);
  const std::vector<std::string>* capitalised = listing.Capitalised_As(lower);
  const bool both_there =
      swapped == lower ? listing.May_Hold_Lower(lower)
                       : capitalised != nullptr &&
                             std::binary_search(capitalised->begin(), capitalised->end(), swapped);
  return !both_there && Exists_Literally(prefix + swapped);
}

bool Has_Ascii_Letter(std::string_view name) {
  return std::any_of(name.begin(), name.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

Listing Read_Listing(const std::string& prefix) {
  Listing listing;
  errno = 0;
  DIR* const directory = opendir(prefix.empty() ? "." : prefix.c_str());
  if (directory == nullptr) {
    // Nothing lies in a directory that is not there; any other failure
    // leaves the names to be tried one by one.
    listing.Usable = errno == ENOENT || errno == ENOTDIR;
    return listing;
  }
  std::string lower;
  std::string probe;
  for (;;) {
    errno = 0;
    const dirent* const entry = readdir(directory);
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    To_Lower(name, lower);
    listing.Add(name, lower);
    if (probe.empty() && Has_Ascii_Letter(name)) probe = name;
  }
  const bool failed = errno != 0;
  closedir(directory);
  if (failed) return {};
  listing.Sort();
  listing.Usable = !Folds_Case_Itself(prefix, listing, probe);
  return listing;
}

#endif

}  // namespace

void Listing_Deleter::operator()(Listing* listing) const noexcept { delete listing; }

Listing_Read_Apart Read_Listing_Apart(const std::string& directory) {
  return Listing_Read_Apart(new Listing(Read_Listing(directory)));
}

void Adopt_Listing(const std::string& directory, Listing_Read_Apart listing) {
  if (!listing || !Folds_Case) return;
  The_State().Listings.try_emplace(directory, std::move(*listing));
}

namespace {

const Listing* Listing_Of(const std::string& prefix, bool may_read) {
  State& state = The_State();
  const auto known = state.Listings.find(prefix);
  if (known != state.Listings.end()) return &known->second;
  if (!may_read) return nullptr;
  return &state.Listings.emplace(prefix, Read_Listing(prefix)).first->second;
}

// The entry Name of the directory Prefix (on disk): as written when it is
// there, else the first that equals it after lower-casing.
Found Look_In(const std::string& prefix, std::string_view name, Reach reach) {
  const Listing* const listing = Listing_Of(prefix, reach.May_Read_Directory);
  std::string native = prefix;
  native.append(name);
  if (listing == nullptr || !listing->Usable) {
    if (!reach.Must_Check) return {Match::Unchecked, std::move(native)};
    if (!Exists_Literally(native)) return {};
    return {Match::Exact, std::move(native)};
  }
  std::string& lower = The_State().Key;
  To_Lower(name, lower);
  bool lower_there = listing->May_Hold_Lower(lower);
  if (lower_there && reach.Must_Check && !reach.Trusts_Listing) {
    lower_there = Exists_Literally(prefix + lower);
  }
  const std::vector<std::string>* const capitalised = listing->Capitalised_As(lower);
  if (capitalised != nullptr &&
      std::binary_search(capitalised->begin(), capitalised->end(), name)) {
    return {Match::Exact, std::move(native)};
  }
  if (lower_there && name == lower) {
    return {reach.Must_Check ? Match::Exact : Match::Unchecked, std::move(native)};
  }
  // Of the entries that equal the name lower-cased, the first in byte order.
  const std::string* first = capitalised != nullptr ? &capitalised->front() : nullptr;
  if (lower_there && (first == nullptr || lower < *first)) first = &lower;
  if (first == nullptr) return {};
  native.resize(prefix.size());
  native.append(*first);
  return {Match::Folded, std::move(native)};
}

// Ancestors tried as written before a prefix is walked from its start. A
// name with thousands of missing directories then costs a few system calls,
// and the walk ends at the first component that nothing matches.
constexpr int Ancestors_Tried = 8;

// A directory prefix as formed ("models/", ending in '/') that is no
// directory as written: its deepest ancestor that is one (of the nearest
// few), then each further component as Look_In finds it.
Found Resolve_Components(const std::string& prefix) {
  Found found{Match::Exact, prefix.front() == '/' ? "/" : ""};
  std::size_t at = found.Native.size();
  int tried = 0;
  for (std::size_t end = prefix.size() - 1; end > 0 && tried < Ancestors_Tried; ++tried) {
    const std::size_t slash = prefix.rfind('/', end - 1);
    if (slash == std::string::npos) break;
    std::string ancestor = prefix.substr(0, slash + 1);
    if (Is_Directory(ancestor)) {
      found.Native = std::move(ancestor);
      at = slash + 1;
      break;
    }
    end = slash;
  }
  while (at < prefix.size()) {
    const std::size_t slash = prefix.find('/', at);
    const std::string_view component = std::string_view(prefix).substr(at, slash - at);
    at = slash + 1;
    // Within a directory found, "." and "//" add nothing but another
    // spelling, which would be read as a directory of its own.
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      found.Native += "../";
      continue;
    }
    Found entry = Look_In(found.Native, component, Deciding);
    if (entry.How == Match::Absent) return {};
    if (entry.How == Match::Folded) found.How = Match::Folded;
    found.Native = std::move(entry.Native);
    found.Native += '/';
  }
  // Every component may be there and still no directory: a file on the way.
  if (!Is_Directory(found.Native.empty() ? "." : found.Native)) return {};
  return found;
}

const Found& Resolve_Directory(const std::string& prefix) {
  State& state = The_State();
  const auto known = state.Directories.find(prefix);
  if (known != state.Directories.end()) return known->second;
  Found found = Is_Directory(prefix) ? Found{Match::Exact, prefix} : Resolve_Components(prefix);
  return state.Directories.emplace(prefix, std::move(found)).first->second;
}

Found Find(const std::string& name, Reach reach) {
  const std::size_t base_at = Base_Start(name);
  const std::string_view base = std::string_view(name).substr(base_at);
  if (base_at == 0) return Look_In("", base, reach);
  const Found& directory = Resolve_Directory(name.substr(0, base_at));
  if (directory.How == Match::Absent) return {};
  Found entry = Look_In(directory.Native, base, reach);
  if (entry.How != Match::Absent && directory.How == Match::Folded) entry.How = Match::Folded;
  return entry;
}

// The spellings of Name in their order: the literal and the translated one as
// written, then each folded. Folded_Only: the caller has found nothing under
// the spellings as written.
bool Find_Spelling(const std::string& name, Reach reach, bool folded_only, std::string& native) {
  // A name with backslashes has two spellings to choose from: both are
  // decided, so that the literal one is taken only when it is there.
  const bool backslashes = Has_Foreign_Backslash(name);
  if (backslashes) reach.May_Read_Directory = reach.Must_Check = true;
  Found literal = Find(name, reach);
  Found translated;
  if (literal.How != Match::Exact && backslashes) {
    translated = Find(Translate_Backslashes(name), reach);
  }
  for (Found* found : {&literal, &translated}) {
    if (found->How == Match::Exact || found->How == Match::Unchecked) {
      if (folded_only) return false;
      native = std::move(found->Native);
      return true;
    }
  }
  for (Found* found : {&literal, &translated}) {
    if (found->How == Match::Folded) {
      native = std::move(found->Native);
      return true;
    }
  }
  return false;
}

bool Same_Directory(const std::string& a, const std::string& b) {
  return Native_Queries::Is_Same_File(a.empty() ? "." : a, b.empty() ? "." : b);
}

}  // namespace

bool Find_For_Reading(const std::string& name, std::string& native) {
  if (Native_Names::Names_No_File(name) || Is_Too_Long(name)) return false;
  if (!Folds_Case) {
    native = Name_For_Reading(name);
    return true;
  }
  State& state = The_State();
  if (!state.Has_Last || state.Last_Name != name) {
    state.Last_Found = Find_Spelling(name, Without_Reading, false, state.Last_Native);
    state.Last_Name = name;
    state.Has_Last = true;
  }
  if (state.Last_Found) native = state.Last_Native;
  return state.Last_Found;
}

bool Find_After_Missing(const std::string& name, std::string& native) {
  if (Native_Names::Names_No_File(name) || Is_Too_Long(name) || !Folds_Case) return false;
  The_State().Forget_Last();
  return Find_Spelling(name, Deciding, true, native);
}

namespace {

const Folded_Listing& Folded_Listing_Of(const std::string& directory) {
  State& state = The_State();
  std::string key = To_Lower(directory);
  std::replace(key.begin(), key.end(), '\\', '/');
  const auto known = state.Folded.find(key);
  if (known != state.Folded.end()) return known->second;
  Folded_Listing listing;
  std::error_code error;
  fs::directory_iterator entry(Native_Names::Native_Path(directory.empty() ? "." : directory),
                               error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    const std::u8string name = entry->path().filename().u8string();
    listing.Lower.push_back(
        To_Lower(std::string_view(reinterpret_cast<const char*>(name.data()), name.size())));
  }
  // Nothing lies in a directory that is not there.
  listing.Usable = !error || error == std::errc::no_such_file_or_directory ||
                   error == std::errc::not_a_directory;
  if (!listing.Usable) listing.Lower.clear();
  std::sort(listing.Lower.begin(), listing.Lower.end());
  return state.Folded.emplace(std::move(key), std::move(listing)).first->second;
}

// Find_Listed where the file system folds case: the name's directory is
// read once, and its names compared lower-cased. A name of letters beyond
// ASCII, which the file system may fold further than the program, is asked
// of it when the listing has no such name.
bool Find_In_Folded_Listing(const std::string& name, std::string& native) {
  native = Name_For_Reading(name);
#if defined(_WIN32)
  const std::size_t cut = native.find_last_of("\\/");
#else
  const std::size_t cut = native.rfind('/');
#endif
  const std::size_t base_at = cut == std::string::npos ? 0 : cut + 1;
  const Folded_Listing& listing = Folded_Listing_Of(native.substr(0, base_at));
  if (!listing.Usable) return Exists_Literally(native);
  const std::string_view base = std::string_view(native).substr(base_at);
  if (std::binary_search(listing.Lower.begin(), listing.Lower.end(), To_Lower(base))) return true;
  const bool beyond_ascii = std::any_of(
      base.begin(), base.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  return beyond_ascii && Exists_Literally(native);
}

}  // namespace

bool Find_Listed(const std::string& name, std::string& native) {
  if (Native_Names::Names_No_File(name) || Is_Too_Long(name)) return false;
  if (!Folds_Case) return Find_In_Folded_Listing(name, native);
  return Find_Spelling(name, Listed, false, native);
}

bool Find_Directory(const std::string& name, std::string& native) {
  if (Native_Names::Names_No_File(name) || Is_Too_Long(name)) return false;
  std::string prefix = name;
  if (!prefix.ends_with('/')) prefix += '/';
  if (!Folds_Case) {
    if (!Is_Directory(prefix)) return false;
    native = std::move(prefix);
    return true;
  }
  const Found& directory = Resolve_Directory(prefix);
  if (directory.How == Match::Absent) return false;
  native = directory.Native;
  return true;
}

// A name that no file has is given the spelling a file made under it would
// have, so that it is known for the document's name when it is that.
std::string Name_For_Reading(const std::string& name) {
  if (Native_Names::Names_No_File(name)) return name;
  if (Folds_Case) {
    std::string native;
    if (Find_For_Reading(name, native)) return native;
    return Name_For_Creating(name);
  }
  if (!Has_Foreign_Backslash(name) || Exists_Literally(name)) return name;
  return Name_For_Creating(name);
}

std::string Name_For_Creating(const std::string& name) {
  if (Native_Names::Names_No_File(name)) return name;
  const bool backslashes = Has_Foreign_Backslash(name);
  if (backslashes && Exists_Literally(name)) return name;
  std::string target = backslashes ? Translate_Backslashes(name) : name;
  const std::size_t base_at = Base_Start(target);
  if (base_at == 0) return target;
  const std::string prefix = target.substr(0, base_at);
  if (!Folds_Case || Is_Too_Long(target)) return Is_Directory(prefix) ? target : name;
  const Found& directory = Resolve_Directory(prefix);
  if (directory.How == Match::Absent) return name;
  return directory.Native + target.substr(base_at);
}

void Note_Created(const std::string& native) {
  State& state = The_State();
  state.Forget_Last();
  if (state.Listings.empty()) return;
  const std::size_t base_at = Base_Start(native);
  const std::string prefix = native.substr(0, base_at);
  const std::string base = native.substr(base_at);
  const std::string lower = To_Lower(base);
  for (auto& [listed, listing] : state.Listings) {
    if (!listing.Usable || (listed != prefix && !Same_Directory(listed, prefix))) continue;
    listing.Add(base, lower);
    listing.Sort();
  }
}

void Forget() {
  State& state = The_State();
  state.Forget_Last();
  state.Listings.clear();
  state.Folded.clear();
  state.Directories.clear();
}

}  // namespace Tessaro::Name_Lookup
