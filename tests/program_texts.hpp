#pragma once

#include <string>
#include <vector>

namespace Tessaro::Testing {

// The texts the program writes, as the tests expect them, each line with
// the CR LF that the program ends its lines with; and the start of the
// reference lines that fixtures write.

// A reference line up to its name: colour 16, at the origin, unrotated.
inline const std::string Reference_Prefix = "1 16 0 0 0 1 0 0 0 1 0 0 0 1 ";

// The error channel's last line when a failure ended the run.
inline const std::string Undocumented =
    "Tessaro: An undocumented exception was raised. Aborting ...\r\n";

// Text with every LF written as CR LF, as the program writes its lines.
std::string Crlf(const std::string& text);

// The first line of a run: the model file it collects and the document.
std::string Announcement(const std::string& model_file, const std::string& mpd_file);

// The line that says an existing document is kept and the new one goes to
// standard output.
std::string Existing_File_Line(const std::string& mpd_file = "car.mpd");

// The start of the scan and a line for each file scanned.
std::string Scanning(const std::vector<std::string>& files);

// The start of the collection and a line for each file added.
std::string Collecting(const std::vector<std::string>& added);

// A whole successful run's error channel: the document Model.mpd, Files
// scanned and added (the model's file first); lines such as
// Existing_File_Line() go in After_Announcement.
std::string Progress(const std::string& model, const std::vector<std::string>& files,
                     const std::string& after_announcement = "");

// The report of a failure that ended a run, on standard output.
std::string Report(const std::string& full_name, const std::string& message);

// The help text of the program started as Program_Name.
std::string Help_Text(const std::string& program_name);

}  // namespace Tessaro::Testing
