#include "driver/embedded_images.hpp"

#include <algorithm>
#include <memory>

#include "support/base/letter_case.hpp"
#include "support/file_names/native_names.hpp"
#include "support/file_names/readable_files.hpp"
#include "support/text_files/shown_names.hpp"
#include "support/text_files/standard_streams.hpp"

namespace Tessaro {

namespace {

// The bytes of one line of base64: 76 characters.
constexpr std::size_t Line_Bytes = 57;
// Read at once: many lines, never the whole of a large image.
constexpr std::size_t Chunk_Bytes = Line_Bytes * 1024;

constexpr std::string_view Data_Line_Start = "0 !: ";

// A name that starts at a root or a drive is looked for only as it stands.
bool Is_Rooted(std::string_view name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
}

// Closes the descriptor of an image however its embedding ends.
struct Open_Image {
  Readable_Files::Opening Opening;
  Open_Image() = default;
  Open_Image(const Open_Image&) = delete;
  Open_Image& operator=(const Open_Image&) = delete;
  ~Open_Image() {
    if (Opening.Is_Open()) Readable_Files::Close(Opening.Descriptor);
  }
};

// Opens Image from the first place that has it, into Open; Name gets the
// name it was found under.
bool Open_From_Places(std::string_view image, const Image_Places& places, Open_Image& open,
                      std::string& name) {
  for (const std::string& prefix : places.Prefixes()) {
    if (Is_Rooted(image) && !prefix.empty()) continue;
    // The image's name as the lookup takes a reference's; a folder as given.
    name = prefix + To_Lower(image);
    if (Native_Names::Names_No_File(name)) continue;
    open.Opening = Readable_Files::Open_Looked_Up(name);
    if (open.Opening.Is_Open()) return true;
  }
  return false;
}

std::string With_Separator(const std::string& folder) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
  return folder + '/';
}

}  // namespace

void Named_Images::Mention(std::string_view name, const std::string& file,
                           std::uint32_t scanned_at) {
  if (Keys_.insert(Section_Index::Key(name)).second) {
    Images_.push_back({std::string(name), file, scanned_at});
  }
}

void Image_Places::Add_Folder(const std::string& folder) {
  const std::string prefix = With_Separator(folder);
  Prefixes_.push_back(prefix + "textures/");
  Prefixes_.push_back(prefix);
}

void Image_Places::Add_Texture_Folder(const std::string& folder) {
  Prefixes_.push_back(With_Separator(folder));
}

void Append_Base64(std::string_view bytes, std::string& text) {
  static constexpr char Digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto byte = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]));
  };
  std::size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    const std::uint32_t group = byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2);
    text += Digits[group >> 18];
    text += Digits[(group >> 12) & 63];
    text += Digits[(group >> 6) & 63];
    text += Digits[group & 63];
  }
  const std::size_t left = bytes.size() - at;
  if (left == 0) return;
  const std::uint32_t group = byte(at) << 16 | (left == 2 ? byte(at + 1) << 8 : 0);
  text += Digits[group >> 18];
  text += Digits[(group >> 12) & 63];
  text += left == 2 ? Digits[(group >> 6) & 63] : '=';
  text += '=';
}

void Open_Images_Ahead(const Named_Images& images, const Section_Index& sections,
                       const Image_Places& places) {
  std::string name;
  for (const Image_Mention& image : images.In_Order()) {
    if (sections.Has(image.Name)) continue;
    Open_Image open;
    Open_From_Places(image.Name, places, open, name);
  }
}

std::size_t Embed_Images(const Named_Images& images, const Section_Index& sections,
                         const Image_Places& places, Text_Files::Output_File& document,
                         std::vector<Image_Mention>* not_found) {
  std::size_t embedded = 0;
  Text_Files::Output_File& error = Text_Files::Current_Error();
  std::unique_ptr<char[]> chunk;
  std::string lines;
  std::string name;
  for (const Image_Mention& image : images.In_Order()) {
    if (sections.Has(image.Name)) continue;
    Open_Image open;
    if (!Open_From_Places(image.Name, places, open, name)) {
      if (not_found != nullptr) not_found->push_back(image);
      continue;
    }
    if (!chunk) chunk = std::make_unique_for_overwrite<char[]>(Chunk_Bytes);
    error.Put("Adding \"");
    Put_Name(error, image.Name);
    error.Put_Line(" to the MPD file.");
    ++embedded;
    document.Put("0 !DATA ");
    document.Put_Line(image.Name);
    // Up to the size it had when it was opened, as text files are read.
    std::uintmax_t left = open.Opening.Size;
    for (;;) {
      const std::size_t wanted =
          static_cast<std::size_t>(std::min<std::uintmax_t>(left, Chunk_Bytes));
      const std::size_t got =
          wanted == 0 ? 0
                      : Readable_Files::Read(name, open.Opening.Descriptor, chunk.get(), wanted);
      left -= got;
      lines.clear();
      for (std::size_t at = 0; at < got; at += Line_Bytes) {
        lines += Data_Line_Start;
        Append_Base64(std::string_view(chunk.get() + at, std::min(Line_Bytes, got - at)), lines);
        lines += '\n';
      }
      document.Put(lines);
      if (got < Chunk_Bytes || left == 0) break;
    }
    // Cut short or written to while it was read, it would give a block that
    // is no image.
    Readable_Files::Check_Unchanged(name, open.Opening.Descriptor, open.Opening.Size,
                                    open.Opening.Modified, left != 0);
  }
  return embedded;
}

}  // namespace Tessaro
