/*
 * Builds expected output by joining fixed wording with the caller's names. Functions that write LF
 * line ends convert their finished text with Crlf once, while Progress joins parts already
 * converted. Nothing is kept between calls, so each result depends on its arguments alone.
 */
#include "program_texts.hpp"

namespace Tessaro::Testing {

// A CR already before an LF is kept, so a second pass would double it: "a\r\n" becomes "a\r\r\n".
std::string Crlf(const std::string& text) {
  std::string result;
  for (const char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

std::string Announcement(const std::string& model_file, const std::string& mpd_file) {
  return Crlf("Collecting \"" + model_file + "\" and it's  submodels into \"" + mpd_file +
              "\"...\n");
}

std::string Existing_File_Line(const std::string& mpd_file) {
  return Crlf("There is allready a file named \"" + mpd_file +
              "\". The data are written to standard output instead. Please use the -overwrite "
              "argument if you want to overwrite the existing file.\n");
}

std::string Scanning(const std::vector<std::string>& files) {
  std::string text = "Scanning LDraw files...\n";
  for (const auto& file : files) text += "Scanning \"" + file + "\"... Done.\n";
  return Crlf(text);
}

std::string Collecting(const std::vector<std::string>& added) {
  std::string text = "Collecting the LDraw files...\n";
  for (const auto& file : added) text += "Adding \"" + file + " to the MPD file.\n";
  return Crlf(text);
}

// model comes without its extension: "car" gives "car.mpd". An empty files makes at(0) throw
// std::out_of_range. after_announcement goes in unconverted, so its lines must already end with CR
// LF.
std::string Progress(const std::string& model, const std::vector<std::string>& files,
                     const std::string& after_announcement) {
  return Announcement(files.at(0), model + ".mpd") + after_announcement + Scanning(files) +
         Collecting(files) + Crlf("Done.\n");
}

// The line ends are spelt out here instead of passing through Crlf, so a bare LF inside message
// stays bare.
std::string Report(const std::string& full_name, const std::string& message) {
  return "\r\nraised " + full_name + " : " + message + "\r\n";
}

std::string Help_Text(const std::string& program_name) {
  return Crlf("Command line arguments for '" + program_name +
              "':\n"
              "\n"
              "   -help  - Show this message. [optional flag]\n"
              "   -model  <Model file name> [optional, exactly 1 field]\n"
              "   -overwrite  - Don't check if the files allready exists. [optional flag]\n"
              "   -library  <LDraw library folder> - Look there too (or in LDRAWDIR); report "
              "files found nowhere. [optional, 0 to 1 fields]\n"
              "\n");
}

}  // namespace Tessaro::Testing
