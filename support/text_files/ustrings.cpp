/*
 * Reads and writes std::string lines through the text file classes, the forms without a file
 * handing over standard input or output. Get_Line alone has logic of its own: it joins the pieces
 * of a line until one is marked Last.
 */
#include "support/text_files/ustrings.hpp"

#include <utility>

namespace Tessaro::UStrings {

void Get_Line(Text_Files::Input_File& file, std::string& item) {
  // Gathered aside, so Item keeps its value when a read fails midway.
  Text_Files::Input_File::Line_Piece piece = file.Read_Line_Piece();
  // The whole line came as one piece, so no second string is built.
  if (piece.Last) {
    item.assign(piece.Text);
    return;
  }
  std::string line(piece.Text);
  do {
    piece = file.Read_Line_Piece();
    // Runs for the last piece too, whose text ends the line.
    line.append(piece.Text);
  } while (!piece.Last);
  item = std::move(line);
}

void Get_Line(std::string& item) { Get_Line(Text_Files::Input_File::Standard_Input(), item); }

void Put(Text_Files::Output_File& file, std::string_view item) { file.Put(item); }

void Put(std::string_view item) { Put(Text_Files::Output_File::Standard_Output(), item); }

void Put_Line(Text_Files::Output_File& file, std::string_view item) { file.Put_Line(item); }

void Put_Line(std::string_view item) { Put_Line(Text_Files::Output_File::Standard_Output(), item); }

void Swap(std::string& a, std::string& b) noexcept { std::swap(a, b); }

bool Empty(const std::string& item) noexcept { return item.empty(); }

}  // namespace Tessaro::UStrings
