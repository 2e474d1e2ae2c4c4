/*
 * Runs start-up with different argument words and looks at where the error channel leads
 * afterwards. The channel is shared by the whole process, so comparing the address of the current
 * one with those of the standard streams shows whether it was redirected.
 */
#include "support/process/debugged.hpp"

#include <gtest/gtest.h>

#include "support/text_files/standard_streams.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Testing::Temporary_Directory;

// Start-up changes the process's error channel; each case puts it back.
class Error_Log_Start_Up : public ::testing::Test {
protected:
  // Runs after a failed case as well, so its log does not catch the messages of the next one.
  void TearDown() override { Text_Files::Set_Error(Text_Files::Output_File::Standard_Error()); }
};

TEST_F(Error_Log_Start_Up, WhichWordsRedirectTheErrorChannel) {
  Temporary_Directory directory;
  const std::string log = directory / "log.txt";
  const struct {
    std::vector<std::string> Words;
    bool Redirected;
  } cases[] = {
      {{"-model", "car", "-errorlog", log}, true},
      {{"-errorlog", log, "-model", "car"}, true},
      {{"-model", "car", "-errorlog"}, false},  // last: not looked at
      {{"-ERRORLOG", log}, false},              // case matters
      {{"-errorlog "}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    // Clears what an earlier row created, or the check for the log's existence would see the old
    // file; a log that is not there is no error.
    std::filesystem::remove(log);
    Debugged::Start_Up(Program_Arguments("tessaro", c.Words));
    EXPECT_EQ(&Text_Files::Current_Error() != &Text_Files::Output_File::Standard_Error(),
              c.Redirected);
    EXPECT_EQ(std::filesystem::exists(log), c.Redirected);
    // TearDown comes only after the last row; without this, a row that redirects nothing would
    // still find the previous log in place.
    Text_Files::Set_Error(Text_Files::Output_File::Standard_Error());
  }
}

TEST_F(Error_Log_Start_Up, ADashMeansStandardOutput) {
  Debugged::Start_Up(Program_Arguments("tessaro", {"-errorlog", "-", "-model", "car"}));
  EXPECT_EQ(&Text_Files::Current_Error(), &Text_Files::Output_File::Standard_Output());
}

TEST_F(Error_Log_Start_Up, ALogThatCannotBeCreatedFailsStartUp) {
  Temporary_Directory directory;
  // The directory "no" does not exist, so the log cannot be created.
  EXPECT_THROW(
      Debugged::Start_Up(Program_Arguments("tessaro", {"-errorlog", directory / "no/log.txt"})),
      Name_Error);
  EXPECT_EQ(&Text_Files::Current_Error(), &Text_Files::Output_File::Standard_Error());
}

}  // namespace
}  // namespace Tessaro
