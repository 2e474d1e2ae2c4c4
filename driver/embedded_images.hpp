#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "driver/multi_part.hpp"
#include "support/text_files/output_file.hpp"

namespace Tessaro {

// Which file first named an image in a !TEXMAP line. The line itself is
// found again when it is reported, as a missing file's is.
struct Image_Mention {
  std::string Name;          // as the line writes it
  std::string File;          // the file of that line
  std::uint32_t Scanned_At;  // that file's place among the files scanned
};

// The images the document's files name, each once, in the order in which
// they are first named; names are compared as section names are.
class Named_Images {
public:
  void Mention(std::string_view name, const std::string& file, std::uint32_t scanned_at);
  const std::vector<Image_Mention>& In_Order() const { return Images_; }

private:
  std::vector<Image_Mention> Images_;
  std::unordered_set<std::string> Keys_;
};

// The places an image is looked for, in order: each a prefix that the
// image's name is appended to, as the lookup of a reference takes a name
// (backslashes, letter case). First "textures/" and then nothing, both
// from the current directory.
class Image_Places {
public:
  Image_Places() : Prefixes_{"textures/", ""} {}
  // A folder where images lie in "textures/" or beside the files, such as
  // the model's: looked in after the places given before.
  void Add_Folder(const std::string& folder);
  // A folder that holds images itself, such as a library's texture folder.
  void Add_Texture_Folder(const std::string& folder);
  const std::vector<std::string>& Prefixes() const { return Prefixes_; }

private:
  std::vector<std::string> Prefixes_;
};

// Adds each image of Images that the document does not hold already (a
// section of its name, as a !DATA block or the older FILE form) after the
// document's last section: "0 !DATA <name>", then its bytes in standard
// base64, 76 characters a line behind "0 !: ". Each is read from the first
// of Places that has it, in blocks, never held whole, after an "Adding"
// line on the error channel. An image found nowhere goes to Not_Found, when
// given. Raises the failures of reading an image that was found and of
// writing. Answers the number of images embedded.
std::size_t Embed_Images(const Named_Images& images, const Section_Index& sections,
                         const Image_Places& places, Text_Files::Output_File& document,
                         std::vector<Image_Mention>* not_found);

// Opens and closes again each image that Embed_Images would embed, so that
// a document written in place is emptied only once its images can be read.
// Raises the failure of an open, as Embed_Images would.
void Open_Images_Ahead(const Named_Images& images, const Section_Index& sections,
                       const Image_Places& places);

// Standard base64 of Bytes, padded, appended to Text.
void Append_Base64(std::string_view bytes, std::string& text);

}  // namespace Tessaro
