#include "support/text_files/ustrings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace Tessaro {
namespace {

TEST(UStrings_Helpers, SwapAndEmpty) {
  std::string a = "first";
  std::string b = "second one";
  UStrings::Swap(a, b);
  EXPECT_EQ(a, "second one");
  EXPECT_EQ(b, "first");
  EXPECT_TRUE(UStrings::Empty(""));
  EXPECT_FALSE(UStrings::Empty(" "));
}

}  // namespace
}  // namespace Tessaro
