#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "driver/document_output.hpp"
#include "driver/embedded_images.hpp"
#include "driver/file_lines.hpp"
#include "driver/multi_part.hpp"
#include "driver/queued_names.hpp"
#include "driver/sections.hpp"
#include "driver/threads/files_ahead.hpp"
#include "lists/generic_lists.hpp"
#include "support/text_files/input_file.hpp"
#include "support/text_files/search_order.hpp"

namespace Tessaro {

// The unit path in the full names of the name lists' failures.
struct Name_Lists_Unit {
  static constexpr const char* Unit_Path = "TESSARO.NAME_LISTS";
};

// Lists of views of the names that Queued_Names holds: every name is held
// once, however many lists it passes through.
using Name_Lists =
    Generic_Lists<std::string_view, std::equal_to<std::string_view>, Name_Lists_Unit>;

// What a report of the look-ups needs to know of the files scanned and of
// the names they first gave, kept only when a report is asked for.
struct Scan_Naming {
  // Of each file of Scanned_Files, in its order: where it was found, and
  // the name it was read under there.
  std::vector<Search_Order::Found> Scanned;
  // The file that first named each queued name (a held name's bytes), as
  // its index in Scanned.
  std::unordered_map<const char*, std::uint32_t> First_Named_In;
  std::uint32_t Scanning = 0;  // the index of the file being scanned
};

// The state of the scanning phase. A name is queued only the first time it
// is found, so a name taken from the queue was neither scanned nor found
// missing before: Names is the only index the phase needs.
struct Scan_Lists {
  Queued_Names Names;                  // every name ever queued
  Name_Lists::List Files_To_Scan;      // first in, first out
  Name_Lists::List Scanned_Files;      // every file read, in reading order
  Name_Lists::List Unavailable_Files;  // names without a file
  Section_Index Sections;              // of the document, so far
  std::vector<Left_Out_Section> Left_Out;
  Named_Images Images;             // named by the files read
  Name_Lists::List Library_Parts;  // official parts named: not bundled
  // With a library, the names without a file here until the scan ends and
  // the library's official folders settle which are parts.
  Name_Lists::List Not_Bundled;
  Search_Order Search;                // where names are looked for
  std::optional<Scan_Naming> Naming;  // kept when a report is asked for
};

// Queues each name found at the rear of Files_To_Scan the first time it is
// found. Models name the same part on line after line; such a repeat is told
// from the name before it without a look into the index.
class Queue_Of_Lists final : public Reference_Queue {
public:
  explicit Queue_Of_Lists(Scan_Lists& lists) : Lists_(lists) {}

  void Queue(std::string_view name) override {
    if (Has_Previous_ && Queued_Names::Same(name, Previous_)) return;
    Queue_New(Lists_.Names.Add(name));
  }
  void Queue_Hashed(std::string_view name, std::uint32_t hash) override {
    if (Has_Previous_ && Queued_Names::Same(name, Previous_)) return;
    Queue_New(Lists_.Names.Add(name, hash));
  }
  // The report finds the line again as it finds a missing name's.
  void Image(std::string_view name) override {
    Lists_.Images.Mention(name, *File_, Lists_.Naming ? Lists_.Naming->Scanning : 0);
  }
  // The file whose names are queued from now on.
  void Now_Scanning(const std::string& file) { File_ = &file; }
  // Ahead is offered every name queued from now on.
  void Offer_To(Files_Ahead* ahead) { Ahead_ = ahead; }

private:
  void Queue_New(const Queued_Names::Added& added) {
    Previous_ = added.Name();
    Has_Previous_ = true;
    if (!added.Is_New) return;
    Name_Lists::Insert(Lists_.Files_To_Scan, Previous_, Name_Lists::Rear);
    if (Ahead_ != nullptr) Ahead_->Offer(Previous_);
    if (Lists_.Naming) Lists_.Naming->First_Named_In.emplace(added.Data, Lists_.Naming->Scanning);
  }

  Scan_Lists& Lists_;
  const std::string* File_ = nullptr;
  Files_Ahead* Ahead_ = nullptr;
  std::string_view Previous_;
  bool Has_Previous_ = false;
};

// Reads the model's file and, breadth-first, every file it refers to that
// exists, each once, found by Lists.Search (the model's file in the
// current directory alone, whose folder the search then takes). An
// official library part is recorded in Library_Parts, not read. On return
// Files_To_Scan is empty and Scanned_Files holds the files of the document,
// the model's first. A multi-part file (Starts_Multi_Part) gives the
// document its blocks as Multi_Part_Blocks says; a name that one of them
// gave a section of its own is not looked for, nor reported. Sections,
// Left_Out and Images say what the files gave. With Sections, each file's
// section is written as the file is read, so every file is read once; a
// write that fails is kept by Sections and the scanning goes on.
//
// A model that does not exist raises Name_Error with the system's reason,
// after "Scanning LDraw files..." and before any file is read. A name that
// is the document's own is taken as scanned but never read: its section is
// its header. An input that the document would write into raises
// Name_Error, before any of its section is written
// (Document_Output::Role_Of_Input). Files are read through blocks of
// Block_Size bytes; tests pass tiny ones.
void Scan_Files(const std::string& model_file_name, Scan_Lists& lists,
                const Document_Output& document, Section_Writer* sections = nullptr,
                std::size_t block_size = Text_Files::Input_File::Default_Block_Size);

// The role of a name that was not opened: the document's own when one of
// its local paths is the document's, else missing.
Document_Output::Input_Role Role_Of_Unopened(const Document_Output& document,
                                             const Search_Order& search, const std::string& name);

}  // namespace Tessaro
