// Writes one benchmark corpus of LDraw files into a directory, the same bytes
// for the same arguments on every machine (its own random generator: the
// standard distributions differ between libraries).
//
//   tessaro_corpus big      <dir> <files> <bytes per file>
//   tessaro_corpus wide     <dir> <sub-files>
//   tessaro_corpus deep     <dir> <files>
//   tessaro_corpus dup      <dir> <reference lines> <existing> <missing>
//   tessaro_corpus longline <dir> <bytes>
//
// It prints the model's name (for -model) and writes files.list beside the
// corpus: every file the model reaches, one name a line, for the I/O floor.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// splitmix64: small, fast and the same everywhere.
class Random {
public:
  explicit Random(std::uint64_t seed) : State_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (State_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // In [0, bound).
  std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }
  std::int64_t Between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(high - low + 1)));
  }

private:
  std::uint64_t State_;
};

// A file written in large blocks.
class Writer {
public:
  explicit Writer(const std::string& path) : Path_(path), File_(std::fopen(path.c_str(), "wb")) {
    if (File_ == nullptr) throw std::runtime_error("cannot create " + path);
    Buffer_.reserve(Block);
  }
  ~Writer() {
    if (File_ != nullptr) std::fclose(File_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  std::string& Text() { return Buffer_; }
  std::uint64_t Written() const { return Written_ + Buffer_.size(); }
  void Spill() {
    if (Buffer_.size() >= Block) Drain();
  }
  void Close() {
    Drain();
    if (std::fclose(File_) != 0) throw std::runtime_error("cannot close " + Path_);
    File_ = nullptr;
  }

private:
  static constexpr std::size_t Block = 1 << 20;
  void Drain() {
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
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, result.ptr);
}

// A coordinate as LDraw files write them: an integer or a short decimal.
void Put_Coordinate(std::string& text, Random& random) {
  const std::int64_t whole = random.Between(-200, 200);
  if (random.Below(3) == 0) {
    if (whole == 0 && random.Below(2) == 0) text += '-';
    Put_Number(text, whole);
    text += '.';
    Put_Number(text, random.Between(1, 999));
  } else {
    Put_Number(text, whole);
  }
}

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
  text.resize(start + length);
  while (text.back() == ' ') text.back() = 'x';
}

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
  const std::uint64_t kind = random.Below(100);
  const std::size_t start = text.size();
  for (;;) {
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

std::string Numbered(const char* prefix, std::uint64_t number, int width) {
  std::string digits = std::to_string(number);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return prefix + digits + ".dat";
}

// About Files files of Bytes each; the model refers to all the others.
std::string Make_Big(const std::string& dir, std::uint64_t files, std::uint64_t bytes,
                     Random& random) {
  Listing listing(dir);
  for (std::uint64_t f = 0; f < files; ++f) {
    const std::string name = f == 0 ? "big.dat" : Numbered("big", f, 2);
    listing.Add(name);
    Writer out(dir + "/" + name);
    const bool crlf = f % 2 == 0;
    if (f == 0) {
      for (std::uint64_t g = 1; g < files; ++g) {
        Put_Reference(out.Text(), random, Numbered("big", g, 2));
        End_Line(out.Text(), crlf);
      }
    }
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

void Put_Small_Part(Writer& out, Random& random, int lines, std::uint64_t part_pool) {
  for (int i = 0; i < lines; ++i) {
    Put_Typical_Line(out.Text(), random, part_pool);
    End_Line(out.Text(), true);
  }
}

std::string Make_Wide(const std::string& dir, std::uint64_t count, Random& random) {
  Listing listing(dir);
  listing.Add("wide.dat");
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
  while (out.Written() + 16 < bytes - name.size()) {
    out.Text() += ' ';
    Put_Coordinate(out.Text(), random);
    out.Spill();
  }
  while (out.Written() < bytes - name.size()) out.Text() += " 0";
  out.Text().resize(out.Text().size() - (out.Written() - (bytes - name.size())));
  if (out.Text().back() == ' ') out.Text().back() = '0';
  out.Text() += name;
  End_Line(out.Text(), true);
  out.Close();
  listing.Close();
  return "long";
}

std::uint64_t Count(const char* text) {
  std::uint64_t value = 0;
  const char* end = text + std::char_traits<char>::length(text);
  const auto result = std::from_chars(text, end, value);
  if (result.ec != std::errc() || result.ptr != end)
    throw std::runtime_error(std::string("not a count: ") + text);
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) throw std::runtime_error("usage: tessaro_corpus <kind> <dir> <counts...>");
    const std::string& kind = args[0];
    const std::string& dir = args[1];
    const auto need = [&](std::size_t counts) {
      if (args.size() != counts + 2) throw std::runtime_error("wrong number of counts for " + kind);
    };
    Random random(20240607);
    std::string model;
    if (kind == "big") {
      need(2);
      model = Make_Big(dir, Count(argv[3]), Count(argv[4]), random);
    } else if (kind == "wide") {
      need(1);
      model = Make_Wide(dir, Count(argv[3]), random);
    } else if (kind == "deep") {
      need(1);
      model = Make_Deep(dir, Count(argv[3]), random);
    } else if (kind == "dup") {
      need(3);
      model = Make_Dup(dir, Count(argv[3]), Count(argv[4]), Count(argv[5]), random);
    } else if (kind == "longline") {
      need(1);
      model = Make_Long_Line(dir, Count(argv[3]), random);
    } else {
      throw std::runtime_error("unknown corpus kind " + kind);
    }
    std::printf("%s\n", model.c_str());
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "tessaro_corpus: %s\n", failure.what());
    return 1;
  }
}
