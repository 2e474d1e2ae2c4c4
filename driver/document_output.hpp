#pragma once

#include <optional>
#include <string>

#include "support/file_names/file_identity.hpp"
#include "support/replacement/replacement_file.hpp"
#include "support/text_files/output_file.hpp"

namespace Tessaro {

// Where the document of a run goes, and how each input stands to it. A
// document file is written beside the file under its name and takes that
// file's place only when whole, so a run that fails leaves what stood there
// as it was; and no input is ever written.
class Document_Output {
public:
  Document_Output() = default;
  Document_Output(const Document_Output&) = delete;
  Document_Output& operator=(const Document_Output&) = delete;

  // The choice of the output: the file MPD_File_Name when Overwrite is
  // asked or nothing stands under that name; otherwise standard output,
  // after a line on the error channel, leaving the existing file as it is.
  // Raises Name_Error when the file cannot be written.
  void Choose(const std::string& mpd_file_name, bool overwrite);

  Text_Files::Output_File& Output() { return *Output_; }

  // True when nothing may be written before every input is known, so that
  // the document must follow the scan: on standard output, which cannot be
  // taken back, and in a document file written in place, whose old content
  // is lost as the first byte goes. Begin_Writing comes between the two.
  bool Writes_After_Scan() const;
  // The scan is over, and no input was the document: empties a document
  // file written in place. Raises Device_Error when it cannot.
  void Begin_Writing();

  // How the input Name enters the document, asked once it was opened
  // (Opened: the identity of the file it gave) or found missing (null).
  //   Own_Section: the name is the document's own (its name or another
  //     spelling of the same path): the document that will stand there is
  //     the one being written, so its section is the header only, whether
  //     or not a file stands there now.
  //   Read: an input like any other. A file that shares the document's
  //     content through a hard link is read as it is, and stays so.
  //   Missing: passed over.
  // A symbolic link to the document's name is another spelling of it.
  // Raises Name_Error, naming both, when reading the input means writing
  // it: the file behind a document name that is a symbolic link, a file
  // that is the document written in place under another name (a hard
  // link), or the file that standard output writes into.
  enum class Input_Role { Read, Own_Section, Missing };
  Input_Role Role_Of_Input(const std::string& name, const File_Identity* opened) const {
    return Role_Of(name, name, opened, false);
  }
  // The same for the input Name looked for as Path (in the model's folder,
  // say): Path is what is compared with the document.
  Input_Role Role_Of_Input(const std::string& name, const std::string& path,
                           const File_Identity* opened) const {
    return Role_Of(name, path, opened, false);
  }
  // The same of the model's file, Opened: read even where its name is the
  // document's, which takes its place only once it is whole. Raises
  // Name_Error when that file would be written in place, emptied before
  // the document is written from it.
  Input_Role Role_Of_Model(const std::string& name, const File_Identity& opened) const {
    return Role_Of(name, name, &opened, name == MPD_File_Name_);
  }

  // Closes the output, writes out what Messages holds, and then puts a
  // document file in its place: a channel that cannot take the messages
  // fails the run while the old document still stands. Raises the failure
  // of the close, of the messages or of the renaming; the old document then
  // stays.
  void Finish(Text_Files::Output_File& messages);
  // Ends a run that failed: a document file that was not finished is
  // removed, and what stood under its name stays as it was. Raises
  // Device_Error when the removal fails.
  void Abandon();

private:
  Input_Role Role_Of(const std::string& name, const std::string& path, const File_Identity* opened,
                     bool is_model) const;
  std::string MPD_File_Name_;
  // Declared first, so that the stream on it is closed before it goes.
  Replacement_File Replacement_;
  Text_Files::Output_File File_;
  Text_Files::Output_File* Output_ = &Text_Files::Output_File::Standard_Output();
  bool May_Be_Own_Name(const std::string& name) const;

  std::optional<Name_Place> Place_;                        // of a document file
  std::string Own_Last_Lowered_;                           // of Place_
  mutable std::string Lowered_Tail_;                       // reused by May_Be_Own_Name
  std::optional<File_Identity> Standard_Output_Identity_;  // of standard output
};

}  // namespace Tessaro
