#include "driver/document_output.hpp"

#include <cstdio>

#include "support/base/failures.hpp"
#include "support/base/letter_case.hpp"
#include "support/file_names/name_lookup.hpp"
#include "support/file_names/native_names.hpp"
#include "support/replacement/signal_cleanup.hpp"
#include "support/text_files/file_system.hpp"
#include "support/text_files/shown_names.hpp"
#include "support/text_files/standard_streams.hpp"

namespace Tessaro {

void Document_Output::Choose(const std::string& mpd_file_name, bool overwrite) {
  MPD_File_Name_ = mpd_file_name;
  // Past the limit a write fails and the run cleans up, instead of being
  // ended with its temporary file left.
  Signal_Cleanup::Ignore_File_Size_Limit();
  // Anything standing under the name counts, not only a readable file: an
  // unreadable document or a dangling link must not be replaced unasked.
  if (overwrite || !File_System::Name_Is_Taken(mpd_file_name)) {
    if (Native_Names::Names_No_File(mpd_file_name)) {
      throw Name_Error(File_Message(mpd_file_name, "No such file or directory"));
    }
    const std::string native = Name_Lookup::Name_For_Creating(mpd_file_name);
    Replacement_.Open(mpd_file_name, native, overwrite);
    File_.Write_To(Replacement_.Take_Stream(), mpd_file_name);
    Output_ = &File_;
    Place_ = Place_Of(native);
    if (Place_) Own_Last_Lowered_ = To_Lower(Place_->Last_Component);
    return;
  }
  Text_Files::Output_File& error = Text_Files::Current_Error();
  error.Put("There is allready a file named \"");
  Put_Name(error, mpd_file_name);
  error.Put_Line(
      "\". The data are written to standard output instead. Please use the -overwrite "
      "argument if you want to overwrite the existing file.");
  Output_ = &Text_Files::Output_File::Standard_Output();
  Standard_Output_Identity_ = Identity_Of_Descriptor(fileno(stdout));
}

Document_Output::Input_Role Document_Output::Role_Of(const std::string& name,
                                                     const std::string& path,
                                                     const File_Identity* opened,
                                                     bool is_model) const {
  if (!is_model && Place_ && May_Be_Own_Name(path)) {
    // The last component is compared first: it differs for nearly every
    // input, and then the directory need not be looked at.
    const std::string native = Name_Lookup::Name_For_Reading(path);
    if (Last_Component(native) == Place_->Last_Component && Place_Of(native) == Place_) {
      return Input_Role::Own_Section;
    }
  }
  if (opened == nullptr) return Input_Role::Missing;
  if (Output_ != &File_) {
    if (Standard_Output_Identity_ && *opened == *Standard_Output_Identity_) {
      throw Name_Error(File_Message(name, "Is also the standard output"));
    }
    return Input_Role::Read;
  }
  const std::optional<File_Identity>& target = Replacement_.Target_Identity();
  if (!target || *opened != *target) return Input_Role::Read;
  if (is_model) {
    // The model under the document's name is read whole before the document
    // takes the place of its file (behind a link too, as the user asked);
    // written in place, it would be emptied before it is read again.
    if (!Replacement_.Is_Staged()) {
      throw Name_Error(File_Message(name, "Can not be replaced whole"));
    }
    return Input_Role::Read;
  }
  if (Replacement_.Target_Is_Link()) {
    throw Name_Error(
        File_Message(name, "Is also the document " + MPD_File_Name_ + " through a symbolic link"));
  }
  if (Replacement_.Leads_To_Target(Name_Lookup::Name_For_Reading(path))) {
    return Input_Role::Own_Section;
  }
  // A hard link keeps the old content when the document is staged; written
  // in place, the document would overwrite it.
  if (!Replacement_.Is_Staged()) {
    throw Name_Error(
        File_Message(name, "Is also the document " + MPD_File_Name_ + " through a hard link"));
  }
  return Input_Role::Read;
}

// The spelling on disk that a name is looked up under differs from it only
// in letter case, in its directories and in separators, and lowering keeps
// a name's length: a name whose end is not the document's last component,
// lowered, cannot be the document's, and is spared the look-up.
bool Document_Output::May_Be_Own_Name(const std::string& name) const {
  const std::string& last = Own_Last_Lowered_;
  if (name.size() < last.size()) return false;
  To_Lower(std::string_view(name).substr(name.size() - last.size()), Lowered_Tail_);
  return Lowered_Tail_ == last;
}

bool Document_Output::Writes_After_Scan() const {
  return Output_ != &File_ || Replacement_.Holds_Old_Content();
}

void Document_Output::Begin_Writing() {
  if (Output_ == &File_) Replacement_.Empty_Target();
}

void Document_Output::Finish(Text_Files::Output_File& messages) {
  Output_->Close();
  messages.Flush();
  if (Output_ == &File_) Replacement_.Commit();
}

void Document_Output::Abandon() {
  if (Output_ != &File_) return;
  if (Replacement_.Is_Staged() || Replacement_.Holds_Old_Content()) {
    // Thrown away, or never begun: closing must not write into it.
    File_.Discard();
  } else {
    try {
      File_.Close();
    } catch (...) {
      // A target written in place keeps what it took; the failure reported
      // is the first one.
    }
  }
  Replacement_.Abandon();
}

}  // namespace Tessaro
