#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/multi_part.hpp"
#include "driver/sections.hpp"
#include "support/text_files/input_file.hpp"

namespace Tessaro {

// Where the names of the references found in a file go.
class Reference_Queue {
public:
  virtual ~Reference_Queue() = default;
  // Name: lower-cased, valid only during the call. A queue keeps the first
  // time it is given a name: a reference that repeats the name just before it
  // in the same pass may not be given again.
  virtual void Queue(std::string_view name) = 0;
  // Queue of a name whose Queued_Names::Hash another thread has taken.
  virtual void Queue_Hashed(std::string_view name, std::uint32_t hash) {
    static_cast<void>(hash);
    Queue(name);
  }
  // An image that a !TEXMAP line names (as the line writes it, valid only
  // during the call). A queue that embeds no image ignores it.
  virtual void Image(std::string_view name) { static_cast<void>(name); }
};

// Goes once through the lines of the open File, each read once: the name of
// every sub-file reference and every image of a !TEXMAP line go to
// References and every line into Section, either of them when given. A name longer than any path is
// no file's and is not queued. Returns 0, or the line number at which the reference analysis raised
// Bad_LDraw_Command; from there on the lines are only written.
std::int64_t Pass_Lines(Text_Files::Input_File& file, Reference_Queue* references,
                        Section_Writer* section);

// Pass_Lines of a multi-part file (Starts_Multi_Part), its lines taken or
// left out by Blocks: a line left out is neither written nor looked at for
// references.
std::int64_t Pass_Multi_Part_Lines(Text_Files::Input_File& file, Reference_Queue* references,
                                   Section_Writer* section, Multi_Part_Blocks& blocks);

// For each of Names (lower-cased, as queued), the number of the first line
// of the open File, counted from 1 among the lines it gives, whose reference
// names it, read as Pass_Lines reads it; 0 for a name no line gives.
std::vector<std::int64_t> First_Naming_Lines(Text_Files::Input_File& file,
                                             const std::vector<std::string_view>& names);
// The same for images (Section_Index::Key of their names) that !TEXMAP
// lines name, the lines counted alike.
std::vector<std::int64_t> First_Image_Lines(Text_Files::Input_File& file,
                                            const std::vector<std::string>& keys);

}  // namespace Tessaro
