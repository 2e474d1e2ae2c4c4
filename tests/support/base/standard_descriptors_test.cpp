#include "support/base/standard_descriptors.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/base/failures.hpp"
#include "support/text_files/output_file.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Testing::Read_File;
using Testing::Temporary_Directory;

// In a child process, so the test's own streams stay as they are: with the
// standard descriptor closed, a file opened after start-up must not take its
// number, and the standard stream's writes must fail without reaching it.
int Exit_Status_Of_Child_With_Closed(int descriptor, const std::string& file) {
  const pid_t child = fork();
  if (child == 0) {
    close(descriptor);
    Standard_Descriptors::Reserve();
    Text_Files::Output_File document;
    document.Create(file);
    int status = 0;
    if (!Standard_Descriptors::Was_Closed(descriptor)) status |= 1;
    if (fcntl(descriptor, F_GETFD) == -1) status |= 2;  // the number is taken again
    Text_Files::Output_File& stream = descriptor == 1 ? Text_Files::Output_File::Standard_Output()
                                                      : Text_Files::Output_File::Standard_Error();
    try {
      stream.Put_Line("progress");
      stream.Flush();
      status |= 4;  // a write to a closed stream went through
    } catch (const Device_Error& failure) {
      if (failure.Message() != stream.Name() + ": Bad file descriptor") status |= 8;
    }
    document.Put_Line("document");
    document.Close();
    _exit(status);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(Standard_Descriptors, AClosedStandardOutputOrErrorNeverReceivesAFilesNumber) {
  for (const int descriptor : {1, 2}) {
    Temporary_Directory directory;
    const std::string file = directory / "car.mpd";
    EXPECT_EQ(Exit_Status_Of_Child_With_Closed(descriptor, file), 0) << "descriptor " << descriptor;
    EXPECT_EQ(Read_File(file), "document\r\n") << "descriptor " << descriptor;
  }
}

TEST(Standard_Descriptors, OpenStreamsAreLeftAsTheyAre) {
  Standard_Descriptors::Reserve();
  EXPECT_FALSE(Standard_Descriptors::Was_Closed(0));
  EXPECT_FALSE(Standard_Descriptors::Was_Closed(1));
  EXPECT_FALSE(Standard_Descriptors::Was_Closed(2));
  EXPECT_FALSE(Standard_Descriptors::Was_Closed(3));
}

}  // namespace
}  // namespace Tessaro
