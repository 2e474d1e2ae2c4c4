#include "driver/tessaro.hpp"

#include <new>

#include "driver/collect_files.hpp"
#include "driver/command_line_processing.hpp"
#include "driver/scan_files.hpp"
#include "ldraw/letter_case.hpp"
#include "ldraw/subfile_references.hpp"
#include "support/debugged.hpp"
#include "support/standard_descriptors.hpp"
#include "support/text_files.hpp"

namespace Tessaro {

Model_Names Derive_Names(const std::string& model_word) {
  Model_Names names;
  names.Model_Name = To_Lower(model_word);
  const std::size_t extension = names.Model_Name.find(".dat");
  if (extension != std::string::npos) names.Model_Name.erase(extension);
  names.Model_File_Name = names.Model_Name + ".dat";
  names.MPD_File_Name = names.Model_Name + ".mpd";
  return names;
}

void Main_Procedure(const Program_Arguments& arguments) {
  // A command line that does not fit the table ends the run here, before the
  // handler below: its report and the help text are written already.
  const Command_Line_Processing command_line(Program_Argument_Table(), arguments);
  Scan_Lists lists;
  Model_Names names;
  Text_Files::Output_File document;
  Text_Files::Output_File& error = Text_Files::Current_Error();
  try {
    if (command_line.Set(Argument_Type::HELP) || !command_line.Set(Argument_Type::MODEL)) {
      command_line.Put_Help(Text_Files::Output_File::Standard_Output());
      // Pushed out here, so that a failure to show it is handled as one.
      Text_Files::Output_File::Standard_Output().Flush();
      return;
    }
    names = Derive_Names(command_line.Value(Argument_Type::MODEL, 1));
    error.Put_Line("Collecting \"" + names.Model_File_Name + "\" and it's  submodels into \"" +
                   names.MPD_File_Name + "\"...");
    // Messages go out in blocks from here on; an error channel that cannot
    // take them ends the run now, before any file is made.
    error.Flush();
    Text_Files::Output_File& output =
        Choose_Output(names.MPD_File_Name, command_line.Set(Argument_Type::OVERWRITE), document);
    if (&output == &Text_Files::Output_File::Standard_Output()) {
      // What reaches standard output cannot be taken back, and may share a
      // terminal or a pipe with the messages: the document follows the
      // scanning there, each file read a second time.
      Scan_Files(names.Model_File_Name, lists, output);
      Collect_Files(lists.Scanned_Files, output);
    } else {
      // Each file read once: its section is written as it is scanned.
      Section_Writer sections(output, true);
      Scan_Files(names.Model_File_Name, lists, output, &sections);
      Report_Collected_Files(lists.Scanned_Files, sections);
    }
    output.Close();
    error.Put_Line("Done.");
  } catch (const Bad_LDraw_Command&) {
    error.Put_Line("There appears to be a bug in one of the source files.");
    document.Close();
  } catch (...) {
    try {
      error.Put_Line("Tessaro: An undocumented exception was raised. Aborting ...");
    } catch (...) {
      // The error channel itself has failed; the failure that ends the run
      // is still the first one.
    }
    throw;
  }
}

int Report_Unhandled_Failure(const std::string& full_name, const std::string& message) noexcept {
  try {
    Text_Files::Close_All_Files();
  } catch (...) {
    // Already ending on a failure: the one being reported is the first.
  }
  try {
    Text_Files::Output_File& output = Text_Files::Output_File::Standard_Output();
    output.New_Line();
    output.Put("raised " + full_name);
    if (!message.empty()) output.Put(" : " + message);
    output.New_Line();
    output.Flush();
  } catch (...) {
    // Standard output is gone; the exit status still tells.
  }
  return 1;
}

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

}  // namespace Tessaro
