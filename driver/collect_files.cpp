#include "driver/collect_files.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "ldraw/meta_commands.hpp"
#include "support/shown_names.hpp"

namespace Tessaro {

namespace {

// Lines that already open a section are disarmed by "0 Was: ".
constexpr std::string_view File_Command = "File";

void Put_Spaces(Text_Files::Output_File& output, std::uintmax_t count) {
  static constexpr std::string_view Spaces = "                                ";
  for (; count > 0; count -= std::min<std::uintmax_t>(count, Spaces.size())) {
    output.Put_Unbroken(Spaces.substr(0, std::min<std::uintmax_t>(count, Spaces.size())));
  }
}

// A line longer than the read block comes in pieces and goes out as they
// come, never held whole. Whether it is a FILE meta-command is settled by its
// first characters after the leading spaces ("0 ", the command word, the
// blank or end after it); the spaces, which may fill pieces, are counted and
// written back.
void Copy_Long_Line(Text_Files::Input_File::Line_Piece piece, Text_Files::Input_File& file,
                    Text_Files::Output_File& output) {
  constexpr std::size_t Settling_Length = 2 + File_Command.size() + 1;
  std::uintmax_t leading_spaces = 0;
  std::string start;
  for (;;) {
    if (start.empty()) {
      const std::size_t spaces = std::min(piece.Text.find_first_not_of(' '), piece.Text.size());
      leading_spaces += spaces;
      piece.Text.remove_prefix(spaces);
    }
    const std::size_t taken = std::min(Settling_Length - start.size(), piece.Text.size());
    start.append(piece.Text.substr(0, taken));
    piece.Text.remove_prefix(taken);
    if (start.size() == Settling_Length || piece.Last) break;
    piece = file.Read_Line_Piece();
  }
  if (Is_Meta_Command(start, File_Command)) output.Put("0 Was: ");
  Put_Spaces(output, leading_spaces);
  output.Put_Unbroken(start);
  output.Put_Unbroken(piece.Text);
  while (!piece.Last) {
    piece = file.Read_Line_Piece();
    output.Put_Unbroken(piece.Text);
  }
  output.New_Line();
}

}  // namespace

void Collect_Files(String_Lists::List& scanned_files, Document_Output& document,
                   std::size_t block_size) {
  using Role = Document_Output::Input_Role;
  Text_Files::Output_File& output = document.Output();
  Text_Files::Output_File& error = Text_Files::Current_Error();
  error.Put_Line("Collecting the LDraw files...");
  Text_Files::Input_File file(block_size);
  String_Lists::Set_Cursor_At_Front(scanned_files);
  while (!String_Lists::Is_Empty(scanned_files)) {
    const std::string name =
        String_Lists::Get(scanned_files, String_Lists::Cursor, String_Lists::Next, false);
    String_Lists::Remove(scanned_files, String_Lists::Front, String_Lists::Next, false);
    error.Put("Adding \"");
    Put_Name(error, name);
    error.Put_Line(" to the MPD file.");
    output.Put("0 FILE ");
    output.Put_Line(name);
    if (document.Role_Of_Input(name, nullptr) == Role::Own_Section) continue;
    file.Open(name);
    // Asked again of the file opened now: the name may lead elsewhere than
    // when it was scanned.
    if (document.Role_Of_Input(name, &file.Identity()) != Role::Read) {
      file.Close();
      continue;
    }
    while (!file.End_Of_File()) {
      const Text_Files::Input_File::Line_Piece piece = file.Read_Line_Piece();
      if (!piece.Last) {
        Copy_Long_Line(piece, file, output);
        continue;
      }
      if (Is_Meta_Command(piece.Text, File_Command)) output.Put("0 Was: ");
      output.Put_Whole_Line(piece.Text);
    }
    file.Close();
  }
}

}  // namespace Tessaro
