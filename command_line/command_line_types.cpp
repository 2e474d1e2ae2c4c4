/*
 * Checks the field limits of one table row.
 */
#include "command_line/command_line_types.hpp"

namespace Tessaro {

bool Is_Well_Formed(const Argument_Row& row) {
  // A negative maximum fails too.
  return 0 <= row.Minimum_Fields && row.Minimum_Fields <= row.Maximum_Fields;
}

}  // namespace Tessaro
