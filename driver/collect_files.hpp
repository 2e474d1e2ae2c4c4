#pragma once

#include <cstddef>
#include <string>

#include "driver/document_output.hpp"
#include "lists/string_lists.hpp"
#include "support/text_files.hpp"

namespace Tessaro {

// Writes one section per name of Scanned_Files, in order, and empties it:
// "0 FILE <name>", then the file's lines unchanged, except that a FILE
// meta-command line is written after "0 Was: " so it opens no section. The
// document's own name gets its header only (Document_Output::Role_Of_Input).
// Files are read through blocks of Block_Size bytes; tests pass tiny ones.
void Collect_Files(String_Lists::List& scanned_files, Document_Output& document,
                   std::size_t block_size = Text_Files::Input_File::Default_Block_Size);

}  // namespace Tessaro
