#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Benchmark corpora of LDraw files, the same bytes for the same arguments on
// every machine (their own random generator and integer arithmetic only: the
// standard distributions and the mathematical functions differ between
// libraries). Each writes its files into an existing directory, writes
// files.list beside them (every file the model reaches, one name a line, as
// it lies on disk) and returns the model's word for -model.
namespace Tessaro::Bench {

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

// Files of Bytes each; the model refers to all the others.
std::string Make_Big(const std::string& dir, std::uint64_t files, std::uint64_t bytes,
                     Random& random);
// A model naming Count small files.
std::string Make_Wide(const std::string& dir, std::uint64_t count, Random& random);
// A chain of Count files, each naming the next.
std::string Make_Deep(const std::string& dir, std::uint64_t count, Random& random);
// A model of Lines references to Existing files and Missing names.
std::string Make_Dup(const std::string& dir, std::uint64_t lines, std::uint64_t existing,
                     std::uint64_t missing, Random& random);
// One reference line of Bytes.
std::string Make_Long_Line(const std::string& dir, std::uint64_t bytes, Random& random);

// What a real town model looks like: a main model, a tree of submodels that
// hold nearly every reference, many tiny custom parts and stickers (a header
// and a reference or two), and references to library parts that are not in
// the folder, skewed towards a few common ones and often repeated line after
// line. A share of the names is written with capitals in the references while
// the files lie on disk in lower case; a few names hold accented letters.
struct Town_Shape {
  std::uint64_t Files = 1400;        // found: the main model, submodels, small parts
  std::uint64_t References = 70000;  // type 1 lines in all of them
  std::uint64_t Missing = 1700;      // distinct names without a file
  std::uint64_t Capitals_Percent = 20;
};
// Library_Parts, when given, receives the names of the library parts that
// the town names, in lower case as a library stores them.
std::string Make_Town(const std::string& dir, const Town_Shape& shape, Random& random,
                      std::vector<std::string>* library_parts = nullptr);

// An LDraw library of the real shape under Dir: parts/, parts/s/, p/,
// p/48/ and p/8/ of about the real counts, in lower case, every one of
// Parts (names as a reference gives them, "s\3001s01.dat") among them, and
// tiny files to fill the rest. Its files are not listed: no run reads them.
struct Library_Shape {
  std::uint64_t Parts = 18600;
  std::uint64_t Subparts = 6600;
  std::uint64_t Primitives = 1500;
  std::uint64_t Primitives_48 = 860;
  std::uint64_t Primitives_8 = 120;
};
void Make_Library(const std::string& dir, const std::vector<std::string>& parts,
                  const Library_Shape& shape);

}  // namespace Tessaro::Bench
