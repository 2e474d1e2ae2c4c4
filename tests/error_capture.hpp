#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "support/text_files/standard_streams.hpp"

namespace Tessaro::Testing {

// Makes a temporary file the error channel for as long as it lives, so a
// test can see the exact bytes written there. A closed text file that got
// nothing still holds a terminator, so a marker line closes the capture and
// Bytes() returns what came before it.
class Error_Capture {
public:
  Error_Capture() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Tests run in parallel processes: the test's own name keeps the files apart.
    std::string name = "tessaro_error_" + std::string(test->test_suite_name()) + "_" +
                       test->name() + "_" + std::to_string(std::random_device{}()) + ".txt";
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    Path_ = std::filesystem::temp_directory_path() / name;
    File_.Create(Path_.string());
    Text_Files::Set_Error(File_);
  }

  ~Error_Capture() {
    if (!Done_) {
      Text_Files::Set_Error(Text_Files::Output_File::Standard_Error());
      try {
        File_.Close();
      } catch (...) {
      }
    }
    std::error_code ignored;
    std::filesystem::remove(Path_, ignored);
  }

  Error_Capture(const Error_Capture&) = delete;
  Error_Capture& operator=(const Error_Capture&) = delete;

  // Everything written to the error channel; ends the capture.
  std::string Bytes() {
    if (!Done_) {
      File_.Put_Line(Marker);
      Text_Files::Set_Error(Text_Files::Output_File::Standard_Error());
      File_.Close();
      Done_ = true;
      std::ifstream in(Path_, std::ios::binary);
      Bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      const std::string tail = std::string(Marker) + "\r\n";
      EXPECT_TRUE(Bytes_.size() >= tail.size() &&
                  Bytes_.compare(Bytes_.size() - tail.size(), tail.size(), tail) == 0)
          << "capture lost its marker: " << Bytes_;
      if (Bytes_.size() >= tail.size()) Bytes_.resize(Bytes_.size() - tail.size());
    }
    return Bytes_;
  }

private:
  static constexpr const char* Marker = "<end of capture>";
  std::filesystem::path Path_;
  Text_Files::Output_File File_;
  std::string Bytes_;
  bool Done_ = false;
};

}  // namespace Tessaro::Testing
