#pragma once

#include <cstddef>
#include <string>

#include "lists/string_lists.hpp"
#include "support/text_files.hpp"

namespace Tessaro {

// The stream the document goes to: File, created under MPD_File_Name, when
// Overwrite is asked or nothing stands under that name; otherwise standard
// output, after a line on the error channel, leaving the existing file as it
// is. Raises Name_Error when the file cannot be created.
Text_Files::Output_File& Choose_Output(const std::string& mpd_file_name, bool overwrite,
                                       Text_Files::Output_File& file);

// Writes one section per name of Scanned_Files, in order, and empties it:
// "0 FILE <name>", then the file's lines unchanged, except that a FILE
// meta-command line is written after "0 Was: " so it opens no section.
// Files are read through blocks of Block_Size bytes; tests pass tiny ones.
void Collect_Files(String_Lists::List& scanned_files, Text_Files::Output_File& output,
                   std::size_t block_size = Text_Files::Input_File::Default_Block_Size);

}  // namespace Tessaro
