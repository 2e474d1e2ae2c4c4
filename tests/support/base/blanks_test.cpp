/*
 * Pins trimming to the space character alone, with inner spaces kept.
 */
#include "support/base/blanks.hpp"

#include <gtest/gtest.h>

namespace Tessaro {
namespace {

TEST(Trim_Spaces, RemovesSpacesOnlyAtBothEnds) {
  EXPECT_EQ(Trim_Spaces("  a b  "), "a b");
  EXPECT_EQ(Trim_Spaces("\ta\t"), "\ta\t");
  // CR and LF stop the trimming and stay.
  EXPECT_EQ(Trim_Spaces(" \r\n "), "\r\n");
  EXPECT_EQ(Trim_Spaces("    "), "");
  EXPECT_EQ(Trim_Spaces(""), "");
}

}  // namespace
}  // namespace Tessaro
