#include "driver/file_lines.hpp"

#include <string>
#include <string_view>

#include "ldraw/line_pieces.hpp"
#include "ldraw/meta_commands.hpp"
#include "ldraw/subfile_references.hpp"
#include "support/file_system.hpp"
#include "support/letter_case.hpp"

namespace Tessaro {

std::int64_t Pass_Lines(Text_Files::Input_File& file, Reference_Queue* references,
                        Section_Writer* section) {
  std::int64_t bad_line = 0;
  std::string name;
  // Sized once a thread: a run of many small files would otherwise pay an
  // allocation and a clearing of the longest name for every file.
  thread_local std::string lowered;
  if (lowered.size() < File_System::Longest_Name) lowered.resize(File_System::Longest_Name);
  Reference_Pieces long_line(File_System::Longest_Name);
  while (!file.End_Of_File()) {
    Text_Files::Input_File::Line_Piece piece = file.Read_Line_Piece();
    try {
      if (piece.Last) {
        // Nearly every line fits in the block and comes whole. Its first
        // character after the spaces tells which question it is asked: a
        // reference is trimmed once, to its name, and most lines, neither
        // reference nor meta-command, are asked nothing.
        const std::size_t first = piece.Text.find_first_not_of(' ');
        const char lead = first == std::string_view::npos ? ' ' : piece.Text[first];
        if (section != nullptr) {
          section->Put_Line(piece.Text, lead == '0' && Is_File_Command(piece.Text));
        }
        if (references != nullptr && lead == '1') {
          // Lowered into a buffer of the longest name, never resized.
          const std::string_view text = Subfile_Name_Text(piece.Text);
          if (!text.empty() && text.size() <= File_System::Longest_Name) {
            references->Queue(To_Lower_Into(text, lowered.data()));
          }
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
