#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "support/base/failures.hpp"

namespace Tessaro {

// What the command-line reader needs to know about an argument enumeration,
// which C++ cannot tell by itself. A traits type provides:
//   using Argument_Type = <the enumeration, literals numbered 0 .. N-1>;
//   static constexpr std::size_t Literal_Count = N;
//   static constexpr std::array<std::string_view, N> Names = {"HELP", ...};
//     (each literal's identifier in upper case, in declaration order)
//   static constexpr std::string_view Unit_Path = "TESSARO.COMMAND_LINE_PROCESSING";
//     (the instance's full name, the prefix of its exception's full name)

// One row of an argument table: how one argument is described and how many
// fields may follow its flag. Every row needs 0 <= Minimum_Fields <=
// Maximum_Fields.
struct Argument_Row {
  std::string Description;  // printed after the flag on the help line
  bool Obligatory = false;
  int Minimum_Fields = 0;
  int Maximum_Fields = 0;  // 0 makes the argument a plain flag
};

// True when the row's field counts are possible: 0 <= minimum <= maximum.
bool Is_Well_Formed(const Argument_Row& row);

// An argument table whose row for one literal breaks the rule above; the
// reader refuses it before it looks at the command line.
class Table_Error : public Failure {
public:
  Table_Error() : Failure("TESSARO.COMMAND_LINE_TYPES.TABLE_ERROR") {}
};

// The table types over one argument enumeration, described by Traits.
template <typename Traits>
struct Command_Line_Types {
  using Argument_Type = typename Traits::Argument_Type;
  static constexpr std::size_t Literal_Count = Traits::Literal_Count;

  // One row per literal, in declaration order; the rows own their texts, so
  // a copied table is independent of the original.
  using Argument_Table = std::array<Argument_Row, Literal_Count>;

  // The position of a literal in the table and in the list of names.
  static constexpr std::size_t Index(Argument_Type argument) {
    return static_cast<std::size_t>(argument);
  }
  static constexpr Argument_Type Literal(std::size_t index) {
    return static_cast<Argument_Type>(index);
  }
  static constexpr std::string_view Name(Argument_Type argument) {
    return Traits::Names.at(Index(argument));
  }
};

}  // namespace Tessaro
