#include "driver/command_line_processing.hpp"

namespace Tessaro {

template class Generic_Command_Line_Processing<Argument_Traits>;

const Command_Line_Processing::Argument_Table& Program_Argument_Table() {
  // Each description starts with its own blank, after the one the help
  // line puts behind the flag.
  static const Command_Line_Processing::Argument_Table table = {{
      /* HELP */ {" - Show this message.", false, 0, 0},
      /* MODEL */ {" <Model file name>", false, 1, 1},
      /* OVERWRITE */ {" - Don't check if the files allready exists.", false, 0, 0},
      /* LIBRARY */
      {" <LDraw library folder> - Look there too (or in LDRAWDIR); report files found nowhere.",
       false, 0, 1},
  }};
  return table;
}

}  // namespace Tessaro
