/*
 * Gathers what a run could not find, what shadows the library and what was left out, then writes
 * it as grouped lines with a closing count. Report_Lookups builds the report from the scan's
 * lists, and Report_Images_Not_Found may then append missing images to the same report. Both get
 * line numbers by grouping the missing names by the file that first named them and reading each
 * such file once more. Put comes last, since its closing line gives the totals gathered so far.
 */
#include "driver/lookup_report.hpp"

#include <map>
#include <utility>

#include "driver/file_lines.hpp"
#include "support/base/letter_case.hpp"
#include "support/text_files/shown_names.hpp"

namespace Tessaro {

void Lookup_Report::Found_Nowhere(std::string_view name, std::string_view named_in,
                                  std::int64_t line) {
  // The views are copied into strings, so the report does not depend on the lists they came from.
  Not_Found_.push_back({std::string(name), std::string(named_in), line});
  ++Found_Nowhere_;
}

void Lookup_Report::Shadows_Library_Part(std::string_view name) { Shadowing_.emplace_back(name); }

void Lookup_Report::Left_Out(std::string_view name, std::string_view file) {
  Left_Out_.push_back({std::string(name), std::string(file)});
}

void Lookup_Report::Put(Text_Files::Output_File& error, std::uint64_t sections) const {
  for (const Not_Found& missing : Not_Found_) {
    error.Put("Not found: \"");
    Put_Name(error, missing.Name);
    error.Put("\", named on line ");
    error.Put(std::to_string(missing.Line));
    error.Put(" of \"");
    Put_Name(error, missing.Named_In);
    error.Put_Line("\".");
  }
  for (const std::string& name : Shadowing_) {
    error.Put("Bundled \"");
    Put_Name(error, name);
    error.Put_Line("\" in place of the library part of that name.");
  }
  for (const Left_Out_Block& block : Left_Out_) {
    error.Put("Left out \"");
    Put_Name(error, block.Name);
    error.Put("\" of \"");
    Put_Name(error, block.File);
    error.Put_Line("\": the document has a section of that name.");
  }
  error.Put_Line(std::to_string(sections) + " files in the document, " +
                 std::to_string(Library_Parts_) + " library parts named, " +
                 std::to_string(Found_Nowhere_) + " files found nowhere.");
}

namespace {

// Walks the list by its own cursor, which is why the list is not const; the cursor is left at the
// rear. The views come in list order, so an index into the result is a place in the list.
std::vector<std::string_view> Items(Name_Lists::List& list) {
  std::vector<std::string_view> items;
  items.reserve(static_cast<std::size_t>(Name_Lists::Size(list)));
  Name_Lists::Set_Cursor_At_Front(list);
  while (!Name_Lists::Is_Cursor_At_Rear(list)) {
    items.push_back(Name_Lists::Get(list, Name_Lists::Cursor, Name_Lists::Next, false));
    Name_Lists::Move_Cursor_To_Next(list);
  }
  return items;
}

}  // namespace

Lookup_Report Report_Lookups(Scan_Lists& lists, std::size_t block_size) {
  Lookup_Report report;
  const Scan_Naming& naming = *lists.Naming;
  const std::vector<std::string_view> scanned = Items(lists.Scanned_Files);
  const std::vector<std::string_view> missing = Items(lists.Unavailable_Files);
  // Each file that first named a missing name is read once more, for all
  // of its names at once, in the order of the files.
  std::map<std::uint32_t, std::vector<std::size_t>> by_file;
  // If names 0, 1 and 2 were first named in files 4, 2 and 4, by_file becomes {2: [1], 4: [0, 2]}:
  // file 2 is read first, then file 4 once for both of its names.
  for (std::size_t at = 0; at < missing.size(); ++at) {
    by_file[naming.First_Named_In.at(missing[at].data())].push_back(at);
  }
  std::vector<std::int64_t> lines(missing.size(), 0);
  Text_Files::Input_File file(block_size);
  for (const auto& [index, names_at] : by_file) {
    std::vector<std::string_view> names;
    for (const std::size_t at : names_at) names.push_back(missing[at]);
    file.Open(naming.Scanned[index].Path);
    const std::vector<std::int64_t> found = First_Naming_Lines(file, names);
    file.Close();
    // found runs parallel to names_at, so in that example found[1] of file 4 lands in lines[2]. A
    // name that the second reading does not meet keeps 0.
    for (std::size_t at = 0; at < names_at.size(); ++at) lines[names_at[at]] = found[at];
  }
  // Reported in the order of missing, not in the order the files were read.
  for (std::size_t at = 0; at < missing.size(); ++at) {
    report.Found_Nowhere(missing[at], scanned[naming.First_Named_In.at(missing[at].data())],
                         lines[at]);
  }
  for (std::size_t at = 0; at < scanned.size(); ++at) {
    // scanned and naming.Scanned share their indexes. The library is asked only about files that
    // were found locally.
    if (Search_Order::Is_Local(naming.Scanned[at].Where) &&
        lists.Search.Is_Official_Part(std::string(scanned[at]))) {
      report.Shadows_Library_Part(scanned[at]);
    }
  }
  for (Name_Lists::Count_Type parts = 0; parts < Name_Lists::Size(lists.Library_Parts); ++parts) {
    report.Library_Part_Named();
  }
  for (const Left_Out_Section& block : lists.Left_Out) report.Left_Out(block.Name, block.File);
  return report;
}

void Report_Images_Not_Found(Lookup_Report& report, const Scan_Lists& lists,
                             const std::vector<Image_Mention>& not_found, std::size_t block_size) {
  std::vector<const Image_Mention*> missing;
  for (const Image_Mention& image : not_found) {
    // The pointers refer into not_found, which has to stay unchanged until the last loop. An
    // official texture is dropped here, so it is neither listed nor counted.
    if (!lists.Search.Is_Official_Texture(To_Lower(image.Name))) missing.push_back(&image);
  }
  // Each file that first named a missing image is read once more, for all
  // of its images at once.
  std::map<std::uint32_t, std::vector<std::size_t>> by_file;
  for (std::size_t at = 0; at < missing.size(); ++at) {
    by_file[missing[at]->Scanned_At].push_back(at);
  }
  std::vector<std::int64_t> lines(missing.size(), 0);
  Text_Files::Input_File file(block_size);
  for (const auto& [index, images_at] : by_file) {
    std::vector<std::string> keys;
    // First_Image_Lines compares keys, not spellings: "Logo\A.PNG" is looked for as "logo/a.png".
    for (const std::size_t at : images_at) keys.push_back(Section_Index::Key(missing[at]->Name));
    file.Open(lists.Naming->Scanned[index].Path);
    const std::vector<std::int64_t> found = First_Image_Lines(file, keys);
    file.Close();
    for (std::size_t at = 0; at < images_at.size(); ++at) lines[images_at[at]] = found[at];
  }
  for (std::size_t at = 0; at < missing.size(); ++at) {
    // The file's name comes from the mention itself, so Scanned_Files is not needed here.
    report.Found_Nowhere(missing[at]->Name, missing[at]->File, lines[at]);
  }
}

}  // namespace Tessaro
