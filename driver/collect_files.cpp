#include "driver/collect_files.hpp"

#include <string>
#include <string_view>

#include "driver/file_lines.hpp"
#include "driver/multi_part.hpp"
#include "support/base/failures.hpp"
#include "support/text_files/shown_names.hpp"
#include "support/text_files/standard_streams.hpp"

namespace Tessaro {

namespace {

// Takes the first name off the list and says that its section is written.
std::string_view Announce_Next(Name_Lists::List& scanned_files) {
  const std::string_view name =
      Name_Lists::Get(scanned_files, Name_Lists::Front, Name_Lists::Next, false);
  Name_Lists::Remove(scanned_files, Name_Lists::Front, Name_Lists::Next, false);
  Text_Files::Output_File& error = Text_Files::Current_Error();
  error.Put("Adding \"");
  Put_Name(error, name);
  error.Put_Line(" to the MPD file.");
  return name;
}

}  // namespace

void Collect_Files(Name_Lists::List& scanned_files, Document_Output& document,
                   std::size_t block_size, const Search_Order* search) {
  using Role = Document_Output::Input_Role;
  Text_Files::Current_Error().Put_Line("Collecting the LDraw files...");
  Section_Writer sections(document.Output(), false);
  Text_Files::Input_File file(block_size);
  const Search_Order current_directory;
  const Search_Order& places = search != nullptr ? *search : current_directory;
  std::string name;
  std::string reason;
  // Built again as the scan built it, section by section, so that the
  // blocks of multi-part files are taken or left out as they were there.
  Section_Index index;
  bool is_model = true;
  while (!Name_Lists::Is_Empty(scanned_files)) {
    name.assign(Announce_Next(scanned_files));
    const bool model = is_model;
    is_model = false;
    if (!model) {
      sections.Begin(name);
      index.Add(name, false);
      if (Role_Of_Unopened(document, places, name) == Role::Own_Section) continue;
    }
    // Opened as a file known to be there, whose open has no question to
    // answer: a failure of the system is the run's, without a line of its own.
    const Search_Order::Found found = places.Open(file, name, reason, false);
    // A file scanned that is gone now fails the run, as its open would.
    if (!file.Is_Open()) throw Name_Error(File_Message(name, reason));
    // Asked again of the file opened now: the name may lead elsewhere than
    // when it was scanned.
    const Role role = model ? document.Role_Of_Model(name, file.Identity())
                            : document.Role_Of_Input(name, found.Path, &file.Identity());
    const bool multi_part = role == Role::Read && Starts_Multi_Part(file);
    if (model && !multi_part) {
      sections.Begin(name);
      index.Add(name, false);
    }
    if (multi_part) {
      Multi_Part_Blocks blocks(name, model, index, nullptr);
      Pass_Multi_Part_Lines(file, nullptr, &sections, blocks);
      file.Check_Unchanged();
    } else if (role == Role::Read) {
      Pass_Lines(file, nullptr, &sections);
      file.Check_Unchanged();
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
