#include "driver/file_lines.hpp"

#include <string>

#include "ldraw/line_kinds.hpp"
#include "ldraw/line_pieces.hpp"
#include "ldraw/subfile_references.hpp"
#include "support/file_system.hpp"

namespace Tessaro {

std::int64_t Pass_Lines(Text_Files::Input_File& file, Reference_Queue* references,
                        Section_Writer* section) {
  std::int64_t bad_line = 0;
  std::string name;
  Reference_Pieces long_line(File_System::Longest_Name);
  // Each question is asked only where its answer is used.
  const Line_Kind asked = references == nullptr ? Line_Kind::File_Command
                          : section == nullptr  ? Line_Kind::Subfile_Reference
                                                : Line_Kind::Other;
  while (!file.End_Of_File()) {
    Text_Files::Input_File::Line_Piece piece = file.Read_Line_Piece();
    try {
      if (piece.Last && section == nullptr) {
        // Only the references asked: a line is trimmed once, to its name.
        if (references != nullptr && Find_Subfile_Name(piece.Text, name) &&
            name.size() <= File_System::Longest_Name) {
          references->Queue(name);
        }
        continue;
      }
      if (piece.Last) {
        // Nearly every line fits in the block and comes whole.
        const Line_Kind kind = Kind_Of_Line(piece.Text, asked);
        if (section != nullptr) section->Put_Line(piece.Text, kind == Line_Kind::File_Command);
        if (references != nullptr && kind == Line_Kind::Subfile_Reference) {
          Extract_Subfile_Name(piece.Text, name);
          if (name.size() <= File_System::Longest_Name) references->Queue(name);
        }
        continue;
      }
      long_line.Clear();
      for (;;) {
        if (references != nullptr) long_line.Add(piece.Text);
        if (section != nullptr) section->Put_Piece(piece.Text, piece.Last);
        if (piece.Last) break;
        piece = file.Read_Line_Piece();
      }
      if (references != nullptr && long_line.Is_Reference() && long_line.Name(name)) {
        references->Queue(name);
      }
    } catch (const Bad_LDraw_Command&) {
      bad_line = file.Line();
      references = nullptr;
    }
  }
  return bad_line;
}

}  // namespace Tessaro
