#include "driver/scan_files.hpp"

#include "driver/file_lines.hpp"
#include "support/failures.hpp"
#include "support/file_system.hpp"

namespace Tessaro {

namespace {

// Models name the same part on line after line; such a repeat is told from
// the name before it without a look into the index.
class Queue_Of_Lists final : public Reference_Queue {
public:
  explicit Queue_Of_Lists(Scan_Lists& lists) : Lists_(lists) {}

  void Queue(std::string_view name) override {
    if (Has_Previous_ && name == Previous_) return;
    const Queued_Names::Added added = Lists_.Names.Add(name);
    Previous_ = added.Name;
    Has_Previous_ = true;
    if (added.Is_New) Name_Lists::Insert(Lists_.Files_To_Scan, added.Name, Name_Lists::Rear);
  }

private:
  Scan_Lists& Lists_;
  std::string_view Previous_;
  bool Has_Previous_ = false;
};

// Reads one open file and queues every name it refers to, in the order of
// its lines; with Sections, writes its section too.
void Scan_File(const std::string& file_name, Text_Files::Input_File& file, Queue_Of_Lists& queue,
               const Text_Files::Output_File& output, Section_Writer* sections) {
  Text_Files::Output_File& error = Text_Files::Current_Error();
  error.Put("Scanning \"");
  error.Put(file_name);
  error.Put("\"... ");
  std::int64_t bad_line = 0;
  try {
    // Reading the document being written would never end. The run's own new
    // document is empty when it is scanned, so its section is its header;
    // standard output sent onto an input would hold the document in place of
    // that input's lines, so the run stops before it writes any of it.
    const bool is_output = Text_Files::Is_Same_File(file.Identity(), output.Identity());
    if (is_output && &output == &Text_Files::Output_File::Standard_Output()) {
      throw Name_Error(File_Message(file_name, "Is also the standard output"));
    }
    if (sections != nullptr) sections->Begin(file_name);
    if (!is_output) bad_line = Pass_Lines(file, &queue, sections);
    file.Close();
  } catch (...) {
    error.Put_Line("Tessaro.Scan_File: An unexpected exception occured while processing the file " +
                   file_name + ". Aborting...");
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

// The work list is filtered only when a name is taken: a name is queued
// once, and whether its file exists is learnt by opening it, once.
void Scan_Files(const std::string& model_file_name, Scan_Lists& lists,
                const Text_Files::Output_File& output, Section_Writer* sections,
                std::size_t block_size) {
  Queue_Of_Lists queue(lists);
  queue.Queue(model_file_name);
  Text_Files::Current_Error().Put_Line("Scanning LDraw files...");
  Text_Files::Input_File file(block_size);
  std::string name;
  while (!Name_Lists::Is_Empty(lists.Files_To_Scan)) {
    const std::string_view held =
        Name_Lists::Get(lists.Files_To_Scan, Name_Lists::Front, Name_Lists::Next, false);
    Name_Lists::Remove(lists.Files_To_Scan, Name_Lists::Front, Name_Lists::Next, false);
    name.assign(held);
    if (!File_System::Open_If_Exists(file, name)) {
      Name_Lists::Insert(lists.Unavailable_Files, held, Name_Lists::Rear);
      continue;
    }
    Scan_File(name, file, queue, output, sections);
    Name_Lists::Insert(lists.Scanned_Files, held, Name_Lists::Rear);
  }
}

}  // namespace Tessaro
