#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "support/file_names/file_identity.hpp"

namespace Tessaro {

// A file that takes the place of the file under its name only once it is
// whole: it is written under a temporary name in the target's directory (on
// Linux as an unnamed file) and renamed over the target by Commit, so a run
// that fails or is stopped leaves whatever stood there as it was. Where that
// cannot serve, the target itself is written, as a plain create would: a
// target that is no regular file (a device, a FIFO), and a directory that
// takes no new file while the target in it may be written, or where the
// rename over the target would be refused (another user's file in a
// directory with the sticky bit). The target is opened once, and a regular
// file written in place keeps its content until Empty_Target.
class Replacement_File {
public:
  Replacement_File() = default;
  // Abandons what was not committed.
  ~Replacement_File();
  Replacement_File(const Replacement_File&) = delete;
  Replacement_File& operator=(const Replacement_File&) = delete;

  // Prepares writing Name, whose native spelling is Native. A symbolic link
  // under the name stays a link: the file behind it is the target. With
  // May_Replace false, Commit never replaces a file, not even one that
  // appeared meanwhile. Raises Name_Error ("<name>: <reason>") when the
  // target cannot be written: no such directory, no right to write the
  // target or to create it, a directory under the name. An existing target
  // gets a replacement with its permissions.
  void Open(const std::string& name, const std::string& native, bool may_replace);

  // The stream to write through, handed over once: the caller owns and
  // closes it, checking the close, before Commit.
  std::FILE* Take_Stream();

  // False when the target itself is written.
  bool Is_Staged() const { return Staged_; }
  // True when the target is a regular file written in place that still
  // holds its old content: nothing may be written before Empty_Target,
  // which the caller asks once it knows that no input is the target.
  bool Holds_Old_Content() const { return To_Empty_; }
  // Empties a target that Holds_Old_Content. Raises Device_Error with the
  // system's reason when it cannot.
  void Empty_Target();
  // True when Native is a symbolic link that leads to the target's own
  // name: after the run it shows the new file, as the target's name does.
  // False on Windows.
  bool Leads_To_Target(const std::string& native) const;
  // The regular file that stood behind the name when Open looked, if any,
  // and whether the name was a symbolic link to it.
  const std::optional<File_Identity>& Target_Identity() const { return Target_Identity_; }
  bool Target_Is_Link() const { return Target_Is_Link_; }

  // Puts the written file in the target's place, synced to disk first when
  // it replaces a file. Raises Name_Error or Device_Error with the system's
  // reason when it cannot; the temporary file is then gone and the target
  // as it was.
  void Commit();
  // Removes the temporary file, leaving the target as it was. Raises
  // Device_Error when the removal fails.
  void Abandon();

private:
  // Forgets any earlier target, to write Name next.
  void Start(const std::string& name, bool may_replace);
  void Open_Direct(const std::string& native);
  // Writes the target through Descriptor, open on it for writing; with
  // Keep_Content, a regular file that Empty_Target empties later.
  void Write_In_Place(int descriptor, bool keep_content);
  bool Create_Temporary(unsigned mode);
  void Sync();
  void Replace_Target();
  void Link_Without_Replacing();
#if defined(_WIN32)
  void Move_To_Target(unsigned long flags);
  void Write_Through_Handle(void* handle, bool keep_content);
#else
  bool Link_New();
  void Rename_Temporary();
  bool Rename_Is_Refused(const struct stat& target) const;
#endif
  // Closes what the platform holds open for the staged file.
  void Close_Descriptors() noexcept;
  // Removes the staged file's temporary name, if it has one: the system's
  // error code, or 0.
  int Remove_Temporary();
  void Release() noexcept;
  [[noreturn]] void Fail_Commit(int code, bool naming);

  std::string Name_;
  bool Staged_ = false;
  bool May_Replace_ = false;
  bool Replaces_ = false;  // a regular file stood under the target name
  bool Synced_ = false;
  std::optional<File_Identity> Target_Identity_;
  bool Target_Is_Link_ = false;
  std::FILE* Stream_ = nullptr;
  int In_Place_ = -1;              // the target's descriptor when it is written in place
  bool To_Empty_ = false;          // Holds_Old_Content
  int File_ = -1;                  // the temporary file's descriptor
  std::string Temporary_Name_;     // empty for an unnamed file
  std::string Target_Path_;        // the target, links followed
  std::string Target_Last_;        // its last component
  int Directory_ = -1;             // the target's directory (not on Windows)
  bool Deleted_On_Close_ = false;  // Windows: removed by the system unless committed
};

}  // namespace Tessaro
