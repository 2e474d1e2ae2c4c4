#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "command_line/generic_command_line_processing.hpp"

namespace Tessaro {

// The program's arguments, in the order of the help lines.
enum class Argument_Type { HELP, MODEL, OVERWRITE, LIBRARY };

// What the command-line reader needs to know about Argument_Type.
struct Argument_Traits {
  using Argument_Type = ::Tessaro::Argument_Type;
  static constexpr std::size_t Literal_Count = 4;
  static constexpr std::array<std::string_view, Literal_Count> Names = {"HELP", "MODEL",
                                                                        "OVERWRITE", "LIBRARY"};
  static constexpr std::string_view Unit_Path = "TESSARO.COMMAND_LINE_PROCESSING";
};

// The program's command-line reader; its Argument_Error is
// "TESSARO.COMMAND_LINE_PROCESSING.ARGUMENT_ERROR".
using Command_Line_Processing = Generic_Command_Line_Processing<Argument_Traits>;
extern template class Generic_Command_Line_Processing<Argument_Traits>;

// The program's table: -help and -overwrite are plain flags, -model takes
// exactly one field, -library none or one, none is obligatory.
const Command_Line_Processing::Argument_Table& Program_Argument_Table();

}  // namespace Tessaro
