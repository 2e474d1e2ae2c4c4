#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/text_files/input_file.hpp"

namespace Tessaro {

// The names of the document's sections, compared as a client compares them:
// letter case ignored, '\' and '/' alike. A name counts as found when a
// multi-part file gave it a section of its own: a reference to it is
// answered by the document and never looked up on disk.
class Section_Index {
public:
  // Notes a section named Name; False when the document has one already.
  bool Add(std::string_view name, bool found);
  bool Has(std::string_view name) const;
  // Whether Name was given its section by a multi-part file.
  bool Is_Found(std::string_view name) const;
  bool Has_Found() const { return Found_ > 0; }
  // The number of sections of distinct names: two of one name are one to a
  // client, which finds the first.
  std::size_t Size() const { return Sections_.size(); }
  // Name as the index compares it.
  static std::string Key(std::string_view name);

private:
  std::unordered_map<std::string, bool> Sections_;  // key, found
  std::size_t Found_ = 0;
};

// A section of a multi-part file that the document did not take, since it
// had a section of that name already.
struct Left_Out_Section {
  std::string Name;  // as the file's header wrote it
  std::string File;  // the file that holds it
};

// True when the first line of File that is not empty nor blanks only opens a
// block (Block_Header_Name): the file is a multi-part document of its own.
// File is then started again at its first line. A line longer than File's
// block is no block header: no name of a file is that long.
bool Starts_Multi_Part(Text_Files::Input_File& file);

// What becomes of each line of a multi-part file in the document. The
// model's lines stand as they are: its headers stay headers. Of another
// file, the section of the name that referred to it holds its first block,
// whose header is left out; each further block opens a section of its own
// unless the document has one of that name, in which case the block is left
// out whole. Either way the empty lines before the first header go, and a
// FILE line without a name is disarmed as in any file.
class Multi_Part_Blocks {
public:
  static constexpr bool Multi_Part = true;
  // Left_Out, when given, gets each block left out.
  Multi_Part_Blocks(const std::string& file_name, bool is_model, Section_Index& index,
                    std::vector<Left_Out_Section>* left_out)
      : File_Name_(file_name), Is_Model_(is_model), Index_(index), Left_Out_(left_out) {}

  enum class Action {
    Plain,  // as in a file that is not multi-part
    As_Is,  // a block header, which stays one
    Drop,   // not in the document
  };
  // Of a whole line whose first character after its spaces is '0'.
  Action Meta_Line(std::string_view line);
  // Whether the lines now read are left out: those before the first header
  // and those of a block left out.
  bool Dropping() const { return Dropping_; }

private:
  const std::string& File_Name_;
  bool Is_Model_;
  Section_Index& Index_;
  std::vector<Left_Out_Section>* Left_Out_;
  bool Started_ = false;
  bool Dropping_ = true;
};

}  // namespace Tessaro
