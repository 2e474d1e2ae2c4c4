#pragma once

#include <string>
#include <string_view>

#include "support/text_files/input_file.hpp"
#include "support/text_files/output_file.hpp"

namespace Tessaro::UStrings {

// Reads the next line of File, whole and without its terminator, into Item.
// Callers test File.End_Of_File() first. On a failure Item keeps its value.
void Get_Line(Text_Files::Input_File& file, std::string& item);
// The same on standard input.
void Get_Line(std::string& item);

// Writes Item unchanged; Put_Line adds one line terminator.
void Put(Text_Files::Output_File& file, std::string_view item);
void Put(std::string_view item);  // on standard output
void Put_Line(Text_Files::Output_File& file, std::string_view item);
void Put_Line(std::string_view item);  // on standard output

// Exchanges the texts of A and B.
void Swap(std::string& a, std::string& b) noexcept;
// True when Item has length 0.
bool Empty(const std::string& item) noexcept;

}  // namespace Tessaro::UStrings
