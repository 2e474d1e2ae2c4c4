#pragma once

#include <memory>
#include <string>

namespace Tessaro::Name_Lookup {

// How a name formed by the program (lower case, as a reference or the command
// line gives it) is turned into the name of a file on this platform.
//
// Where '/' separates directories, a name holding backslashes is tried as
// written first and then with each backslash read as '/' ("models\car.dat"
// lies in "models"). Where letter case counts (Linux), a name that has no file
// under these spellings is looked up without regard to case: each path
// component that does not exist as written is matched against the entries of
// its directory that equal it after the program's lower-casing (To_Lower);
// of several, the first in byte order. A name that exists as written always
// wins, so a run finds exactly what it found before case was folded.
//
// A directory is read at most once per run: when a name in it is first found
// missing as written, or when a name with backslashes needs its spelling
// chosen. From then on its names are answered from what was read, a missing
// one without a system call; a file that another program adds to it
// afterwards is not seen, the files this program creates are (Note_Created).
// A directory whose names are all there is never read. A directory whose file system
// folds case itself (a FAT or SMB mount, a case-folding ext4 directory) and
// one that cannot be read are not listed: their names are opened as written.
// On Windows and macOS the file system folds case: names go out as written.
// Not safe for use from several threads at once.

// True where the file system tells letter case apart, so that the lookup
// folds it; false where the file system folds it itself.
#if defined(_WIN32) || defined(__APPLE__)
constexpr bool Folds_Case = false;
#else
constexpr bool Folds_Case = true;
#endif

// The name to open for Name, with no system call for a name in the current
// directory. False: no file has it (its directory was read). Reading a file
// by name then goes:
//
//   if (!Find_For_Reading(name, native)) -> absent
//   open native; failed because nothing is there (ENOENT, ENOTDIR):
//     if (!Find_After_Missing(name, native)) -> absent
//     open native; failed because nothing is there -> absent
//   any other failure of an open is the caller's failure.
bool Find_For_Reading(const std::string& name, std::string& native);

// After Name's answer from Find_For_Reading was not there: reads the
// directory and gives a spelling of another letter case to open. False when
// none has a file.
bool Find_After_Missing(const std::string& name, std::string& native);

// The name to open for Name, decided from the listings of its directories,
// each read once if it was not: no open is tried on a guess, so a library
// of many thousand files answers every name with no call of its own. A name
// that a listing holds in its own lower case is taken as there. False: no
// file has it. Where the file system folds case itself, a directory is read
// once as well and its names compared lower-cased; only a name of letters
// beyond ASCII that it does not hold is asked of the file system.
bool Find_Listed(const std::string& name, std::string& native);

// The spelling on disk of the directory Name, by the rules of Find_Listed,
// ending in '/'. False when no directory has it.
bool Find_Directory(const std::string& name, std::string& native);

// What a directory held, read apart from the lookup, on any thread, to be
// handed to it later: a large directory is then read while the run goes on.
struct Listing;
struct Listing_Deleter {
  void operator()(Listing* listing) const noexcept;
};
using Listing_Read_Apart = std::unique_ptr<Listing, Listing_Deleter>;

// Reads the directory Directory (on disk, ending in '/') as the lookup reads
// one, touching nothing of the lookup's own: safe beside it on another thread.
Listing_Read_Apart Read_Listing_Apart(const std::string& directory);

// Gives the lookup a listing read apart, unless it read that directory
// itself already.
void Adopt_Listing(const std::string& directory, Listing_Read_Apart listing);

// The name to open for Name where the caller opens it either way and has
// settled before that it is there: the answer of Find_For_Reading, or the
// spelling as written, whose open then reports why it fails.
std::string Name_For_Reading(const std::string& name);

// The name under which to create Name: its directories found as for reading,
// its last component as formed.
std::string Name_For_Creating(const std::string& name);

// Tells the lookup that the program has created the file Native, so that a
// directory read before it holds it.
void Note_Created(const std::string& native);

// Forgets every directory read. For callers that change the files or the
// current directory between lookups, such as tests.
void Forget();

}  // namespace Tessaro::Name_Lookup
