#include "driver/scan_files.hpp"

#include "driver/file_lines.hpp"
#include "driver/threads/files_ahead.hpp"
#include "support/base/failures.hpp"
#include "support/file_names/name_lookup.hpp"
#include "support/text_files/file_system.hpp"
#include "support/text_files/shown_names.hpp"
#include "support/text_files/standard_streams.hpp"

namespace Tessaro {

namespace {

// Reads one file, open in File unless the name is the document's own or it
// was Scanned ahead, and queues every name it refers to, in the order of
// its lines; with Sections, writes its section too.
void Scan_File(const std::string& file_name, const std::string& path, Text_Files::Input_File& file,
               Scanned_Ahead* scanned, bool is_model, Scan_Lists& lists, Queue_Of_Lists& queue,
               const Document_Output& document, Section_Writer* sections, Files_Ahead& ahead) {
  Text_Files::Output_File& error = Text_Files::Current_Error();
  error.Put("Scanning \"");
  Put_Name(error, file_name);
  error.Put("\"... ");
  std::int64_t bad_line = 0;
  try {
    // Asked of the file opened, before any of its section is written: the
    // document's own section is its header, since the document that will
    // stand under its name is the one being written; an input that the
    // document would write into ends the run.
    using Role = Document_Output::Input_Role;
    // Nothing is open only for the document's own name, which Scan_Files
    // has asked about already.
    const Role role = scanned != nullptr
                          ? document.Role_Of_Input(file_name, path, &scanned->Identity)
                      : is_model       ? document.Role_Of_Model(file_name, file.Identity())
                      : file.Is_Open() ? document.Role_Of_Input(file_name, path, &file.Identity())
                                       : Role::Own_Section;
    // A multi-part file read ahead is gone through here, from its bytes.
    if (role == Role::Read && scanned != nullptr && scanned->Is_Multi_Part) {
      file.Open_Read(file_name, scanned->Bytes);
      scanned = nullptr;
    }
    const bool multi_part = role == Role::Read && scanned == nullptr && Starts_Multi_Part(file);
    // A multi-part model's lines are the document's first, headers and all.
    if (multi_part && is_model) {
      if (sections != nullptr) sections->Begin_Unheaded();
    } else {
      if (sections != nullptr) sections->Begin(file_name);
      lists.Sections.Add(file_name, false);
    }
    queue.Now_Scanning(file_name);
    if (role == Role::Read && scanned != nullptr) {
      if (sections != nullptr) sections->Put_Converted(scanned->Lines.Collected());
      scanned->Names.Queue_Into(queue);
      bad_line = scanned->Bad_Line;
    } else if (multi_part) {
      Multi_Part_Blocks blocks(file_name, is_model, lists.Sections, &lists.Left_Out);
      bad_line = Pass_Multi_Part_Lines(file, &queue, sections, blocks);
    } else if (role == Role::Read) {
      bad_line = sections != nullptr ? ahead.Pass_In_Parts(file, queue, *sections)
                                     : Pass_Lines(file, &queue, nullptr);
      file.Check_Unchanged();
    }
    file.Close();
  } catch (...) {
    error.Put("Tessaro.Scan_File: An unexpected exception occured while processing the file ");
    Put_Name(error, file_name);
    error.Put_Line(". Aborting...");
    throw;
  }
  if (bad_line != 0) {
    error.Put_Line("Tessaro.Scan_File: There is a bad LDraw command on line  " +
                   std::to_string(bad_line) + " (or the preceding line). Skips to the next file.");
    return;
  }
  error.Put_Line("Done.");
}

}  // namespace

Document_Output::Input_Role Role_Of_Unopened(const Document_Output& document,
                                             const Search_Order& search, const std::string& name) {
  using Role = Document_Output::Input_Role;
  for (const std::string& path : search.Local_Paths(name)) {
    if (document.Role_Of_Input(name, path, nullptr) == Role::Own_Section) return Role::Own_Section;
  }
  return Role::Missing;
}

// The work list is filtered only when a name is taken: a name is queued
// once, and whether its file exists is learnt by opening it, once.
void Scan_Files(const std::string& model_file_name, Scan_Lists& lists,
                const Document_Output& document, Section_Writer* sections, std::size_t block_size) {
  using Place = Search_Order::Place;
  Queue_Of_Lists queue(lists);
  queue.Queue(model_file_name);
  Text_Files::Current_Error().Put_Line("Scanning LDraw files...");
  Text_Files::Input_File file(block_size);
  // The model is opened in its turn alone: what it names is offered.
  Files_Ahead ahead(block_size, sections != nullptr, 0, &lists.Search);
  queue.Offer_To(&ahead);
  std::string name;
  std::string reason;
  bool is_model = true;
  while (!Name_Lists::Is_Empty(lists.Files_To_Scan)) {
    const std::string_view held =
        Name_Lists::Get(lists.Files_To_Scan, Name_Lists::Front, Name_Lists::Next, false);
    Name_Lists::Remove(lists.Files_To_Scan, Name_Lists::Front, Name_Lists::Next, false);
    name.assign(held);
    Search_Order::Found found;
    Scanned_Ahead* scanned = nullptr;
    if (is_model) {
      // The model is looked for where it was named, and only there; its
      // folder is searched for what it names.
      if (File_System::Open_If_Exists(file, name, reason)) {
        found = {Place::Current_Directory, name};
        lists.Search.Set_Model_Folder(Name_Lookup::Name_For_Reading(name));
      }
    } else {
      scanned = ahead.Next(held, name, file, found, reason);
      if (scanned != nullptr) found = scanned->Found;
    }
    // Without its model a run has nothing to bundle; an empty document would
    // pass for one. The model is never scanned ahead.
    if (found.Where == Place::Nowhere && is_model) throw Name_Error(File_Message(name, reason));
    const bool model = is_model;
    is_model = false;
    // A section that a multi-part file gave the name answers it, whatever
    // the places hold; a file read ahead for it is not taken.
    if (!model && lists.Sections.Has_Found() && lists.Sections.Is_Found(name)) {
      file.Close();
      continue;
    }
    if (found.Where == Place::Official_Library) {
      Name_Lists::Insert(lists.Library_Parts, held, Name_Lists::Rear);
      continue;
    }
    // The document's own name has its section whether or not a file stands
    // there yet.
    if (found.Where == Place::Nowhere || found.Where == Place::Official_Or_Nowhere) {
      if (Role_Of_Unopened(document, lists.Search, name) !=
          Document_Output::Input_Role::Own_Section) {
        Name_Lists::Insert(lists.Search.Has_Library() ? lists.Not_Bundled : lists.Unavailable_Files,
                           held, Name_Lists::Rear);
        continue;
      }
      found = {Place::Nowhere, name};
    }
    if (lists.Naming) {
      lists.Naming->Scanning = static_cast<std::uint32_t>(lists.Naming->Scanned.size());
      lists.Naming->Scanned.push_back(found);
    }
    Scan_File(name, found.Path, file, scanned, model, lists, queue, document, sections, ahead);
    Name_Lists::Insert(lists.Scanned_Files, held, Name_Lists::Rear);
  }
  // The official folders were read while the files were: what is no part
  // of them is found nowhere, in the order of its first reference.
  while (!Name_Lists::Is_Empty(lists.Not_Bundled)) {
    const std::string_view held =
        Name_Lists::Get(lists.Not_Bundled, Name_Lists::Front, Name_Lists::Next, false);
    Name_Lists::Remove(lists.Not_Bundled, Name_Lists::Front, Name_Lists::Next, false);
    name.assign(held);
    // A multi-part file read after the name was looked for gave it a
    // section: the document answers it.
    if (lists.Sections.Is_Found(name)) continue;
    Name_Lists::Insert(
        lists.Search.Is_Official_Part(name) ? lists.Library_Parts : lists.Unavailable_Files, held,
        Name_Lists::Rear);
  }
  // Likewise of a part's name: the section stands in for the part.
  if (!lists.Sections.Has_Found()) return;
  for (Name_Lists::Count_Type left = Name_Lists::Size(lists.Library_Parts); left > 0; --left) {
    const std::string_view held =
        Name_Lists::Get(lists.Library_Parts, Name_Lists::Front, Name_Lists::Next, false);
    Name_Lists::Remove(lists.Library_Parts, Name_Lists::Front, Name_Lists::Next, false);
    if (!lists.Sections.Is_Found(held))
      Name_Lists::Insert(lists.Library_Parts, held, Name_Lists::Rear);
  }
}

}  // namespace Tessaro
