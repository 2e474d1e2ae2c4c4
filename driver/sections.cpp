/*
 * Writes section headings and over-long lines to the document, passing the writes through Guarded
 * so that a kept failure turns later ones into no-ops. Begin starts a file's section. Successive
 * Put_Piece calls then carry one line, sharing Command_ and In_Long_Line_ until its last piece.
 */
#include "driver/sections.hpp"

#include <algorithm>
#include <cstdint>

namespace Tessaro {

namespace {

void Put_Spaces(Text_Files::Output_File& output, std::uintmax_t count) {
  static constexpr std::string_view Spaces = "                                ";
  // Subtracting the same minimum that was written keeps the unsigned count from wrapping past
  // zero.
  for (; count > 0; count -= std::min<std::uintmax_t>(count, Spaces.size())) {
    output.Put_Unbroken(Spaces.substr(0, std::min<std::uintmax_t>(count, Spaces.size())));
  }
}

}  // namespace

Section_Writer::Section_Writer(Text_Files::Output_File& output, bool keep_failure)
    : Output_(output), Keep_Failure_(keep_failure) {}

void Section_Writer::Begin(std::string_view name) {
  // Checked before counting, so a section whose own heading fails is still counted but later ones
  // are not.
  if (Failure_) return;
  ++Sections_;
  Guarded([&] {
    Output_.Put("0 FILE ");
    Output_.Put_Line(name);
  });
}

// A long line goes out as its pieces come, never held whole; only its start
// waits until it shows whether the line is a FILE meta-command.
void Section_Writer::Put_Piece(std::string_view piece, bool last) {
  if (!In_Long_Line_) {
    Command_.Clear();
    In_Long_Line_ = true;
  }
  if (!Command_.Is_Settled()) {
    const std::string_view rest = Command_.Add(piece, last);
    if (Command_.Is_Settled()) {
      Guarded([&] {
        if (Command_.Is_File_Command()) Output_.Put(Disarming_Prefix);
        // Leading spaces are kept only as a count, so they are written again here, ahead of the
        // held start and the rest of this piece.
        Put_Spaces(Output_, Command_.Leading_Spaces());
        Output_.Put_Unbroken(Command_.Start());
        Output_.Put_Unbroken(rest);
      });
    }
  } else {
    Guarded([&] { Output_.Put_Unbroken(piece); });
  }
  if (last) {
    Guarded([&] { Output_.New_Line(); });
    In_Long_Line_ = false;
  }
}

// Call only when Has_Failed() is true: rethrowing a null exception_ptr is undefined.
void Section_Writer::Raise_Failure() const { std::rethrow_exception(Failure_); }

}  // namespace Tessaro
