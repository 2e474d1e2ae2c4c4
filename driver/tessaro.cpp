#include "driver/tessaro.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/collect_files.hpp"
#include "driver/command_line_processing.hpp"
#include "driver/document_output.hpp"
#include "driver/embedded_images.hpp"
#include "driver/lookup_report.hpp"
#include "driver/scan_files.hpp"
#include "ldraw/subfile_references.hpp"
#include "support/base/failures.hpp"
#include "support/base/letter_case.hpp"
#include "support/base/standard_descriptors.hpp"
#include "support/file_names/native_names.hpp"
#include "support/process/debugged.hpp"
#include "support/replacement/signal_cleanup.hpp"
#include "support/text_files/file_system.hpp"
#include "support/text_files/shown_names.hpp"
#include "support/text_files/standard_streams.hpp"
#include "support/text_files/text_conventions.hpp"

namespace Tessaro {

namespace {

// LDraw's extension for models; ".dat" is for parts.
constexpr std::string_view Model_Extension = ".ldr";
// That of multi-part documents, which may be models themselves.
constexpr std::string_view Document_Extension = ".mpd";

// The library that -library names: its field, or else the folder that
// LDRAWDIR names, as the LDraw tools agree. Raises Name_Error when
// LDRAWDIR names none.
std::string Library_Folder(const Command_Line_Processing& command_line) {
  if (command_line.Field_Count(Argument_Type::LIBRARY) > 0) {
    return command_line.Value(Argument_Type::LIBRARY, 1);
  }
#if defined(_WIN32)
  const wchar_t* const value = _wgetenv(L"LDRAWDIR");
  std::string folder = value != nullptr ? Native_Names::Text_From_Wide(value) : "";
#else
  const char* const value = std::getenv("LDRAWDIR");
  std::string folder = value != nullptr ? value : "";
#endif
  if (folder.empty()) throw Name_Error(File_Message("LDRAWDIR", "Not set"));
  return folder;
}

// Where images are looked for: where the files were, once the scan has
// found the model's folder.
Image_Places Places_Of_Images(const Search_Order& search) {
  Image_Places places;
  if (!search.Model_Folder().empty()) places.Add_Folder(search.Model_Folder());
  for (const std::string& folder : search.Texture_Folders()) places.Add_Texture_Folder(folder);
  return places;
}

}  // namespace

Model_Names Derive_Names(const std::string& model_word) {
  Model_Names names;
  names.Model_Name = To_Lower(model_word);
  if (names.Model_Name.ends_with(Document_Extension)) {
    // The document replaces the model it was made of.
    names.Model_File_Name = names.Model_Name;
    names.MPD_File_Name = names.Model_Name;
    names.Model_Name.erase(names.Model_Name.size() - Document_Extension.size());
    return names;
  }
  if (names.Model_Name.ends_with(Model_Extension)) {
    names.Model_File_Name = names.Model_Name;
    names.Model_Name.erase(names.Model_Name.size() - Model_Extension.size());
    names.MPD_File_Name = names.Model_Name + ".mpd";
    return names;
  }
  const std::size_t extension = names.Model_Name.find(".dat");
  if (extension != std::string::npos) names.Model_Name.erase(extension);
  names.Model_File_Name = names.Model_Name + ".dat";
  names.MPD_File_Name = names.Model_Name + ".mpd";
  // A ".dat" file that would be read always wins, so every run that read
  // one before still reads it.
  if (!File_System::Exists(names.Model_File_Name)) {
    std::string model_file = names.Model_Name;
    model_file += Model_Extension;
    if (File_System::Exists(model_file)) names.Model_File_Name = std::move(model_file);
  }
  return names;
}

void Main_Procedure(const Program_Arguments& arguments) {
  // A command line that does not fit the table ends the run here, before the
  // handler below: its report and the help text are written already.
  const Command_Line_Processing command_line(Program_Argument_Table(), arguments);
  Scan_Lists lists;
  Model_Names names;
  Document_Output document;
  Text_Files::Output_File& error = Text_Files::Current_Error();
  try {
    if (command_line.Set(Argument_Type::HELP) || !command_line.Set(Argument_Type::MODEL)) {
      command_line.Put_Help(Text_Files::Output_File::Standard_Output());
      // Pushed out here, so that a failure to show it is handled as one.
      Text_Files::Output_File::Standard_Output().Flush();
      return;
    }
    names = Derive_Names(command_line.Value(Argument_Type::MODEL, 1));
    error.Put("Collecting \"");
    Put_Name(error, names.Model_File_Name);
    error.Put("\" and it's  submodels into \"");
    Put_Name(error, names.MPD_File_Name);
    error.Put_Line("\"...");
    // Messages go out in blocks from here on; an error channel that cannot
    // take them ends the run now, before any file is made.
    error.Flush();
    // A library that is not there ends the run before any file is made.
    if (command_line.Set(Argument_Type::LIBRARY)) {
      lists.Search.Set_Library(Library_Folder(command_line));
      lists.Naming.emplace();
    }
    document.Choose(names.MPD_File_Name, command_line.Set(Argument_Type::OVERWRITE));
    std::optional<Lookup_Report> report;
    const auto make_report = [&] {
      if (lists.Naming) report = Report_Lookups(lists);
    };
    if (document.Writes_After_Scan()) {
      // What reaches standard output cannot be taken back, and may share a
      // terminal or a pipe with the messages; a document written in place
      // loses its old content with its first byte. The document follows
      // the scanning there, each file read a second time.
      Scan_Files(names.Model_File_Name, lists, document);
      make_report();
      // An image that cannot be read must fail the run while the old
      // content is still there.
      Open_Images_Ahead(lists.Images, lists.Sections, Places_Of_Images(lists.Search));
      document.Begin_Writing();
      Collect_Files(lists.Scanned_Files, document, Text_Files::Input_File::Default_Block_Size,
                    &lists.Search);
    } else {
      // Each file read once: its section is written as it is scanned.
      Section_Writer sections(document.Output(), true);
      Scan_Files(names.Model_File_Name, lists, document, &sections);
      make_report();
      Report_Collected_Files(lists.Scanned_Files, sections);
    }
    // The images go after the last section, wherever the document goes.
    std::vector<Image_Mention> images_not_found;
    const std::size_t images =
        Embed_Images(lists.Images, lists.Sections, Places_Of_Images(lists.Search),
                     document.Output(), &images_not_found);
    // The document is whole: what it cannot hold is said, and is no failure.
    // Its files are its sections, a multi-part file's blocks each one, and
    // the images embedded.
    if (report) {
      Report_Images_Not_Found(*report, lists, images_not_found);
      report->Put(error, static_cast<std::uint64_t>(lists.Sections.Size() + images));
    }
    // Every message but the last goes out before the document takes its
    // place: once it has, only "Done." is left to fail.
    document.Finish(error);
    error.Put_Line("Done.");
  } catch (const Bad_LDraw_Command&) {
    // The document is not complete: the old one stays.
    error.Put_Line("There appears to be a bug in one of the source files.");
    document.Abandon();
  } catch (...) {
    try {
      error.Put_Line("Tessaro: An undocumented exception was raised. Aborting ...");
    } catch (...) {
      // The error channel itself has failed; the failure that ends the run
      // is still the first one.
    }
    try {
      document.Abandon();
    } catch (...) {
      // Likewise: the first failure is the one reported.
    }
    throw;
  }
}

int Report_Unhandled_Failure(std::string_view full_name, std::string_view message) noexcept {
  try {
    Text_Files::Close_All_Files();
  } catch (...) {
    // Already ending on a failure: the one being reported is the first.
  }
  Text_Files::Output_File* output = nullptr;
  try {
    output = &Text_Files::Output_File::Standard_Output();
  } catch (...) {
    // No memory for the stream's buffer: the report still goes out, through
    // the C library's own stream, which needs none.
    for (const std::string_view part :
         {Text_Files::Line_End, std::string_view("raised "), full_name,
          std::string_view(message.empty() ? "" : " : "), message, Text_Files::Line_End}) {
      std::fwrite(part.data(), 1, part.size(), stdout);
    }
    std::fflush(stdout);
    return 1;
  }
  try {
    output->New_Line();
    output->Put("raised ");
    output->Put(full_name);
    if (!message.empty()) {
      output->Put(" : ");
      // The message names a file, which a model may have named.
      Put_Name(*output, message);
    }
    output->New_Line();
    output->Flush();
  } catch (...) {
    // Standard output is gone; the exit status still tells.
  }
  return 1;
}

namespace {

// The runtime ends the process here when it has no memory left even for an
// exception (it keeps a reserve, which the start of a starved process may
// not have got). The report is written without allocating anything.
[[noreturn]] void End_Without_Exception() noexcept {
  Signal_Cleanup::Remove_Registered();
  constexpr std::string_view Storage = "\r\nraised TESSARO.STORAGE_ERROR : Out of memory\r\n";
  constexpr std::string_view Program = "\r\nraised TESSARO.PROGRAM_ERROR\r\n";
  const std::string_view report = std::current_exception() ? Program : Storage;
  std::fwrite(report.data(), 1, report.size(), stdout);
  std::fflush(stdout);
  std::_Exit(1);
}

}  // namespace

int Run_Program(const Program_Arguments& arguments) noexcept {
  try {
    try {
      Standard_Descriptors::Reserve();
      Debugged::Start_Up(arguments);
      Main_Procedure(arguments);
      Text_Files::Close_All_Files();
      return 0;
    } catch (const Failure& failure) {
      return Report_Unhandled_Failure(failure.Full_Name(), failure.Message());
    } catch (const std::bad_alloc&) {
      return Report_Unhandled_Failure("TESSARO.STORAGE_ERROR", "Out of memory");
    } catch (const std::exception& failure) {
      return Report_Unhandled_Failure("TESSARO.PROGRAM_ERROR", failure.what());
    } catch (...) {
      return Report_Unhandled_Failure("TESSARO.PROGRAM_ERROR", "");
    }
  } catch (...) {
    // Building the report itself ran out of memory.
    return 1;
  }
}

namespace {

template <typename Character>
int Run_Words(int argc, const Character* const* argv) noexcept {
  std::set_terminate(End_Without_Exception);
  Program_Arguments arguments;
  try {
    arguments = Program_Arguments::From_Main(argc, argv);
  } catch (...) {
    return Report_Unhandled_Failure("TESSARO.STORAGE_ERROR", "Out of memory");
  }
  return Run_Program(arguments);
}

}  // namespace

int Run_Main(int argc, const char* const* argv) noexcept { return Run_Words(argc, argv); }

#if defined(_WIN32)
int Run_Main(int argc, const wchar_t* const* argv) noexcept { return Run_Words(argc, argv); }
#endif

}  // namespace Tessaro
