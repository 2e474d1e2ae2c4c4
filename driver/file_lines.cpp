#include "driver/file_lines.hpp"

#include <exception>
#include <string>
#include <system_error>
#if !defined(_WIN32)
#include <thread>
#endif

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

// Below this size a file is read in a few blocks, in less time than a thread
// takes to start and to be waited for.
constexpr std::uint64_t Side_By_Side_Size = 4 * 1024 * 1024;

std::int64_t Pass_Lines_Side_By_Side(Text_Files::Input_File& file, Reference_Queue& references,
                                     Section_Writer& section) {
  if (file.Size() < Side_By_Side_Size || !file.Can_Read_Beside()) {
    return Pass_Lines(file, &references, &section);
  }
#if defined(_WIN32)
  // This runtime has no threads of the standard library; nor reads at an
  // offset, so Can_Read_Beside said no above.
  return Pass_Lines(file, &references, &section);
#else
  Text_Files::Input_File beside(file.Block_Size());
  beside.Read_Beside(file);
  std::exception_ptr section_failure;
  std::thread writer;
  try {
    writer = std::thread([&] {
      try {
        Pass_Lines(beside, nullptr, &section);
      } catch (...) {
        section_failure = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had (a limit on processes or memory): one goes on.
    return Pass_Lines(file, &references, &section);
  }
  std::int64_t bad_line = 0;
  try {
    bad_line = Pass_Lines(file, &references, nullptr);
  } catch (...) {
    writer.join();
    throw;
  }
  writer.join();
  if (section_failure) std::rethrow_exception(section_failure);
  return bad_line;
#endif
}

}  // namespace Tessaro
