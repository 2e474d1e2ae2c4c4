#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/embedded_images.hpp"
#include "driver/scan_files.hpp"
#include "support/text_files/input_file.hpp"
#include "support/text_files/output_file.hpp"

namespace Tessaro {

// What a run with a library says, after the last "Adding" line, of what
// the document cannot hold: the names found nowhere, the sections that
// stand in for official parts, and the counts. Lines are kept in their
// groups and written in the groups' order, so that more kinds of line can
// join a group as they are found.
class Lookup_Report {
public:
  // "Not found: ..." for a name found nowhere, first named on Line (from 1)
  // of the file Named_In; counted among the files found nowhere.
  void Found_Nowhere(std::string_view name, std::string_view named_in, std::int64_t line);
  // "Bundled ..." for a section that has an official part's name.
  void Shadows_Library_Part(std::string_view name);
  // "Left out ..." for a block Name of the multi-part file File that the
  // document did not take, having a section of that name.
  void Left_Out(std::string_view name, std::string_view file);
  // One more distinct official part named.
  void Library_Part_Named() { ++Library_Parts_; }

  // The lines, then the closing count with Sections, the document's.
  void Put(Text_Files::Output_File& error, std::uint64_t sections) const;

private:
  struct Not_Found {
    std::string Name;
    std::string Named_In;
    std::int64_t Line;
  };
  std::vector<Not_Found> Not_Found_;
  std::vector<std::string> Shadowing_;
  struct Left_Out_Block {
    std::string Name;
    std::string File;
  };
  std::vector<Left_Out_Block> Left_Out_;
  std::uint64_t Found_Nowhere_ = 0;
  std::uint64_t Library_Parts_ = 0;
};

// The report of a scan that kept its naming (Lists.Naming), made before the
// writing phase empties Scanned_Files. The line that first named a missing
// name is found by reading the file that named it once more, as the scan
// read it, through blocks of Block_Size bytes: the scan itself carries no
// line numbers.
Lookup_Report Report_Lookups(Scan_Lists& lists,
                             std::size_t block_size = Text_Files::Input_File::Default_Block_Size);

// Adds to Report each image of Not_Found (as Embed_Images leaves them, in
// the order of first mention) that is no official texture of the library,
// after the names found nowhere and counted with them; its line is found
// by reading the file that named it once more, as for a name.
void Report_Images_Not_Found(Lookup_Report& report, const Scan_Lists& lists,
                             const std::vector<Image_Mention>& not_found,
                             std::size_t block_size = Text_Files::Input_File::Default_Block_Size);

}  // namespace Tessaro
