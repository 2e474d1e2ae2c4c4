#pragma once

#include "support/text_files/input_file.hpp"
#include "support/text_files/output_file.hpp"

namespace Tessaro::Text_Files {

// The standard streams (Input_File::Standard_Input, Output_File::Standard_Output
// and Output_File::Standard_Error) are made here on first use, in binary
// mode, since the program writes and reads its CR LF itself.

// The error channel: standard error unless start-up chose another stream.
Output_File& Current_Error();
void Set_Error(Output_File& file);

// Closes every file still open for writing and flushes the standard streams.
// Raises the first failure, after trying them all.
void Close_All_Files();

}  // namespace Tessaro::Text_Files
