#include "driver/threads/read_ahead.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "driver/file_lines.hpp"
#include "driver/scan_files.hpp"
#include "driver/sections.hpp"
#include "driver/threads/parallel_lines.hpp"
#include "driver/threads/work_pool.hpp"
#include "recording_queue.hpp"
#include "support/text_files/file_system.hpp"
#include "support/text_files/output_file.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Testing::Current_Directory;
using Testing::Recording_Queue;
using Testing::Temporary_Directory;
using Testing::Write_File;

// What the scan makes of a name in its turn: whether it is there, why not,
// the file's identity, the names it refers to, its section's lines and the
// number of a bad line.
struct Turn {
  bool Is_There = false;
  std::string Reason;
  File_Identity Identity;
  std::vector<std::string> Names;
  std::string Lines;
  std::int64_t Bad_Line = 0;

  friend bool operator==(const Turn&, const Turn&) = default;
};

// A name opened into File in its turn, gone through by Pass_Lines.
Turn Scanned_In_Turn(bool is_there, const std::string& reason, Text_Files::Input_File& file) {
  Turn turn{is_there, is_there ? std::string() : reason, {}, {}, {}, 0};
  if (!is_there) return turn;
  turn.Identity = file.Identity();
  Recording_Queue names;
  Text_Files::Output_File lines;
  lines.Collect(64);
  Section_Writer section(lines, false);
  turn.Bad_Line = Pass_Lines(file, &names, &section);
  turn.Names = names.Names;
  turn.Lines = lines.Collected();
  file.Close();
  return turn;
}

// A multi-part file comes as its bytes, which its turn goes through.
Turn Taken_Ahead(Scanned_Ahead& scanned, const std::string& name, std::size_t block) {
  if (scanned.Is_Multi_Part) {
    Text_Files::Input_File bytes(block);
    bytes.Open_Read(name, scanned.Bytes);
    return Scanned_In_Turn(true, "", bytes);
  }
  Turn turn{
      true, {}, scanned.Identity, {}, std::string(scanned.Lines.Collected()), scanned.Bad_Line};
  Recording_Queue names;
  scanned.Names.Queue_Into(names);
  turn.Names = names.Names;
  return turn;
}

// The front name of Files, taken from it and handed over by Ahead (Got), and
// the same name opened and gone through as the scan alone would (Expected).
struct Turns {
  std::string Name;
  Turn Got;
  Turn Expected;
};
Turns Take_Front(Read_Ahead& ahead, Name_Lists::List& files, Text_Files::Input_File& file,
                 Text_Files::Input_File& in_turn, std::size_t block) {
  const std::string_view held = Name_Lists::Get(files, Name_Lists::Front, Name_Lists::Next, false);
  Name_Lists::Remove(files, Name_Lists::Front, Name_Lists::Next, false);
  Turns turns;
  turns.Name.assign(held);
  std::string reason;
  Search_Order::Found found;
  Scanned_Ahead* const scanned = ahead.Next(held, turns.Name, file, found, reason);
  const bool is_there = found.Where != Search_Order::Place::Nowhere;
  turns.Got = scanned != nullptr ? Taken_Ahead(*scanned, turns.Name, block)
                                 : Scanned_In_Turn(is_there, reason, file);
  std::string reason_in_turn;
  turns.Expected = Scanned_In_Turn(File_System::Open_If_Exists(in_turn, turns.Name, reason_in_turn),
                                   reason_in_turn, in_turn);
  return turns;
}

// A scan's queue, taken from the front while names join at the rear: each
// name comes to its turn as the scan alone would find it, whether it was
// read ahead, missing, larger than the block, of another letter case on
// disk, empty, multi-part, or no regular file; and the threads did take
// some files.
TEST(Read_Ahead, EachFileComesToItsTurnAsTheScanAloneFindsIt) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  constexpr std::size_t Block = 256;
  std::vector<std::string> names;
  for (int index = 0; index < 400; ++index) {
    const std::string name = "f" + std::to_string(index) + ".dat";
    names.push_back(name);
    switch (index % 8) {
      case 0:
        break;  // missing
      case 1:
        Write_File(name, std::string(Block + index, 'x') + "\n");
        break;
      case 2:
        Write_File("F" + name.substr(1), "other case\r\n");
        break;
      case 3:
        Write_File(name, "");
        break;
      case 4:
        std::filesystem::create_directory(name);
        break;
      case 5:
        Write_File(name,
                   "1 16 0 0 0 1 0 0 0 1 0 0 0 1 p.dat\n1 16 0 short.dat\n1 4 0 0 0 1 0 0 0 1 0 0 "
                   "0 1 q.dat\n");
        break;
      default:
        Write_File(name, "0 FILE " + name + "\r\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 P.dat\n\f2\x1a");
    }
  }
  Queued_Names held_names;
  Name_Lists::List files;
  Read_Ahead ahead(Block, true, 2);
  std::mt19937 random(5);
  std::size_t next = 0;
  const auto add = [&](std::size_t count) {
    for (; count > 0 && next < names.size(); --count, ++next) {
      const std::string_view held = held_names.Add(names[next]).Name();
      Name_Lists::Insert(files, held, Name_Lists::Rear);
      ahead.Offer(held);
    }
  };
  add(3);
  Text_Files::Input_File file(Block);
  Text_Files::Input_File in_turn(Block);
  while (!Name_Lists::Is_Empty(files)) {
    const Turns turns = Take_Front(ahead, files, file, in_turn, Block);
    EXPECT_EQ(turns.Got, turns.Expected) << turns.Name;
    add(1 + random() % 3);
  }
  EXPECT_EQ(next, names.size());
  EXPECT_GT(ahead.Handed_Over(), 0u);
}

// Destroyed at any moment of a scan, with reads in flight on every thread,
// before the ring of slots has come round or after, the read-ahead stops
// its threads and ends: none takes work it was not given, no two write one
// slot, and what was handed over before is what the scan alone finds.
TEST(Read_Ahead, DestroyedWithReadsInFlightStopsItsThreads) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  constexpr std::size_t Block = 64 * 1024;
  std::string lines;
  while (lines.size() < 8 * 1024) lines += "1 16 0 0 0 1 0 0 0 1 0 0 0 1 part.dat\r\n";
  // One name in three has no file: its slot is given no work.
  std::vector<std::string> names;
  for (int index = 0; index < 700; ++index) {
    names.push_back("f" + std::to_string(index) + ".dat");
    if (index % 3 != 1) Write_File(names.back(), "0 FILE " + names.back() + "\n" + lines);
  }
  Text_Files::Input_File file(Block);
  Text_Files::Input_File in_turn(Block);
  for (int round = 0; round < 16; ++round) {
    Queued_Names held_names;
    Name_Lists::List files;
    const bool with_lines = round % 2 == 0;
    Read_Ahead ahead(Block, with_lines, 4);
    for (const std::string& each : names) {
      const std::string_view held = held_names.Add(each).Name();
      Name_Lists::Insert(files, held, Name_Lists::Rear);
      ahead.Offer(held);
    }
    for (int taken = 0; taken <= round * 29; ++taken) {
      Turns turns = Take_Front(ahead, files, file, in_turn, Block);
      if (!with_lines) turns.Got.Lines = turns.Expected.Lines = "";
      EXPECT_EQ(turns.Got, turns.Expected) << "round " << round << ", " << turns.Name;
    }
  }
}

// One pool serves both: a large file read in parts between two turns, while
// files wait read ahead or are being read, gives what one reader gives; the
// read-ahead then goes on, and leaves before the pool with reads in flight.
TEST(Read_Ahead, ALargeFileReadInPartsOnTheSamePoolBetweenTurns) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  constexpr std::size_t Block = 64 * 1024;
  std::string large;
  for (int index = 0; large.size() < 300 * 1024; ++index) {
    large += "1 16 0 0 0 1 0 0 0 1 0 0 0 1 p" + std::to_string(index % 900) + ".dat\r\n";
  }
  Write_File("large.dat", large);
  std::vector<std::string> names;
  for (int index = 0; index < 300; ++index) {
    names.push_back("f" + std::to_string(index) + ".dat");
    Write_File(names.back(), "1 16 0 0 0 1 0 0 0 1 0 0 0 1 g" + std::to_string(index) + ".dat\n");
  }
  const auto passed = [](Work_Pool* pool) {
    Text_Files::Input_File file;
    file.Open("large.dat");
    Text_Files::Output_File lines;
    lines.Collect(1024);
    Section_Writer section(lines, false);
    Recording_Queue queue;
    const std::int64_t bad = Pass_Lines_In_Parallel(file, queue, section, {0, 4096, 0}, pool);
    return std::to_string(bad) + " " + std::to_string(queue.First_Names().size()) + "\n" +
           std::string(lines.Collected());
  };
  const std::string expected = passed(nullptr);
  Work_Pool pool(3);
  Text_Files::Input_File file(Block);
  Text_Files::Input_File in_turn(Block);
  for (int round = 0; round < 4; ++round) {
    Queued_Names held_names;
    Name_Lists::List files;
    Read_Ahead ahead(Block, true, pool);
    for (const std::string& each : names) {
      const std::string_view held = held_names.Add(each).Name();
      Name_Lists::Insert(files, held, Name_Lists::Rear);
      ahead.Offer(held);
    }
    for (int taken = 0; taken < 40 * (round + 1); ++taken) {
      const Turns turns = Take_Front(ahead, files, file, in_turn, Block);
      EXPECT_EQ(turns.Got, turns.Expected) << turns.Name;
      if (taken % 30 == 1) {
        EXPECT_EQ(passed(&pool), expected) << "round " << round;
      }
    }
  }
  EXPECT_LE(pool.Started(), 3U);
}

}  // namespace
}  // namespace Tessaro
