#include "driver/file_lines.hpp"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

#include "driver/queued_names.hpp"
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
  // On the stack, left unwritten: a run of many small files would otherwise
  // pay an allocation and a clearing of the longest name for every file. Not
  // kept per thread: a thread's first use would then need memory that a
  // limit may refuse, and the runtime ends the program when it does.
  std::array<char, File_System::Longest_Name> lowered;
  // The length of the name that the last reference left in Lowered, if any.
  std::size_t lowered_size = std::string::npos;
  Reference_Pieces long_line(File_System::Longest_Name);
  // A whole line. Its first character after the spaces tells which question
  // it is asked: a reference is trimmed once, to its name, and most lines,
  // neither reference nor meta-command, are asked nothing. False once the
  // reference analysis has failed on it.
  const auto whole_line = [&](std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    const char lead = first == std::string_view::npos ? ' ' : text[first];
    if (section != nullptr) section->Put_Line(text, lead == '0' && Is_File_Command(text));
    if (references == nullptr || lead != '1') return true;
    const std::string_view spelt = Subfile_Name_Text(text);
    if (spelt.empty() || spelt.size() > File_System::Longest_Name) return true;
    // Spelt as the name the reference before it left lowered, it is that
    // name (lowering leaves a lowered name as it is): queued already.
    if (spelt.size() == lowered_size && Queued_Names::Same(spelt, {lowered.data(), lowered_size})) {
      return true;
    }
    lowered_size = std::string::npos;
    try {
      references->Queue(To_Lower_Into(spelt, lowered.data()));
    } catch (const Bad_LDraw_Command&) {
      return false;
    }
    lowered_size = spelt.size();
    return true;
  };
  const auto failed_here = [&] {
    bad_line = file.Line();
    references = nullptr;
  };
  for (;;) {
    // Nearly every line lies whole in the block: those go in one loop.
    bool analysed = true;
    file.Read_Whole_Lines([&](std::string_view text) { return analysed = whole_line(text); });
    if (!analysed) failed_here();
    if (file.End_Of_File()) break;
    Text_Files::Input_File::Line_Piece piece = file.Read_Line_Piece();
    if (piece.Last) {
      if (!whole_line(piece.Text)) failed_here();
      continue;
    }
    try {
      long_line.Clear();
      for (;;) {
        if (references != nullptr) long_line.Add(piece.Text);
        if (section != nullptr) section->Put_Piece(piece.Text, piece.Last);
        if (piece.Last) break;
        piece = file.Read_Line_Piece();
      }
      if (references != nullptr && long_line.Is_Reference() && long_line.Name(name)) {
        lowered_size = std::string::npos;
        references->Queue(name);
      }
    } catch (const Bad_LDraw_Command&) {
      failed_here();
    }
  }
  return bad_line;
}

std::vector<std::int64_t> First_Naming_Lines(Text_Files::Input_File& file,
                                             const std::vector<std::string_view>& names) {
  std::vector<std::int64_t> lines(names.size(), 0);
  std::unordered_map<std::string_view, std::size_t> index;
  for (std::size_t at = 0; at < names.size(); ++at) index.emplace(names[at], at);
  std::size_t left = index.size();
  std::string name;
  Reference_Pieces long_line(File_System::Longest_Name);
  const auto named = [&](std::int64_t line) {
    const auto found = index.find(name);
    if (found == index.end() || lines[found->second] != 0) return;
    lines[found->second] = line;
    --left;
  };
  for (std::int64_t line = 1; left > 0 && !file.End_Of_File(); ++line) {
    Text_Files::Input_File::Line_Piece piece = file.Read_Line_Piece();
    if (piece.Last) {
      const std::string_view spelt = Subfile_Name_Text(piece.Text);
      if (spelt.empty() || spelt.size() > File_System::Longest_Name) continue;
      To_Lower(spelt, name);
      named(line);
      continue;
    }
    long_line.Clear();
    for (;;) {
      long_line.Add(piece.Text);
      if (piece.Last) break;
      piece = file.Read_Line_Piece();
    }
    if (long_line.Is_Reference() && long_line.Name(name)) named(line);
  }
  return lines;
}

}  // namespace Tessaro
