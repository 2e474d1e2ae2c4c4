#pragma once

namespace Tessaro::Standard_Descriptors {

// A process may be started with standard input, output or error closed. The
// first files it opened would then take those numbers, and whatever is
// written to the standard stream would land in them: progress messages
// inside the document. Reserve puts the null device on every closed one, so
// the numbers stay taken, and remembers which were closed. Called once, at
// start-up, before any file is opened. Does nothing where the platform has
// no such numbering.
void Reserve();

// True when the descriptor (0, 1 or 2) was closed when Reserve ran. Writes
// to such a stream are failures, as they would have been without Reserve.
bool Was_Closed(int descriptor) noexcept;

}  // namespace Tessaro::Standard_Descriptors
