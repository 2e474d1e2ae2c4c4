#pragma once

#include <cstddef>
#include <string>

#include "driver/scan_files.hpp"
#include "driver/sections.hpp"
#include "support/text_files.hpp"

namespace Tessaro {

// The stream the document goes to: File, created under MPD_File_Name, when
// Overwrite is asked or nothing stands under that name; otherwise standard
// output, after a line on the error channel, leaving the existing file as it
// is. Raises Name_Error when the file cannot be created.
Text_Files::Output_File& Choose_Output(const std::string& mpd_file_name, bool overwrite,
                                       Text_Files::Output_File& file);

// The writing phase after a scan that wrote no sections: reads each file of
// Scanned_Files again, in order, and writes its section to Output; empties
// Scanned_Files. Files are read through blocks of Block_Size bytes; tests
// pass tiny ones.
void Collect_Files(Name_Lists::List& scanned_files, Text_Files::Output_File& output,
                   std::size_t block_size = Text_Files::Input_File::Default_Block_Size);

// The writing phase after a scan that wrote the sections: the lines it shows
// on the error channel, then the failure that Sections kept, if any, where the
// writing phase would have met it. Empties Scanned_Files.
void Report_Collected_Files(Name_Lists::List& scanned_files, const Section_Writer& sections);

}  // namespace Tessaro
