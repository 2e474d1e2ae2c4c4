#pragma once

#include <cstddef>

#include "driver/document_output.hpp"
#include "driver/scan_files.hpp"
#include "driver/sections.hpp"
#include "support/text_files/input_file.hpp"
#include "support/text_files/search_order.hpp"

namespace Tessaro {

// The writing phase after a scan that wrote no sections: reads each file of
// Scanned_Files again, in order, writes its section to the document and
// empties Scanned_Files. The document's own name gets its header only, and
// each file is judged again as it is opened now, since its name may lead
// elsewhere than when it was scanned (Document_Output::Role_Of_Input). The
// first name is the model's; multi-part files are written as the scan wrote
// them (Multi_Part_Blocks).
// Files are read through blocks of Block_Size bytes; tests pass tiny ones.
// Each name is looked for again as Search finds it (null: in the current
// directory alone).
void Collect_Files(Name_Lists::List& scanned_files, Document_Output& document,
                   std::size_t block_size = Text_Files::Input_File::Default_Block_Size,
                   const Search_Order* search = nullptr);

// The writing phase after a scan that wrote the sections: the lines it shows
// on the error channel, then the failure that Sections kept, if any, where the
// writing phase would have met it. Empties Scanned_Files.
void Report_Collected_Files(Name_Lists::List& scanned_files, const Section_Writer& sections);

}  // namespace Tessaro
