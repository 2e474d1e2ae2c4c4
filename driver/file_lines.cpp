#include "driver/file_lines.hpp"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

#include "driver/queued_names.hpp"
#include "ldraw/line_pieces.hpp"
#include "ldraw/meta_commands.hpp"
#include "ldraw/subfile_references.hpp"
#include "ldraw/texture_maps.hpp"
#include "support/base/letter_case.hpp"
#include "support/text_files/file_system.hpp"

namespace Tessaro {

namespace {

// The lines of a file that is not multi-part: every one is taken.
struct Every_Line {
  static constexpr bool Multi_Part = false;
};

// The longest line start held back to be asked whether a long line is a
// !TEXMAP line; an image's name is far shorter.
constexpr std::size_t Longest_Texmap_Line = 4 * File_System::Longest_Name;

// Hands the images of the !TEXMAP line Line to References.
void Queue_Images(std::string_view line, Reference_Queue& references) {
  const Texmap_Images images = Images_Of_Texmap(line);
  for (std::size_t at = 0; at < images.Count; ++at) references.Image(images.Names[at]);
}

template <typename Blocks>
std::int64_t Pass_Lines_Of(Text_Files::Input_File& file, Reference_Queue* references,
                           Section_Writer* section, [[maybe_unused]] Blocks& blocks) {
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
  // reference analysis has failed on it. In place: the line lies in the
  // file's block, which keeps it, followed by its line end.
  const auto whole_line = [&](std::string_view text, bool in_place = false) {
    const std::size_t first = text.find_first_not_of(' ');
    const char lead = first == std::string_view::npos ? ' ' : text[first];
    if constexpr (Blocks::Multi_Part) {
      using Action = Multi_Part_Blocks::Action;
      const Action action = lead == '0'         ? blocks.Meta_Line(text)
                            : blocks.Dropping() ? Action::Drop
                                                : Action::Plain;
      if (action == Action::Drop) return true;
      if (section != nullptr) {
        section->Put_Line(text, action == Action::Plain && lead == '0' && Is_File_Command(text),
                          in_place);
      }
    } else {
      if (section != nullptr) {
        section->Put_Line(text, lead == '0' && Is_File_Command(text), in_place);
      }
    }
    if (references == nullptr) return true;
    if (lead == '0' && Is_Texmap_Command(text)) {
      Queue_Images(text, *references);
      return true;
    }
    if (lead != '1') return true;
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
  std::string long_start;
  std::string held;
  // Asking for the end reads the first block, so that its first line too
  // goes through the loop of whole lines.
  while (!file.End_Of_File()) {
    // Nearly every line lies whole in the block: those go in one loop.
    bool analysed = true;
    const bool in_place = file.Holds_Rest();
    file.Read_Whole_Lines(
        [&](std::string_view text) { return analysed = whole_line(text, in_place); });
    if (!analysed) failed_here();
    if (file.End_Of_File()) break;
    Text_Files::Input_File::Line_Piece piece = file.Read_Line_Piece();
    if (piece.Last) {
      if (!whole_line(piece.Text)) failed_here();
      continue;
    }
    std::string_view text = piece.Text;
    bool last = false;
    bool dropped = false;
    if constexpr (Blocks::Multi_Part) {
      // Whether a line opens a block must not hang on the read block's
      // size: a line that a block cannot hold is put together while it may
      // still be a header, and then taken as a whole line.
      held.assign(piece.Text);
      while (!piece.Last && held.size() <= Longest_Block_Header) {
        piece = file.Read_Line_Piece();
        held.append(piece.Text);
      }
      if (held.size() <= Longest_Block_Header) {
        if (!whole_line(held)) failed_here();
        continue;
      }
      text = held;
      last = piece.Last;
      dropped = blocks.Dropping();
    }
    try {
      long_line.Clear();
      long_start.clear();
      for (;;) {
        if (references != nullptr && !dropped) {
          long_line.Add(text);
          if (long_start.size() <= Longest_Texmap_Line) {
            long_start.append(text.substr(0, Longest_Texmap_Line + 1 - long_start.size()));
          }
        }
        if (section != nullptr && !dropped) section->Put_Piece(text, last);
        if (last) break;
        piece = file.Read_Line_Piece();
        text = piece.Text;
        last = piece.Last;
      }
      if (references != nullptr && !dropped) {
        if (long_start.size() <= Longest_Texmap_Line && Is_Texmap_Command(long_start)) {
          Queue_Images(long_start, *references);
        }
        if (long_line.Is_Reference() && long_line.Name(name)) {
          lowered_size = std::string::npos;
          references->Queue(name);
        }
      }
    } catch (const Bad_LDraw_Command&) {
      failed_here();
    }
  }
  return bad_line;
}

}  // namespace

std::int64_t Pass_Lines(Text_Files::Input_File& file, Reference_Queue* references,
                        Section_Writer* section) {
  Every_Line every_line;
  return Pass_Lines_Of(file, references, section, every_line);
}

std::int64_t Pass_Multi_Part_Lines(Text_Files::Input_File& file, Reference_Queue* references,
                                   Section_Writer* section, Multi_Part_Blocks& blocks) {
  return Pass_Lines_Of(file, references, section, blocks);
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

std::vector<std::int64_t> First_Image_Lines(Text_Files::Input_File& file,
                                            const std::vector<std::string>& keys) {
  std::vector<std::int64_t> lines(keys.size(), 0);
  std::unordered_map<std::string_view, std::size_t> index;
  for (std::size_t at = 0; at < keys.size(); ++at) index.emplace(keys[at], at);
  std::size_t left = index.size();
  std::string start;
  for (std::int64_t line = 1; left > 0 && !file.End_Of_File(); ++line) {
    // A long line's start is enough to hold its images, as in Pass_Lines.
    start.clear();
    for (;;) {
      const Text_Files::Input_File::Line_Piece piece = file.Read_Line_Piece();
      if (start.size() <= Longest_Texmap_Line) {
        start.append(piece.Text.substr(0, Longest_Texmap_Line + 1 - start.size()));
      }
      if (piece.Last) break;
    }
    const std::size_t first = start.find_first_not_of(' ');
    if (first == std::string::npos || start[first] != '0' || start.size() > Longest_Texmap_Line ||
        !Is_Texmap_Command(start)) {
      continue;
    }
    const Texmap_Images images = Images_Of_Texmap(start);
    for (std::size_t at = 0; at < images.Count; ++at) {
      const auto found = index.find(Section_Index::Key(images.Names[at]));
      if (found == index.end() || lines[found->second] != 0) continue;
      lines[found->second] = line;
      --left;
    }
  }
  return lines;
}

}  // namespace Tessaro
