// Any argument vector: creating the program's reader either succeeds with
// the flags and field counts the words give, or writes its report and the
// help text and raises Argument_Error. Nothing else.
#include <unistd.h>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line_processing.hpp"
#include "fuzz/scratch_file.hpp"
#include "support/process/program_arguments.hpp"
#include "support/text_files/standard_streams.hpp"

namespace {

using Tessaro::Argument_Type;
using Tessaro::Command_Line_Processing;

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr std::array<Argument_Type, 4> Arguments = {
    Argument_Type::HELP, Argument_Type::MODEL, Argument_Type::OVERWRITE, Argument_Type::LIBRARY};
constexpr std::array<std::string_view, 4> Names = {"HELP", "MODEL", "OVERWRITE", "LIBRARY"};
constexpr std::array<std::string_view, 4> Flags = {"-help", "-model", "-overwrite", "-library"};
constexpr std::array<int, 4> Fewest_Fields = {0, 1, 0, 0};
constexpr std::array<int, 4> Most_Fields = {0, 1, 0, 1};

// The argument a word names: its first character ignored, blanks around the
// rest ignored, letter case ignored (the names are plain capitals, which no
// byte outside A-Z and a-z maps to).
std::optional<std::size_t> Named(const std::string& word) {
  if (word.size() < 2) return std::nullopt;
  std::string rest = word.substr(1);
  while (!rest.empty() && rest.front() == ' ') rest.erase(rest.begin());
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  for (char& c : rest) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (std::size_t i = 0; i < Names.size(); ++i) {
    if (rest == Names[i]) return i;
  }
  return std::nullopt;
}

struct Expectation {
  std::array<int, 4> Position{};  // 0 when not given
  std::array<int, 4> Fields{};
  std::string Report;  // empty when creation succeeds
};

std::string Help_Text() {
  return "Command line arguments for 'tessaro':\r\n\r\n"
         "   -help  - Show this message. [optional flag]\r\n"
         "   -model  <Model file name> [optional, exactly 1 field]\r\n"
         "   -overwrite  - Don't check if the files allready exists. [optional flag]\r\n"
         "   -library  <LDraw library folder> - Look there too (or in LDRAWDIR); report files "
         "found nowhere. [optional, 0 to 1 fields]\r\n\r\n";
}

Expectation Expect(const std::vector<std::string>& words) {
  Expectation expected;
  std::optional<std::size_t> current;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (const auto named = Named(words[i])) {
      current = named;
      expected.Position[*named] = static_cast<int>(i + 1);
      expected.Fields[*named] = 0;
    } else if (i == 0) {
      expected.Report =
          "The first command line argument is not one of the valid arguments.\r\n\r\n" +
          Help_Text();
      return expected;
    } else {
      ++expected.Fields[*current];
    }
  }
  std::string problems;
  for (std::size_t i = 0; i < Names.size(); ++i) {
    if (expected.Position[i] == 0 ||
        (expected.Fields[i] >= Fewest_Fields[i] && expected.Fields[i] <= Most_Fields[i])) {
      continue;
    }
    problems += (problems.empty() ? "Error. Problems with the command line arguments: " : ", ");
    problems += Flags[i];
  }
  if (!problems.empty()) expected.Report = problems + ".\r\n\r\n" + Help_Text();
  return expected;
}

const std::string& Error_File_Name() {
  return Tessaro::Fuzzing::Scratch_File("tessaro-command-line-fuzz", ".txt");
}

std::string Read_All(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Words are separated by NUL, which no real argument can hold.
  std::vector<std::string> words;
  if (size > 0) {
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] == 0) {
        words.push_back(word);
        word.clear();
      } else {
        word += static_cast<char>(data[i]);
      }
    }
    words.push_back(word);
  }
  const Expectation expected = Expect(words);

  // Kept from run to run: its buffer is allocated once.
  static Tessaro::Text_Files::Output_File error_channel;
  error_channel.Create(Error_File_Name());
  Tessaro::Text_Files::Set_Error(error_channel);
  bool raised = false;
  std::optional<Command_Line_Processing> reader;
  try {
    reader.emplace(Tessaro::Program_Argument_Table(), Tessaro::Program_Arguments("tessaro", words));
  } catch (const Command_Line_Processing::Argument_Error&) {
    raised = true;
  } catch (...) {
    std::abort();
  }
  Tessaro::Text_Files::Set_Error(Tessaro::Text_Files::Output_File::Standard_Error());
  error_channel.Close();
  const std::string report = Read_All(Error_File_Name());

  Check(raised == !expected.Report.empty());
  if (raised) {
    Check(report == expected.Report);
    return 0;
  }
  // A closed file that got nothing holds one line end.
  Check(report == "\r\n");
  for (std::size_t i = 0; i < Arguments.size(); ++i) {
    Check(reader->Set(Arguments[i]) == (expected.Position[i] > 0));
    Check(reader->Field_Count(Arguments[i]) == expected.Fields[i]);
  }
  if (expected.Position[1] > 0) {
    const auto field = static_cast<std::size_t>(expected.Position[1]);  // word after the flag
    Check(reader->Value(Argument_Type::MODEL, 1) == words[field]);
  }
  if (expected.Position[3] > 0 && expected.Fields[3] == 1) {
    const auto field = static_cast<std::size_t>(expected.Position[3]);
    Check(reader->Value(Argument_Type::LIBRARY, 1) == words[field]);
  }
  return 0;
}
