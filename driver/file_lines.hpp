#pragma once

#include <cstdint>
#include <string_view>

#include "driver/sections.hpp"
#include "support/input_file.hpp"

namespace Tessaro {

// Where the names of the references found in a file go.
class Reference_Queue {
public:
  virtual ~Reference_Queue() = default;
  // Name: lower-cased, valid only during the call.
  virtual void Queue(std::string_view name) = 0;
};

// Goes once through the lines of the open File, each read once: the name of
// every sub-file reference goes to References and every line into Section,
// either of them when given. A name longer than any path is no file's and is
// not queued. Returns 0, or the line number at which the reference analysis
// raised Bad_LDraw_Command; from there on the lines are only written.
std::int64_t Pass_Lines(Text_Files::Input_File& file, Reference_Queue* references,
                        Section_Writer* section);

// Pass_Lines with both, for a large file: the section is written on a thread
// of its own, from a second reader of the same open file, while this thread
// finds the references; it returns when both are done. The references, the
// section and a failure come as from Pass_Lines: a failure of this thread's
// reading first, else one of the section's reading; a write that fails is
// kept by Section as ever. Files that Read_Beside cannot take, and small
// ones, whose thread would cost more than it saves, go through Pass_Lines.
std::int64_t Pass_Lines_Side_By_Side(Text_Files::Input_File& file, Reference_Queue& references,
                                     Section_Writer& section);

}  // namespace Tessaro
