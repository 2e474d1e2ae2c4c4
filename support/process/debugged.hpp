#pragma once

#include <string_view>

#include "support/base/failures.hpp"
#include "support/process/program_arguments.hpp"

namespace Tessaro::Debugged {

// Runs once, before the main procedure: "-errorlog <name>" (not last) sends
// the error channel to that new file, "-errorlog -" to standard output.
// Raises Name_Error when the log cannot be created.
void Start_Up(const Program_Arguments& arguments);

// Trace hooks: they accept a text and write nothing.
void Message(std::string_view text) noexcept;
void Message_Line(std::string_view text) noexcept;

// General-purpose failures, declared for completeness and raised nowhere.
class Not_Implemented_Yet : public Failure {
public:
  Not_Implemented_Yet() : Failure("DEBUGGED.NOT_IMPLEMENTED_YET") {}
};
class Can_Not_Be_Implemented : public Failure {
public:
  Can_Not_Be_Implemented() : Failure("DEBUGGED.CAN_NOT_BE_IMPLEMENTED") {}
};
class This_Can_Never_Happen : public Failure {
public:
  This_Can_Never_Happen() : Failure("DEBUGGED.THIS_CAN_NEVER_HAPPEN") {}
};

}  // namespace Tessaro::Debugged
