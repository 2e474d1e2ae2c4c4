#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/text_files/input_file.hpp"

namespace Tessaro {

// Where a sub-file's name is looked for, in the order of LDraw clients: the
// current directory, then the folder of the model's file, then (with a
// library) its folders p/, parts/, models/, Unofficial/p/ and
// Unofficial/parts/. Each place applies the rules of Name_Lookup
// (backslashes, letter case) to the name as formed; an absolute name is
// looked for as written only. The library's folders are answered from their
// listings, each read once, never by an open on a guess.
class Search_Order {
public:
  // Which place answered a name.
  enum class Place {
    Nowhere,
    Current_Directory,
    Model_Folder,
    Official_Library,    // p/ and parts/: every client has these; never opened
    Unofficial_Library,  // models/, Unofficial/p/, Unofficial/parts/: bundled
    // Not in a local place nor in an unofficial folder: an official part or
    // nowhere, which the document does not depend on, settled later by
    // Is_Official_Part.
    Official_Or_Nowhere,
  };
  static bool Is_Local(Place place) {
    return place == Place::Current_Directory || place == Place::Model_Folder;
  }

  // What a look-up found: the place, and the name to open there (the name
  // as formed, below the place's folder).
  struct Found {
    Place Where = Place::Nowhere;
    std::string Path;
  };

  // The current directory only.
  Search_Order();
  ~Search_Order();
  Search_Order(const Search_Order&) = delete;
  Search_Order& operator=(const Search_Order&) = delete;

  // The folder of the model's file, Model_Native its name as it was opened;
  // nothing is added when that is the current directory.
  void Set_Model_Folder(const std::string& model_native);

  // The library's folders under Folder, in any letter case; those missing
  // are left out. Raises Name_Error ("<folder>: <reason>") when Folder is no
  // directory. The official folders, which hold tens of thousands of
  // files, are read on a thread of their own from here on, while the run
  // goes on: a name is asked of them only once it is in no other place.
  void Set_Library(const std::string& folder);
  bool Has_Library() const { return Has_Library_; }

  // The paths of Name in the current directory and the model's folder, in
  // their order: those under which the document itself may be reached.
  std::vector<std::string> Local_Paths(const std::string& name) const;

  // Opens Name in File from the first place that has it (as
  // File_System::Open_If_Exists opens it, which raises on the system's own
  // failures), with the reason of the current directory's answer when none
  // does. An official part is found, not opened, when an unofficial file
  // has its name; any other name that no local place nor unofficial folder
  // has is Official_Or_Nowhere with a library, Nowhere without one.
  // As_Exists false: opened as Input_File::Open_If_Present opens, without
  // the line that File_System::Open_If_Exists puts out on such a failure.
  Found Open(Text_Files::Input_File& file, const std::string& name, std::string& reason,
             bool as_exists = true) const;

  // The first place that may have Name, from what is known without an open
  // or a read of a local directory: its path and the name to open on disk
  // (Native). The open of a local place's answer may still find nothing;
  // Open in the name's turn then goes on. Otherwise answers as Open.
  Found Find_Ahead(const std::string& name, std::string& native) const;

  // True when the library has an official part of this name; waits for
  // the official folders' listings the first time.
  bool Is_Official_Part(const std::string& name) const;

  // The folder of the model's file, on disk and ending in a separator;
  // empty when it is the current directory.
  const std::string& Model_Folder() const { return Model_Folder_; }
  // The library's folders of unofficial texture images, in the order
  // clients search them (Unofficial/parts/textures/, Unofficial/p/textures/),
  // each ending in '/'; none without a library.
  std::vector<std::string> Texture_Folders() const;
  // True when the library's official textures (parts/textures/,
  // p/textures/) have the image Image (lower-cased), which every client
  // has; answered from their listings, as Is_Official_Part answers.
  bool Is_Official_Texture(const std::string& image) const;

private:
  struct Library_Folder {
    std::string Prefix;  // on disk, ending in '/'
    Place Where;
    bool Holds_Textures;
  };
  static bool Is_Absolute(const std::string& name);
  // An unofficial file's name in an official folder takes its place.
  Place Settle_Unofficial(const std::string& name, Place unofficial) const;
  // The unofficial folders in their order, for a name in no local place:
  // the first whose listing has it and that Open_There opens, or the
  // official part that takes its place; Official_Or_Nowhere when none.
  template <typename Open_There>
  Found Find_In_Unofficial(const std::string& name, std::string& native,
                           const Open_There& open_there) const;
  // True when an official folder (one that holds textures, with Textures)
  // lists Below; waits for the listings the first time.
  bool Is_Listed_Officially(const std::string& below, bool textures) const;
  // Waits for the official folders' listings and hands them to the lookup.
  void Take_Official_Listings() const;
  void Stop_Reading() const noexcept;

  std::string Model_Folder_;  // on disk, ending in a separator; empty: none
  bool Has_Library_ = false;
  std::vector<Library_Folder> Library_;
  // The official folders' listings, read apart until they are asked for.
  struct Official_Reading;
  mutable std::unique_ptr<Official_Reading> Reading_;
};

}  // namespace Tessaro
