#include "driver/scan_files.hpp"

#include "driver/condensed_lines.hpp"
#include "ldraw/subfile_references.hpp"
#include "support/failures.hpp"
#include "support/file_system.hpp"
#include "support/shown_names.hpp"

namespace Tessaro {

namespace {

void Queue(Scan_Lists& lists, const std::string& name) {
  if (lists.Queued_Index.insert(name).second) {
    String_Lists::Insert(lists.Files_To_Scan, name, String_Lists::Rear);
  }
}

void Remove_Scanned_Files(Scan_Lists& lists) {
  String_Lists::Set_Cursor_At_Front(lists.Files_To_Scan);
  while (!String_Lists::Is_Cursor_At_Rear(lists.Files_To_Scan)) {
    const std::string name =
        String_Lists::Get(lists.Files_To_Scan, String_Lists::Cursor, String_Lists::Next, false);
    if (lists.Scanned_Index.contains(name)) {
      String_Lists::Remove(lists.Files_To_Scan, String_Lists::Cursor, String_Lists::Next, false);
    } else {
      String_Lists::Move_Cursor_To_Next(lists.Files_To_Scan);
    }
  }
}

void Mark_Unavailable(Scan_Lists& lists, const std::string& name) {
  String_Lists::Insert(lists.Unavailable_Files, name, String_Lists::Rear);
  lists.Unavailable_Index.insert(name);
}

// A name is available when its file can be read, or when it is the
// document's own, whose section is its header whether or not a file stands
// there yet.
bool Is_Available(const std::string& name, const Document_Output& document) {
  return File_System::Exists(name) ||
         document.Role_Of_Input(name, nullptr) == Document_Output::Input_Role::Own_Section;
}

void Remove_Unavailable_Files(Scan_Lists& lists, const Document_Output& document) {
  String_Lists::Set_Cursor_At_Front(lists.Files_To_Scan);
  while (!String_Lists::Is_Cursor_At_Rear(lists.Files_To_Scan)) {
    const std::string name =
        String_Lists::Get(lists.Files_To_Scan, String_Lists::Cursor, String_Lists::Next, false);
    if (lists.Unavailable_Index.contains(name)) {
      String_Lists::Remove(lists.Files_To_Scan, String_Lists::Cursor, String_Lists::Next, false);
    } else if (!Is_Available(name, document)) {
      Mark_Unavailable(lists, name);
      String_Lists::Remove(lists.Files_To_Scan, String_Lists::Cursor, String_Lists::Next, false);
    } else {
      String_Lists::Move_Cursor_To_Next(lists.Files_To_Scan);
    }
  }
}

// A line longer than the read block comes in pieces; holding it whole would
// cost its length in memory and a copy, so it is condensed as it passes.
std::string_view Condense_Line(Text_Files::Input_File::Line_Piece piece,
                               Text_Files::Input_File& file, Condensed_Line& condensed) {
  condensed.Clear();
  for (;;) {
    condensed.Add(piece.Text);
    if (piece.Last) return condensed.Text();
    piece = file.Read_Line_Piece();
  }
}

// Reads one file and queues every name it refers to, in the order of its
// lines. The reader is shared by the whole phase so its buffer is reused.
void Scan_File(const std::string& file_name, Scan_Lists& lists, const Document_Output& document,
               Text_Files::Input_File& file) {
  Text_Files::Output_File& error = Text_Files::Current_Error();
  error.Put("Scanning \"");
  Put_Name(error, file_name);
  error.Put("\"... ");
  std::string name;
  Condensed_Line condensed;
  try {
    // The document's own section is its header: the document that will
    // stand under its name is the one being written.
    using Role = Document_Output::Input_Role;
    if (document.Role_Of_Input(file_name, nullptr) != Role::Own_Section) {
      file.Open(file_name);
      if (document.Role_Of_Input(file_name, &file.Identity()) == Role::Read) {
        while (!file.End_Of_File()) {
          const Text_Files::Input_File::Line_Piece piece = file.Read_Line_Piece();
          const std::string_view line =
              piece.Last ? piece.Text : Condense_Line(piece, file, condensed);
          if (Is_Subfile_Command(line)) {
            Extract_Subfile_Name(line, name);
            // No file has a longer name: it is unavailable, and not held.
            if (name.size() <= File_System::Longest_Name) Queue(lists, name);
          }
        }
      }
      file.Close();
    }
  } catch (const Bad_LDraw_Command&) {
    error.Put_Line("Tessaro.Scan_File: There is a bad LDraw command on line  " +
                   std::to_string(file.Line()) +
                   " (or the preceding line). Skips to the next file.");
    file.Close();
    return;
  } catch (...) {
    error.Put("Tessaro.Scan_File: An unexpected exception occured while processing the file ");
    Put_Name(error, file_name);
    error.Put_Line(". Aborting...");
    throw;
  }
  error.Put_Line("Done.");
}

void Scan_Pass(Scan_Lists& lists, const Document_Output& document, std::size_t block_size) {
  Text_Files::Input_File file(block_size);
  String_Lists::Set_Cursor_At_Front(lists.Files_To_Scan);
  while (!String_Lists::Is_Cursor_At_Rear(lists.Files_To_Scan)) {
    const std::string name =
        String_Lists::Get(lists.Files_To_Scan, String_Lists::Cursor, String_Lists::Next, false);
    String_Lists::Remove(lists.Files_To_Scan, String_Lists::Front, String_Lists::Next, false);
    if (lists.Scanned_Index.contains(name)) continue;
    if (!Is_Available(name, document)) {
      Mark_Unavailable(lists, name);
      continue;
    }
    Scan_File(name, lists, document, file);
    String_Lists::Insert(lists.Scanned_Files, name, String_Lists::Rear);
    lists.Scanned_Index.insert(name);
  }
}

}  // namespace

void Scan_Files(const std::string& model_file_name, Scan_Lists& lists,
                const Document_Output& document, std::size_t block_size) {
  Queue(lists, model_file_name);
  Text_Files::Current_Error().Put_Line("Scanning LDraw files...");
  // Without its model a run has nothing to bundle; an empty document would
  // pass for one.
  std::string reason;
  if (!File_System::Exists(model_file_name, reason)) {
    throw Name_Error(File_Message(model_file_name, reason));
  }
  while (!String_Lists::Is_Empty(lists.Files_To_Scan)) {
    Remove_Scanned_Files(lists);
    Remove_Unavailable_Files(lists, document);
    Scan_Pass(lists, document, block_size);
  }
}

}  // namespace Tessaro
