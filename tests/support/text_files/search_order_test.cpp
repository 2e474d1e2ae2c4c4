#include "support/text_files/search_order.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/text_files/input_file.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Place = Search_Order::Place;
using Testing::Current_Directory;
using Testing::Temporary_Directory;
using Testing::Write_File;

void Deep_File(const std::string& name, const std::string& bytes) {
  const std::filesystem::path parent = std::filesystem::path(name).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  Write_File(name, bytes);
}

// Each place in its turn, as Open and Find_Ahead see it: a name is taken
// from the first place that has it, an official part before an unofficial
// file of its name, and an absolute name only as written. A name in no
// other place waits for the official folders until it is asked about.
TEST(Search_Order, EachNameIsTakenFromTheFirstPlaceThatHasIt) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  Deep_File("models/car.dat", "0 car\n");
  Deep_File("models/wheel.dat", "0 wheel beside the model\n");
  Deep_File("models/tyre.dat", "0 tyre beside the model\n");
  Deep_File("tyre.dat", "0 tyre here\n");
  Deep_File("lib/parts/3001.dat", "0 brick\n");
  Deep_File("lib/P/48/4-4DISC.DAT", "0 disc\n");
  Deep_File("lib/Unofficial/parts/3001.dat", "0 unofficial brick\n");
  Deep_File("lib/Unofficial/parts/u1.dat", "0 unofficial\n");
  Deep_File("lib/models/garage.ldr", "0 garage\n");
  Search_Order search;
  search.Set_Model_Folder("models/car.dat");
  search.Set_Library("lib");
  const std::string absolute = (directory.Path() / "models" / "wheel.dat").string();
  const struct {
    std::string Name;
    Place Where;
    std::string Path;
  } cases[] = {
      {"tyre.dat", Place::Current_Directory, "tyre.dat"},
      {"wheel.dat", Place::Model_Folder, "models/wheel.dat"},
      {"3001.dat", Place::Official_Library, "3001.dat"},
      // Settled only once asked: it is in no other place.
      {"48\\4-4disc.dat", Place::Official_Or_Nowhere, "48\\4-4disc.dat"},
      {"u1.dat", Place::Unofficial_Library, "lib/Unofficial/parts/u1.dat"},
      {"garage.ldr", Place::Unofficial_Library, "lib/models/garage.ldr"},
      {"gone.dat", Place::Official_Or_Nowhere, "gone.dat"},
      {absolute, Place::Current_Directory, absolute},
      {"/no/such/3001.dat", Place::Nowhere, ""},
  };
  Text_Files::Input_File file;
  std::string reason;
  std::string native;
  for (const auto& c : cases) {
    const Search_Order::Found opened = search.Open(file, c.Name, reason);
    EXPECT_EQ(opened.Where, c.Where) << c.Name;
    EXPECT_EQ(opened.Path, c.Path) << c.Name;
    EXPECT_EQ(file.Is_Open(),
              Search_Order::Is_Local(c.Where) || c.Where == Place::Unofficial_Library)
        << c.Name;
    file.Close();
    EXPECT_EQ(search.Find_Ahead(c.Name, native).Where, c.Where) << c.Name;
  }
  EXPECT_TRUE(search.Is_Official_Part("3001.dat"));
  EXPECT_TRUE(search.Is_Official_Part("48\\4-4disc.dat"));
  EXPECT_FALSE(search.Is_Official_Part("u1.dat"));
  EXPECT_FALSE(search.Is_Official_Part("gone.dat"));
  EXPECT_EQ(search.Local_Paths("x.dat"), (std::vector<std::string>{"x.dat", "models/x.dat"}));
  EXPECT_EQ(search.Local_Paths(absolute), (std::vector<std::string>{absolute}));
}

// Without a library a name found in no local place is found nowhere; a
// model's folder that is the current directory adds no place.
TEST(Search_Order, WithoutALibraryTheLocalPlacesAlone) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  Deep_File("lib/parts/3001.dat", "0 brick\n");
  Search_Order search;
  search.Set_Model_Folder("./car.dat");
  EXPECT_EQ(search.Local_Paths("x.dat"), (std::vector<std::string>{"x.dat"}));
  Text_Files::Input_File file;
  std::string reason;
  EXPECT_EQ(search.Open(file, "3001.dat", reason).Where, Place::Nowhere);
  EXPECT_EQ(reason, "No such file or directory");
  EXPECT_FALSE(search.Has_Library());
}

}  // namespace
}  // namespace Tessaro
