/*
 * Generates folders of LDraw files for the benchmarks from one Random, which is passed down
 * through the functions that choose anything. The Put_ helpers append text to the buffer of an
 * open Writer, while the Make_ functions decide which files exist and who refers to whom, and note
 * the names in a Listing. The bytes depend on the order of the draws, so adding or moving one
 * changes what follows it. A Writer or Listing has to be closed by its owner, or its last buffered
 * text is not written. Make_Library draws nothing and works from the names Make_Town collects.
 */
#include "bench/corpus.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Tessaro::Bench {

namespace {

// A file written in large blocks.
class Writer {
public:
  explicit Writer(const std::string& path) : Path_(path), File_(std::fopen(path.c_str(), "wb")) {
    if (File_ == nullptr) throw std::runtime_error("cannot create " + path);
    Buffer_.reserve(Block);
  }
  // File_ is still set when an exception leaves the scope before Close. The handle is then
  // released, but Buffer_ is not drained, so the file ends with the last drained block.
  ~Writer() {
    if (File_ != nullptr) std::fclose(File_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // The reference may be kept across Spill, because draining clears this same string in place. An
  // offset into the text does not survive that, so helpers that measure from a start offset must
  // finish before Spill is called.
  std::string& Text() { return Buffer_; }
  // Adds drained and pending bytes, so the size does not depend on when Spill last wrote.
  std::uint64_t Written() const { return Written_ + Buffer_.size(); }
  // Does nothing below 1 << 20 bytes; from there on it writes the entire buffer, so one write may
  // be somewhat longer than a block.
  void Spill() {
    if (Buffer_.size() >= Block) Drain();
  }
  // Sends out the remainder that Spill left behind. A failing fclose is reported like a failed
  // write, since stdio may hold bytes back until then. The null File_ tells the destructor that
  // nothing is left to close.
  void Close() {
    Drain();
    if (std::fclose(File_) != 0) throw std::runtime_error("cannot close " + Path_);
    File_ = nullptr;
  }

private:
  static constexpr std::size_t Block = 1 << 20;
  void Drain() {
    // An empty buffer passes this test, as fwrite then returns 0, so closing with nothing pending
    // is no error.
    if (std::fwrite(Buffer_.data(), 1, Buffer_.size(), File_) != Buffer_.size()) {
      throw std::runtime_error("cannot write " + Path_);
    }
    Written_ += Buffer_.size();
    Buffer_.clear();
  }

  std::string Path_;
  std::FILE* File_;
  std::string Buffer_;
  std::uint64_t Written_ = 0;
};

void Put_Number(std::string& text, std::int64_t value) {
  // The lowest 64-bit value takes 20 characters with its sign, so to_chars has room for any value
  // and its error code is not looked at.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, result.ptr);
}

// A coordinate as LDraw files write them: an integer or a short decimal.
void Put_Coordinate(std::string& text, Random& random) {
  const std::int64_t whole = random.Between(-200, 200);
  if (random.Below(3) == 0) {
    // Put_Number cannot show a sign on 0, so half of those cases get one here, as in "-0.25". The
    // second draw is made only when whole is 0.
    if (whole == 0 && random.Below(2) == 0) text += '-';
    Put_Number(text, whole);
    text += '.';
    // Written without leading zeros: after 12, a 7 gives "12.7" and a 50 gives "12.50". Starting
    // at 1 keeps a bare ".0" out.
    Put_Number(text, random.Between(1, 999));
  } else {
    Put_Number(text, whole);
  }
}

// Count is in points of three coordinates. The space goes in front of each number, so the text
// before it needs no trailing space and the line does not end in one.
void Put_Points(std::string& text, Random& random, int count) {
  for (int i = 0; i < count * 3; ++i) {
    text += ' ';
    Put_Coordinate(text, random);
  }
}

void Put_Colour(std::string& text, Random& random) {
  static const int colours[] = {0, 1, 2, 4, 7, 14, 15, 16, 24, 71, 72};
  Put_Number(text, colours[random.Below(sizeof colours / sizeof colours[0])]);
}

// Leaves out the line end, which the caller adds because files differ in it. The matrix strings
// bring their own leading space, as the coordinates do.
void Put_Reference(std::string& text, Random& random, const std::string& name) {
  text += "1 ";
  Put_Colour(text, random);
  Put_Points(text, random, 1);
  static const char* const matrices[] = {" 1 0 0 0 1 0 0 0 1", " -1 0 0 0 1 0 0 0 -1",
                                         " 0 0 1 0 1 0 -1 0 0",
                                         " 0.707 0 0.707 0 1 0 -0.707 0 0.707"};
  text += matrices[random.Below(4)];
  text += ' ';
  text += name;
}

const char* const Words[] = {"brick", "plate",  "tile", "slope", "hinge", "axle", "wheel",
                             "door",  "window", "roof", "step",  "panel", "beam", "pin"};

// A comment or meta-command of 40 to 90 characters.
void Put_Comment(std::string& text, Random& random) {
  const std::size_t start = text.size();
  static const char* const heads[] = {
      "0 // ", "0 STEP ", "0 BFC CERTIFY CCW ", "0 !LDRAW_ORG Part ", "0 Name: ", "0 Author: "};
  text += heads[random.Below(6)];
  const std::size_t length = static_cast<std::size_t>(random.Between(40, 90));
  while (text.size() - start < length) {
    text += Words[random.Below(sizeof Words / sizeof Words[0])];
    text += ' ';
  }
  // The loop stops at or beyond the length, so this only shortens, perhaps in mid-word. If the cut
  // leaves a space at the end, it is turned into 'x', which keeps the exact length without a
  // trailing blank.
  text.resize(start + length);
  while (text.back() == ' ') text.back() = 'x';
}

// Numbers run from 3000 to 3000 + pool - 1, so a small pool makes names repeat often. On average
// one name in eight is a sub-part and one in eight has its extension in capitals.
std::string Part_Name(Random& random, std::uint64_t pool) {
  const std::uint64_t number = 3000 + random.Below(pool);
  std::string name;
  switch (random.Below(8)) {
    case 0:
      name = "s\\" + std::to_string(number) + "s01.dat";
      break;
    case 1:
      name = std::to_string(number) + ".DAT";
      break;
    default:
      name = std::to_string(number) + ".dat";
  }
  return name;
}

// One typical line of types 0 to 5, 40 to 90 characters; references name
// library parts that are not in the folder, as most references of real
// models do. A line out of range is drawn again.
void Put_Typical_Line(std::string& text, Random& random, std::uint64_t part_pool) {
  // Drawn once, outside the loop, so a redraw keeps the kind. Were it drawn again, kinds that
  // often miss the length range would become rarer than the limits below say: 10 percent type 0,
  // 35 type 1, 5 type 2, 25 type 3, 20 type 4 and 5 type 5.
  const std::uint64_t kind = random.Below(100);
  const std::size_t start = text.size();
  for (;;) {
    // Removes a rejected attempt but not the lines before it. The offset stays valid because
    // nothing in this loop drains the buffer.
    text.resize(start);
    if (kind < 10) {
      if (random.Below(2000) == 0) {
        text += "0 FILE sub-assembly of the main model ";
        text += Part_Name(random, part_pool);
      } else {
        Put_Comment(text, random);
      }
    } else if (kind < 45) {
      Put_Reference(text, random, Part_Name(random, part_pool));
    } else if (kind < 50) {
      text += "2 24";
      Put_Points(text, random, 2);
    } else if (kind < 75) {
      text += "3 ";
      Put_Colour(text, random);
      Put_Points(text, random, 3);
    } else if (kind < 95) {
      text += "4 16";
      Put_Points(text, random, 4);
    } else {
      text += "5 24";
      Put_Points(text, random, 4);
    }
    const std::size_t length = text.size() - start;
    if (length >= 40 && length <= 90) return;
  }
}

void End_Line(std::string& text, bool crlf) { text += crlf ? "\r\n" : "\n"; }

// Keeps files.list open while the corpus files are written one after another. Add expects the name
// on disk, not the spelling a reference uses.
class Listing {
public:
  explicit Listing(const std::string& dir) : Writer_(dir + "/files.list") {}
  void Add(const std::string& name) {
    Writer_.Text() += name;
    Writer_.Text() += '\n';
    Writer_.Spill();
  }
  void Close() { Writer_.Close(); }

private:
  Writer Writer_;
};

// Pads with zeros but never cuts: 7 with width 2 gives "big07.dat", and 123 gives "big123.dat".
// Names stay distinct when the number outgrows the width.
std::string Numbered(const char* prefix, std::uint64_t number, int width) {
  std::string digits = std::to_string(number);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return prefix + digits + ".dat";
}

// Does not spill: its callers ask for 10 or 20 lines of at most 92 bytes, far less than a block,
// which wait in the buffer for Close.
void Put_Small_Part(Writer& out, Random& random, int lines, std::uint64_t part_pool) {
  for (int i = 0; i < lines; ++i) {
    Put_Typical_Line(out.Text(), random, part_pool);
    End_Line(out.Text(), true);
  }
}

// ASCII letters only: accented letters stay as they are.
std::string Upper_Case(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

// How a reference writes a name that lies on disk in lower case: as it is,
// in capitals, or with a capital at the start of every run of letters
// ("House-017.Ldr", "3001.Dat").
std::string Written_Form(const std::string& name, Random& random, std::uint64_t capitals_percent) {
  // At 0 percent this returns the name unchanged every time, at 100 percent it never does.
  if (random.Below(100) >= capitals_percent) return name;
  if (random.Below(2) == 0) return Upper_Case(name);
  std::string written = name;
  bool initial = true;
  for (char& c : written) {
    if (initial && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // The bytes of an accented letter do not count as letters, so a new run starts after them:
    // "bäckerei-5.ldr" becomes "BäCkerei-5.Ldr". Likewise "s\3001s01.dat" becomes "S\3001S01.Dat".
    initial = !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
  }
  return written;
}

// A library part's name as models write it: mostly a number, some patterned
// or sub-parts, some primitives in a sub-folder.
std::string Library_Part_Name(Random& random) {
  static const char* const fractions[] = {"1-4", "1-8", "2-4", "3-4", "4-4", "3-16", "7-16"};
  static const char* const primitives[] = {"cyli", "disc", "edge", "ndis", "ring", "con", "chrd"};
  // From 2000 to 99999, which stays below the 100000 where Make_Library starts its filler numbers.
  const std::string number = std::to_string(2000 + random.Below(98000));
  switch (random.Below(20)) {
    case 0:
      return "s\\" + number + "s0" + std::to_string(1 + random.Below(9)) + ".dat";
    case 1:
      return std::string("48\\") + fractions[random.Below(7)] + primitives[random.Below(7)] +
             std::to_string(random.Below(100)) + ".dat";
    case 2:
    case 3:
      return number + "p" + std::to_string(10 + random.Below(90)) + ".dat";
    default:
      return number + ".dat";
  }
}

const char* const Town_Words[] = {"house", "shop",   "station", "tree",     "car",   "lamp",
                                  "bench", "roof",   "wall",    "window",   "door",  "fence",
                                  "tram",  "bakery", "café",    "bäckerei", "kiosk", "crossing"};
const char* const Small_Words[] = {"sticker", "decal", "custom", "sign", "torso", "poster"};

// Make_Town passes the file's index as the number, so names stay distinct however often a word is
// drawn. The hyphen is also where it cuts off the word for a small part's header.
std::string Town_Word(const char* const* words, std::size_t count, Random& random,
                      std::uint64_t number, const char* extension) {
  std::string name = words[random.Below(count)];
  name += '-';
  name += std::to_string(number);
  return name + extension;
}

// Count picks of [0, Range), every one at least once, shuffled; then three
// times in ten a pick repeats the one before it, so long as the pick it
// replaces still occurs elsewhere.
std::vector<std::uint64_t> Library_Sequence(std::uint64_t count, std::uint64_t range,
                                            Random& random) {
  std::vector<std::uint64_t> picks(count);
  std::vector<std::uint64_t> uses(range, 0);
  for (std::uint64_t k = 0; k < count; ++k) {
    if (k < range) {
      picks[k] = k;
    } else {
      // u cubed over [0, 1): a few parts are used far more than the rest.
      const std::uint64_t u = random.Below(1 << 20);
      // Fixed point with 20 fraction bits. For u = 2^19, one half, and a range of 1700: u * u >>
      // 20 is 2^18, times u is 2^37, and times 1700, shifted by 40, gives 212, an eighth of the
      // range. The result stays below the range, and the product fits 64 bits for ranges up to
      // 2^24.
      picks[k] = (((u * u) >> 20) * u * range) >> 40;
    }
    ++uses[picks[k]];
  }
  // A Fisher-Yates shuffle from the end, written out because the order std::shuffle gives may
  // differ between libraries.
  for (std::uint64_t k = count; k > 1; --k) std::swap(picks[k - 1], picks[random.Below(k)]);
  for (std::uint64_t k = 1; k < count; ++k) {
    // With picks 4 9 9, the first 9 may become a 4, but the second may not, being the last 9 left.
    // Runs can grow longer than two, since the pick before may itself have been replaced.
    if (random.Below(10) < 3 && picks[k] != picks[k - 1] && uses[picks[k]] > 1) {
      --uses[picks[k]];
      picks[k] = picks[k - 1];
      ++uses[picks[k]];
    }
  }
  return picks;
}

void Put_Header(std::string& text, const std::string& description, const std::string& name,
                bool crlf) {
  text += "0 " + description;
  End_Line(text, crlf);
  text += "0 Name: " + name;
  End_Line(text, crlf);
}

}  // namespace

std::string Make_Big(const std::string& dir, std::uint64_t files, std::uint64_t bytes,
                     Random& random) {
  Listing listing(dir);
  for (std::uint64_t f = 0; f < files; ++f) {
    const std::string name = f == 0 ? "big.dat" : Numbered("big", f, 2);
    listing.Add(name);
    Writer out(dir + "/" + name);
    // Even files get CR LF and odd ones LF, so with two or more files both line ends occur.
    const bool crlf = f % 2 == 0;
    if (f == 0) {
      for (std::uint64_t g = 1; g < files; ++g) {
        Put_Reference(out.Text(), random, Numbered("big", g, 2));
        End_Line(out.Text(), crlf);
      }
    }
    // Written includes the references already in big.dat, so that file stops at the same size
    // unless they alone exceed it. The last line is not cut, so filling overshoots by less than
    // one line.
    while (out.Written() < bytes) {
      Put_Typical_Line(out.Text(), random, 400);
      End_Line(out.Text(), crlf);
      out.Spill();
    }
    out.Close();
  }
  listing.Close();
  return "big";
}

std::string Make_Wide(const std::string& dir, std::uint64_t count, Random& random) {
  Listing listing(dir);
  listing.Add("wide.dat");
  // Stays open while the parts are written between its lines, so the model and the parts take
  // turns drawing from Random.
  Writer model(dir + "/wide.dat");
  Put_Comment(model.Text(), random);
  End_Line(model.Text(), true);
  for (std::uint64_t i = 1; i <= count; ++i) {
    const std::string name = Numbered("w", i, 6);
    Put_Reference(model.Text(), random, name);
    End_Line(model.Text(), true);
    model.Spill();
    listing.Add(name);
    Writer part(dir + "/" + name);
    Put_Small_Part(part, random, 20, 200);
    part.Close();
  }
  model.Close();
  listing.Close();
  return "wide";
}

std::string Make_Deep(const std::string& dir, std::uint64_t count, Random& random) {
  Listing listing(dir);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::string name = i == 0 ? "deep.dat" : Numbered("d", i, 6);
    listing.Add(name);
    Writer part(dir + "/" + name);
    Put_Small_Part(part, random, 10, 50);
    // The last file gets no reference, since the name it would give has no file. With a count of 1
    // only deep.dat is made.
    if (i + 1 < count) {
      Put_Reference(part.Text(), random, Numbered("d", i + 1, 6));
      End_Line(part.Text(), true);
    }
    part.Close();
  }
  listing.Close();
  return "deep";
}

std::string Make_Dup(const std::string& dir, std::uint64_t lines, std::uint64_t existing,
                     std::uint64_t missing, Random& random) {
  Listing listing(dir);
  listing.Add("dup.dat");
  std::vector<std::string> names;
  for (std::uint64_t i = 1; i <= existing; ++i) {
    names.push_back(Numbered("e", i, 5));
    listing.Add(names.back());
    Writer part(dir + "/" + names.back());
    Put_Small_Part(part, random, 20, 200);
    part.Close();
  }
  // These names take part in the draw below but get neither a file nor a place in the listing.
  // Their first letter keeps them apart from the existing ones.
  for (std::uint64_t i = 1; i <= missing; ++i) names.push_back(Numbered("m", i, 5));
  Writer model(dir + "/dup.dat");
  for (std::uint64_t i = 0; i < lines; ++i) {
    Put_Reference(model.Text(), random, names[random.Below(names.size())]);
    End_Line(model.Text(), true);
    model.Spill();
  }
  model.Close();
  listing.Close();
  return "dup";
}

// One reference line of Bytes: a long run of numeric fields, then the name.
std::string Make_Long_Line(const std::string& dir, std::uint64_t bytes, Random& random) {
  Listing listing(dir);
  listing.Add("long.dat");
  Writer out(dir + "/long.dat");
  out.Text() += "1 16";
  const std::string name = " 3001.dat";
  // A coordinate with its space takes at most 9 characters, as in " -200.999", so the margin of 16
  // keeps this loop from overshooting. It leaves at least 8 bytes to the exact filling that
  // follows.
  while (out.Written() + 16 < bytes - name.size()) {
    out.Text() += ' ';
    Put_Coordinate(out.Text(), random);
    out.Spill();
  }
  while (out.Written() < bytes - name.size()) out.Text() += " 0";
  // The last " 0" may end one byte too far, and that byte is cut here. It is still in the buffer
  // even if Spill has just drained it, because the filling came afterwards.
  out.Text().resize(out.Text().size() - (out.Written() - (bytes - name.size())));
  // After such a cut the text ends in a space, which would double the one that starts the name. A
  // '0' in its place lengthens the previous field and keeps the byte count.
  if (out.Text().back() == ' ') out.Text().back() = '0';
  out.Text() += name;
  End_Line(out.Text(), true);
  out.Close();
  listing.Close();
  return "long";
}

std::string Make_Town(const std::string& dir, const Town_Shape& shape, Random& random,
                      std::vector<std::string>* library_parts) {
  if (shape.Files < 8) throw std::runtime_error("a town needs at least 8 files");
  // The main model is submodel 0; a quarter of the files are submodels.
  const std::uint64_t submodels = shape.Files / 4;
  // Indices below submodels are submodels and those from there on are small parts; the default
  // 1400 files give 350 and 1050.
  const std::uint64_t smalls = shape.Files - submodels;
  std::vector<std::string> disk(shape.Files);
  // Runs parallel to disk: disk serves for paths and files.list, written for references and for
  // the file's own Name line.
  std::vector<std::string> written(shape.Files);
  disk[0] = "town.dat";
  written[0] = disk[0];
  for (std::uint64_t i = 1; i < shape.Files; ++i) {
    disk[i] = i < submodels ? Town_Word(Town_Words, std::size(Town_Words), random, i, ".ldr")
                            : Town_Word(Small_Words, std::size(Small_Words), random, i, ".dat");
    written[i] = Written_Form(disk[i], random, shape.Capitals_Percent);
  }
  std::vector<std::string> missing;
  std::unordered_set<std::string> taken;
  while (missing.size() < shape.Missing) {
    std::string name = Library_Part_Name(random);
    // The lower-case name decides whether a draw is new, so two missing names cannot differ in
    // capitals alone. The written form is drawn once per name, so its references share one
    // spelling.
    if (taken.insert(name).second) {
      missing.push_back(Written_Form(name, random, shape.Capitals_Percent));
      if (library_parts != nullptr) library_parts->push_back(name);
    }
  }

  // Who refers to whom: each submodel from an earlier one (a random tree),
  // each small part from one to three submodels; a submodel is often placed
  // a few times in a row.
  struct Use {
    std::uint64_t File;
    std::uint64_t Times;
  };
  std::vector<std::vector<Use>> uses(submodels);
  std::uint64_t fixed_references = 0;
  // Counts lines, not groups, in fixed_references. A quarter of the groups draw a length of 1 to
  // 4, the others are a single line.
  const auto use = [&](std::uint64_t user, std::uint64_t file) {
    const std::uint64_t times = random.Below(4) == 0 ? 1 + random.Below(4) : 1;
    uses[user].push_back({file, times});
    fixed_references += times;
  };
  // The user has a lower index than the file it places, so submodels form no cycle and each can be
  // reached from the main model.
  for (std::uint64_t i = 1; i < submodels; ++i) use(random.Below(i), i);
  for (std::uint64_t t = submodels; t < shape.Files; ++t) {
    for (std::uint64_t n = 1 + random.Below(3); n > 0; --n) use(random.Below(submodels), t);
  }
  std::vector<std::uint64_t> small_parts(smalls);
  std::uint64_t small_references = 0;
  for (std::uint64_t& count : small_parts) {
    count = random.Below(4) == 0 ? 2 : 1;
    small_references += count;
  }
  // Keeps the subtraction below from wrapping, and leaves the sequence long enough to hold every
  // missing name at least once.
  if (shape.References < fixed_references + small_references + shape.Missing)
    throw std::runtime_error("too few references for the files and missing parts of the town");

  // The library references left, shared by the submodels by weights that
  // span a factor of a hundred.
  const std::uint64_t library = shape.References - fixed_references - small_references;
  std::vector<std::uint64_t> weights(submodels);
  std::uint64_t total_weight = 0;
  for (std::uint64_t& weight : weights) {
    // From 16 up to 31 << 6, which is 1984.
    weight = (16 + random.Below(16)) << random.Below(7);
    total_weight += weight;
  }
  std::vector<std::uint64_t> share(submodels);
  std::uint64_t shared = 0;
  for (std::uint64_t i = 0; i < submodels; ++i) {
    // Division rounds down, so the shares may fall short of library by fewer than one per
    // submodel. The loop after this hands out the rest one by one: 10 over three equal weights
    // gives 3, 3, 3 and then 4, 3, 3.
    share[i] = library * weights[i] / total_weight;
    shared += share[i];
  }
  for (std::uint64_t i = 0; shared < library; i = (i + 1) % submodels, ++shared) ++share[i];
  const std::vector<std::uint64_t> sequence =
      Library_Sequence(library + small_references, shape.Missing, random);
  // One position for the entire sequence: the submodels use up library entries, then the small
  // parts use small_references, which is exactly its length. Reading in order is what puts
  // repeated picks on neighbouring lines.
  std::uint64_t next = 0;

  Listing listing(dir);
  for (std::uint64_t i = 0; i < submodels; ++i) {
    listing.Add(disk[i]);
    Writer out(dir + "/" + disk[i]);
    std::string& text = out.Text();
    const bool crlf = i % 5 != 0;
    Put_Header(text, i == 0 ? "Town centre" : "Submodel " + disk[i], written[i], crlf);
    text += "0 Author: Town Builder";
    End_Line(text, crlf);
    std::uint64_t groups = uses[i].size();
    std::uint64_t parts = share[i];
    std::uint64_t step = random.Between(8, 25);
    while (groups + parts > 0) {
      // Merges groups and library parts at random, in proportion to what is left of each. When one
      // kind runs out, the test can only choose the other.
      if (random.Below(groups + parts) < groups) {
        // Takes the groups in their stored order: of three, groups is 3, 2, 1 and the index 0, 1,
        // 2.
        const Use& group = uses[i][uses[i].size() - groups--];
        for (std::uint64_t n = 0; n < group.Times; ++n) {
          Put_Reference(text, random, written[group.File]);
          End_Line(text, crlf);
        }
      } else {
        --parts;
        Put_Reference(text, random, missing[sequence[next++]]);
        End_Line(text, crlf);
      }
      // Counts placements, not lines: a group of four identical references is one, so a step does
      // not split it.
      if (--step == 0) {
        text += "0 STEP";
        End_Line(text, crlf);
        if (random.Below(2) == 0) {
          Put_Comment(text, random);
          End_Line(text, crlf);
        }
        step = random.Between(8, 25);
      }
      out.Spill();
    }
    out.Close();
  }
  for (std::uint64_t t = submodels; t < shape.Files; ++t) {
    listing.Add(disk[t]);
    Writer out(dir + "/" + disk[t]);
    std::string& text = out.Text();
    // The word before the hyphen in capitals, then the index: "sticker-400.dat" gives "STICKER
    // 400".
    Put_Header(text, Upper_Case(disk[t].substr(0, disk[t].find('-'))) + " " + std::to_string(t),
               written[t], true);
    if (random.Below(2) == 0) text += "0 Author: Town Builder\r\n";
    if (random.Below(3) == 0) text += "0 !LDRAW_ORG Unofficial_Part\r\n";
    for (std::uint64_t n = 0; n < small_parts[t - submodels]; ++n) {
      Put_Reference(text, random, missing[sequence[next++]]);
      End_Line(text, true);
    }
    out.Close();
  }
  listing.Close();
  return "town";
}

void Make_Library(const std::string& dir, const std::vector<std::string>& parts,
                  const Library_Shape& shape) {
  struct Folder {
    const char* Path;
    const char* Prefix;  // of the names a reference gives its files
    std::uint64_t Count;
    std::vector<std::string> Names;
  };
  Folder folders[] = {{"parts", "", shape.Parts, {}},
                      {"parts/s", "s\\", shape.Subparts, {}},
                      {"p", "", shape.Primitives, {}},
                      {"p/48", "48\\", shape.Primitives_48, {}},
                      {"p/8", "8\\", shape.Primitives_8, {}}};
  // A name goes to the folder of its prefix; the town names no top-level
  // primitive, so a name without one is a part.
  for (const std::string& name : parts) {
    Folder* home = &folders[0];
    for (Folder& folder : folders) {
      const std::string prefix = folder.Prefix;
      // Every name starts with an empty prefix, so without the first test the later "p" entry
      // would take over plain parts and sub-parts. The prefix is then cut off: "s\3001s01.dat" is
      // stored as 3001s01.dat in parts/s.
      if (!prefix.empty() && name.starts_with(prefix)) home = &folder;
    }
    home->Names.push_back(name.substr(std::string(home->Prefix).size()));
  }
  std::filesystem::create_directories(dir);
  // Runs on across the folders, so no number is used for two fillers.
  std::uint64_t filler = 0;
  for (Folder& folder : folders) {
    const std::string path = dir + "/" + folder.Path;
    std::filesystem::create_directories(path);
    // A name given twice counts once. A folder that already has Count names or more keeps them all
    // and gets no filler.
    std::unordered_set<std::string> names(folder.Names.begin(), folder.Names.end());
    // Numbers above those that the town names, so that no filler is one.
    while (names.size() < folder.Count) {
      std::string name = std::to_string(100000 + filler++);
      if (folder.Prefix[0] == 's') name += "s01";
      if (folder.Path[0] == 'p') name.insert(0, "prim");
      name += ".dat";
      names.insert(std::move(name));
    }
    for (const std::string& name : names) {
      std::string file = path;
      file += '/';
      file += name;
      Writer out(file);
      std::string& text = out.Text();
      text += "0 Library part\r\n0 Name: ";
      // The Name line carries the prefix, as a reference would, while the path on disk has the
      // folder instead.
      text += folder.Prefix;
      text += name;
      text += "\r\n";
      out.Close();
    }
  }
}

}  // namespace Tessaro::Bench
