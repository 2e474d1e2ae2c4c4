#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "command_line/command_line_types.hpp"
#include "command_line/field_conversions.hpp"
#include "support/base/blanks.hpp"
#include "support/base/failures.hpp"
#include "support/base/letter_case.hpp"
#include "support/process/debugged.hpp"
#include "support/process/program_arguments.hpp"
#include "support/text_files/standard_streams.hpp"

namespace Tessaro {

// A table-driven reader of command lines made of flags ("-model") and the
// fields that follow them. Traits describes the argument enumeration (see
// command_line_types.hpp). Creating a reader reads and checks the whole
// command line; afterwards it only answers questions about it.
//
// A word is the flag of an argument when, without its first character and
// without surrounding blanks, it is the argument's name in any letter case
// ("-model", "/MODEL", "xModel"). Every other word is a field of the nearest
// flag before it; the first word must be a flag.
template <typename Traits>
class Generic_Command_Line_Processing {
public:
  using Types = Command_Line_Types<Traits>;
  using Argument_Type = typename Types::Argument_Type;
  using Argument_Table = typename Types::Argument_Table;

  // The command line does not fit the table, or a field asked for is missing
  // or malformed. The problem and the help text are on the error channel.
  class Argument_Error : public Failure {
  public:
    Argument_Error() : Failure(std::string(Traits::Unit_Path) + ".ARGUMENT_ERROR") {}
  };

  // Reads the command line against the table, keeping copies of both. Raises
  // Argument_Error, after writing the problem, an empty line and the help
  // text to the error channel, when the first word is not a flag or an
  // argument is missing or has too few or too many fields. Raises
  // Table_Error, before reading anything, for a row with impossible counts.
  Generic_Command_Line_Processing(const Argument_Table& table, const Program_Arguments& arguments);

  // Writes the help text: a title naming the program, an empty line, one
  // line per argument, an empty line.
  void Put_Help(Text_Files::Output_File& file) const;

  // Checks every argument, reporting the invalid ones in one line on the
  // error channel.
  bool All_Arguments_Valid() const;
  // A given argument has an allowed number of fields; a missing one is not
  // obligatory.
  bool Valid(Argument_Type argument) const;
  // The argument's flag is on the command line.
  bool Set(Argument_Type argument) const;
  int Field_Count(Argument_Type argument) const;

  // Field number `field` (from 1) of the argument: its text unchanged
  // (Result = std::string), or read as a 32-bit integer (std::int32_t) or a
  // 32-bit real (float). A missing field or one that does not convert is
  // reported with the help text on the error channel and raises
  // Argument_Error.
  template <typename Result = std::string>
  Result Value(Argument_Type argument, int field) const;

  // As above, but a missing field gives the default, silently. Numeric
  // defaults go through their text, so a real default comes back rounded to
  // six significant digits.
  std::string Value(Argument_Type argument, const std::string& default_text, int field) const;
  std::int32_t Value(Argument_Type argument, std::int32_t default_value, int field) const;
  float Value(Argument_Type argument, float default_value, int field) const;

private:
  struct Parse_Entry {
    int Flag_Position = 0;  // number of the word taken as the flag; 0 when absent
    int Fields_Given = 0;
  };

  static std::size_t Index(Argument_Type argument) { return Types::Index(argument); }
  static std::string To_String(Argument_Type argument);
  static std::optional<Argument_Type> Named_Literal(std::string_view word);
  static bool Is_An_Argument(const std::string& word);
  static Argument_Type To_Argument(const std::string& word);

  void Process_Arguments();
  [[noreturn]] void Fail_With_Help(std::string_view line) const;
  std::string Field_Text(Argument_Type argument, int field) const;
  std::int32_t Integer_Field(Argument_Type argument, int field, const std::string& text) const;
  float Real_Field(Argument_Type argument, int field, const std::string& text) const;
  // Text converted by Convert; one that does not convert is reported as a
  // field that "should be" What, with the help text, and ends the call.
  template <typename Value_Type>
  Value_Type Converted_Field(Argument_Type argument, int field, const std::string& text,
                             std::optional<Value_Type> (*convert)(std::string_view),
                             std::string_view what) const;

  Argument_Table Table_;
  Program_Arguments Arguments_;
  std::array<Parse_Entry, Types::Literal_Count> State_{};
};

// ---------------------------------------------------------------------------

template <typename Traits>
Generic_Command_Line_Processing<Traits>::Generic_Command_Line_Processing(
    const Argument_Table& table, const Program_Arguments& arguments)
    : Table_(table), Arguments_(arguments) {
  for (const Argument_Row& row : Table_) {
    if (!Is_Well_Formed(row)) throw Table_Error();
  }
  Process_Arguments();
  if (!All_Arguments_Valid()) Fail_With_Help({});
}

template <typename Traits>
void Generic_Command_Line_Processing<Traits>::Put_Help(Text_Files::Output_File& file) const {
  file.Put_Line("Command line arguments for '" + Arguments_.Command_Name() + "':");
  file.New_Line();
  for (std::size_t i = 0; i < Types::Literal_Count; ++i) {
    const Argument_Row& row = Table_[i];
    std::string line = "   " + To_String(Types::Literal(i)) + " " + row.Description + " [";
    line += row.Obligatory ? "obligatory" : "optional";
    if (row.Maximum_Fields == 0) {
      line += " flag";
    } else if (row.Minimum_Fields == row.Maximum_Fields) {
      line += ", exactly " + std::to_string(row.Maximum_Fields) +
              (row.Maximum_Fields == 1 ? " field" : " fields");
    } else {
      line += ", " + std::to_string(row.Minimum_Fields) + " to " +
              std::to_string(row.Maximum_Fields) + " fields";
    }
    line += "]";
    file.Put_Line(line);
  }
  file.New_Line();
}

template <typename Traits>
bool Generic_Command_Line_Processing<Traits>::All_Arguments_Valid() const {
  Text_Files::Output_File& error = Text_Files::Current_Error();
  bool all_valid = true;
  for (std::size_t i = 0; i < Types::Literal_Count; ++i) {
    const Argument_Type argument = Types::Literal(i);
    if (Valid(argument)) continue;
    error.Put((all_valid ? "Error. Problems with the command line arguments: " : ", ") +
              To_String(argument));
    all_valid = false;
  }
  if (!all_valid) error.Put_Line(".");
  return all_valid;
}

template <typename Traits>
bool Generic_Command_Line_Processing<Traits>::Valid(Argument_Type argument) const {
  const Argument_Row& row = Table_.at(Index(argument));
  if (!Set(argument)) return !row.Obligatory;
  const int given = State_.at(Index(argument)).Fields_Given;
  return row.Minimum_Fields <= given && given <= row.Maximum_Fields;
}

template <typename Traits>
bool Generic_Command_Line_Processing<Traits>::Set(Argument_Type argument) const {
  return State_.at(Index(argument)).Flag_Position > 0;
}

template <typename Traits>
int Generic_Command_Line_Processing<Traits>::Field_Count(Argument_Type argument) const {
  return State_.at(Index(argument)).Fields_Given;
}

template <typename Traits>
template <typename Result>
Result Generic_Command_Line_Processing<Traits>::Value(Argument_Type argument, int field) const {
  if constexpr (std::is_same_v<Result, std::string>) {
    return Field_Text(argument, field);
  } else if constexpr (std::is_same_v<Result, std::int32_t>) {
    return Integer_Field(argument, field, Field_Text(argument, field));
  } else {
    static_assert(std::is_same_v<Result, float>,
                  "a field reads as std::string, std::int32_t or float");
    return Real_Field(argument, field, Field_Text(argument, field));
  }
}

template <typename Traits>
std::string Generic_Command_Line_Processing<Traits>::Value(Argument_Type argument,
                                                           const std::string& default_text,
                                                           int field) const {
  const Parse_Entry& entry = State_.at(Index(argument));
  if (field < 1 || field > entry.Fields_Given) return default_text;
  return Arguments_.Argument(entry.Flag_Position + field);
}

template <typename Traits>
std::int32_t Generic_Command_Line_Processing<Traits>::Value(Argument_Type argument,
                                                            std::int32_t default_value,
                                                            int field) const {
  return Integer_Field(argument, field,
                       Value(argument, Field_Conversions::Integer_Image(default_value), field));
}

template <typename Traits>
float Generic_Command_Line_Processing<Traits>::Value(Argument_Type argument, float default_value,
                                                     int field) const {
  return Real_Field(argument, field,
                    Value(argument, Field_Conversions::Real_Image(default_value), field));
}

// ---------------------------------------------------------------------------

template <typename Traits>
std::string Generic_Command_Line_Processing<Traits>::To_String(Argument_Type argument) {
  std::string flag = "-";
  for (char c : Types::Name(argument)) {
    flag += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return flag;
}

template <typename Traits>
std::optional<typename Generic_Command_Line_Processing<Traits>::Argument_Type>
Generic_Command_Line_Processing<Traits>::Named_Literal(std::string_view word) {
  if (word.size() < 2) return std::nullopt;
  // The first character is not looked at.
  const std::string_view rest = Trim_Spaces(word.substr(1));
  if (rest.empty()) return std::nullopt;
  const std::string name = To_Upper(rest);
  for (std::size_t i = 0; i < Types::Literal_Count; ++i) {
    if (Traits::Names[i] == name) return Types::Literal(i);
  }
  return std::nullopt;
}

template <typename Traits>
bool Generic_Command_Line_Processing<Traits>::Is_An_Argument(const std::string& word) {
  try {
    Debugged::Message("  Is_An_Argument (\"" + word + "\") = ");
    const std::optional<Argument_Type> literal = Named_Literal(word);
    if (literal) {
      Debugged::Message_Line("True (" + std::string(Types::Name(*literal)) + ")");
    } else {
      Debugged::Message_Line("False");
    }
    return literal.has_value();
  } catch (...) {
    Text_Files::Current_Error().Put_Line(
        "Generic_Command_Line_Processing.Is_An_Argument: An undocumented exception occured. "
        "Aborting ...");
    throw;
  }
}

template <typename Traits>
typename Generic_Command_Line_Processing<Traits>::Argument_Type
Generic_Command_Line_Processing<Traits>::To_Argument(const std::string& word) {
  return Named_Literal(word).value();
}

template <typename Traits>
void Generic_Command_Line_Processing<Traits>::Process_Arguments() {
  Debugged::Message_Line("Processing arguments ...");
  Parse_Entry* current = nullptr;
  for (int i = 1; i <= Arguments_.Count(); ++i) {
    const std::string& word = Arguments_.Argument(i);
    if (Is_An_Argument(word)) {
      Debugged::Message_Line("  \"" + word + "\" is a flag.");
      current = &State_[Index(To_Argument(word))];
      current->Flag_Position = i;
      current->Fields_Given = 0;
    } else if (i == 1) {
      Debugged::Message_Line("  First argument (\"" + word + "\") isn't a flag.");
      Fail_With_Help("The first command line argument is not one of the valid arguments.");
    } else {
      Debugged::Message_Line("  One more argument trailing a flag.");
      ++current->Fields_Given;
    }
  }
  Debugged::Message_Line("Done processing arguments.");
}

// Writes the line (when there is one), an empty line and the help text to
// the error channel, and raises Argument_Error.
template <typename Traits>
void Generic_Command_Line_Processing<Traits>::Fail_With_Help(std::string_view line) const {
  Text_Files::Output_File& error = Text_Files::Current_Error();
  if (!line.empty()) error.Put_Line(line);
  error.New_Line();
  Put_Help(error);
  throw Argument_Error();
}

template <typename Traits>
std::string Generic_Command_Line_Processing<Traits>::Field_Text(Argument_Type argument,
                                                                int field) const {
  const Parse_Entry& entry = State_.at(Index(argument));
  if (field >= 1 && field <= entry.Fields_Given) {
    return Arguments_.Argument(entry.Flag_Position + field);
  }
  Fail_With_Help("Error: Asked for field number " + Field_Conversions::Integer_Image(field) +
                 " for the argument '" + To_String(argument) + "'. Only " +
                 Field_Conversions::Integer_Image(entry.Fields_Given) + " were " +
                 "passed to the program.");
}

template <typename Traits>
template <typename Value_Type>
Value_Type Generic_Command_Line_Processing<Traits>::Converted_Field(
    Argument_Type argument, int field, const std::string& text,
    std::optional<Value_Type> (*convert)(std::string_view), std::string_view what) const {
  std::optional<Value_Type> value;
  try {
    value = convert(text);
  } catch (...) {
    Text_Files::Current_Error().Put_Line("Error: An undocumented exception occured. Aborting ...");
    throw;
  }
  if (!value) {
    Fail_With_Help("Error: Field number " + Field_Conversions::Integer_Image(field) + " for" +
                   " the argument '" + To_String(argument) + "' should be " + std::string(what) +
                   ".");
  }
  return *value;
}

template <typename Traits>
std::int32_t Generic_Command_Line_Processing<Traits>::Integer_Field(Argument_Type argument,
                                                                    int field,
                                                                    const std::string& text) const {
  return Converted_Field(argument, field, text, &Field_Conversions::To_Integer, "an integer");
}

template <typename Traits>
float Generic_Command_Line_Processing<Traits>::Real_Field(Argument_Type argument, int field,
                                                          const std::string& text) const {
  return Converted_Field(argument, field, text, &Field_Conversions::To_Real, "a real number");
}

}  // namespace Tessaro
