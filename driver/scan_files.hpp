#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>

#include "driver/document_output.hpp"
#include "lists/string_lists.hpp"
#include "support/text_files.hpp"

namespace Tessaro {

// The lists of the scanning phase. Sets beside them answer "is this name in
// the list" in constant time, so a model with thousands of files and a
// million references is scanned in linear time; the lists keep the order.
struct Scan_Lists {
  String_Lists::List Files_To_Scan;      // first in, first out
  String_Lists::List Scanned_Files;      // every file read, in reading order
  String_Lists::List Unavailable_Files;  // names without a file

  std::unordered_set<std::string> Scanned_Index;
  std::unordered_set<std::string> Unavailable_Index;
  // Every name ever queued. A name queued again would only be dropped when
  // taken (scanned already, or missing still), so it is not queued twice.
  std::unordered_set<std::string> Queued_Index;
};

// Reads the model's file and, breadth-first, every file it refers to that
// exists, each once. On return Files_To_Scan is empty and Scanned_Files holds
// the files of the document, the model's first. A model that does not exist
// raises Name_Error with the system's reason, after "Scanning LDraw
// files..." and before any file is read. A name that is the document's own
// is taken as scanned but never read; an input that the document would
// write into raises Name_Error, before any of the document is written
// (Document_Output::Role_Of_Input). Files are read through blocks of
// Block_Size bytes; tests pass tiny ones.
void Scan_Files(const std::string& model_file_name, Scan_Lists& lists,
                const Document_Output& document,
                std::size_t block_size = Text_Files::Input_File::Default_Block_Size);

}  // namespace Tessaro
