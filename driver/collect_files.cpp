#include "driver/collect_files.hpp"

#include <string_view>

#include "driver/file_lines.hpp"

namespace Tessaro {

namespace {

// Takes the first name off the list and says that its section is written.
std::string_view Announce_Next(Name_Lists::List& scanned_files) {
  const std::string_view name =
      Name_Lists::Get(scanned_files, Name_Lists::Front, Name_Lists::Next, false);
  Name_Lists::Remove(scanned_files, Name_Lists::Front, Name_Lists::Next, false);
  Text_Files::Output_File& error = Text_Files::Current_Error();
  error.Put("Adding \"");
  error.Put(name);
  error.Put_Line(" to the MPD file.");
  return name;
}

}  // namespace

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

void Collect_Files(Name_Lists::List& scanned_files, Text_Files::Output_File& output,
                   std::size_t block_size) {
  Text_Files::Current_Error().Put_Line("Collecting the LDraw files...");
  Section_Writer sections(output, false);
  Text_Files::Input_File file(block_size);
  std::string name;
  while (!Name_Lists::Is_Empty(scanned_files)) {
    name.assign(Announce_Next(scanned_files));
    sections.Begin(name);
    file.Open(name);
    // The document itself among its sources: its header only, never a read
    // of what is being written.
    if (!Text_Files::Is_Same_File(file.Identity(), output.Identity())) {
      Pass_Lines(file, nullptr, &sections);
    }
    file.Close();
  }
}

void Report_Collected_Files(Name_Lists::List& scanned_files, const Section_Writer& sections) {
  Text_Files::Current_Error().Put_Line("Collecting the LDraw files...");
  // A failed write came while the last section begun was being written.
  std::size_t announced = 0;
  while (!Name_Lists::Is_Empty(scanned_files)) {
    if (sections.Has_Failed() && announced == sections.Sections()) break;
    Announce_Next(scanned_files);
    ++announced;
  }
  if (sections.Has_Failed()) sections.Raise_Failure();
}

}  // namespace Tessaro
