#pragma once

#include <cstddef>
#include <exception>
#include <string_view>

#include "ldraw/line_pieces.hpp"
#include "support/text_files/output_file.hpp"

namespace Tessaro {

// Writes the sections of the document: "0 FILE <name>", then the file's
// lines unchanged, except that a FILE meta-command line is written after
// "0 Was: " so that it opens no section.
//
// Where the document is written while the files are scanned, a write that
// fails must not cut the scanning short: the run says what it would have
// said had the scanning come first. With Keep_Failure the first failure is
// kept, nothing more is written, and Raise_Failure raises it later;
// without, every failure is raised at once.
class Section_Writer {
public:
  Section_Writer(Text_Files::Output_File& output, bool keep_failure);

  // Opens the section of the file Name.
  void Begin(std::string_view name);
  // Counts the lines that follow as a section, which they head themselves:
  // those of a multi-part model.
  void Begin_Unheaded() {
    if (!Failure_) ++Sections_;
  }
  // A whole line of the file, and whether it is a FILE meta-command. In
  // place: the line stands as Output_File::Put_Line_In_Place asks, and may be
  // kept there by an output collecting in place.
  void Put_Line(std::string_view line, bool is_file_command, bool in_place = false) {
    Guarded([&] {
      if (is_file_command) Output_.Put(Disarming_Prefix);
      if (in_place) {
        Output_.Put_Line_In_Place(line);
      } else {
        Output_.Put_Whole_Line(line);
      }
    });
  }
  // Whole lines as Collect gathered them in another Section_Writer's file.
  void Put_Converted(std::string_view lines) {
    Guarded([&] { Output_.Put_Converted(lines); });
  }
  // The next piece of a line longer than the read block; Last ends the line.
  void Put_Piece(std::string_view piece, bool last);

  // The sections begun so far; with a kept failure, those begun when it came.
  std::size_t Sections() const { return Sections_; }
  bool Has_Failed() const { return Failure_ != nullptr; }
  // Raises the kept failure.
  [[noreturn]] void Raise_Failure() const;

private:
  template <typename Write>
  void Guarded(const Write& write) {
    if (Failure_) return;
    if (!Keep_Failure_) {
      write();
      return;
    }
    try {
      write();
    } catch (...) {
      Failure_ = std::current_exception();
    }
  }

  // Lines that already open a section are disarmed by this.
  static constexpr std::string_view Disarming_Prefix = "0 Was: ";

  Text_Files::Output_File& Output_;
  bool Keep_Failure_;
  std::exception_ptr Failure_;
  std::size_t Sections_ = 0;
  bool In_Long_Line_ = false;
  File_Command_Pieces Command_;
};

}  // namespace Tessaro
