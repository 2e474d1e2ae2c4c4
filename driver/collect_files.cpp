#include "driver/collect_files.hpp"

#include "ldraw/meta_commands.hpp"

namespace Tessaro {

Text_Files::Output_File& Choose_Output(const std::string& mpd_file_name, bool overwrite,
                                       Text_Files::Output_File& file) {
  // Anything standing under the name counts, not only a readable file: an
  // unreadable document or a dangling link must not be replaced unasked.
  if (overwrite || !Text_Files::Name_Is_Taken(mpd_file_name)) {
    file.Create(mpd_file_name);
    return file;
  }
  Text_Files::Current_Error().Put_Line(
      "There is allready a file named \"" + mpd_file_name +
      "\". The data are written to standard output instead. Please use the -overwrite "
      "argument if you want to overwrite the existing file.");
  return Text_Files::Output_File::Standard_Output();
}

void Collect_Files(String_Lists::List& scanned_files, Text_Files::Output_File& output) {
  Text_Files::Output_File& error = Text_Files::Current_Error();
  error.Put_Line("Collecting the LDraw files...");
  Text_Files::Input_File file;
  String_Lists::Set_Cursor_At_Front(scanned_files);
  while (!String_Lists::Is_Empty(scanned_files)) {
    const std::string name =
        String_Lists::Get(scanned_files, String_Lists::Cursor, String_Lists::Next, false);
    String_Lists::Remove(scanned_files, String_Lists::Front, String_Lists::Next, false);
    error.Put_Line("Adding \"" + name + " to the MPD file.");
    output.Put("0 FILE ");
    output.Put_Line(name);
    // The document itself among its sources: its header only, never a read
    // of what is being written.
    if (output.Is_Same_File(name)) continue;
    file.Open(name);
    while (!file.End_Of_File()) {
      const std::string_view line = file.Read_Line();
      if (Is_Meta_Command(line, "File")) output.Put("0 Was: ");
      output.Put_Whole_Line(line);
    }
    file.Close();
  }
}

}  // namespace Tessaro
