// Writes one benchmark corpus of LDraw files into a directory (see
// bench/corpus.hpp for their shapes):
//
//   tessaro_corpus big      <dir> <files> <bytes per file>
//   tessaro_corpus wide     <dir> <sub-files>
//   tessaro_corpus deep     <dir> <files>
//   tessaro_corpus dup      <dir> <reference lines> <existing> <missing>
//   tessaro_corpus longline <dir> <bytes>
//   tessaro_corpus town     <dir> <files> <references> <missing> [<capitals percent>]
//   tessaro_corpus town-library <dir> <files> <references> <missing> [<capitals percent>]
//
// A town-library corpus is the town with an LDraw library of the real shape
// in <dir>/ldraw that holds every library part the town names.
//
// It prints the model's name (for -model) and writes files.list beside the
// corpus: every file the model reaches, one name a line, for the I/O floor.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/corpus.hpp"

namespace {

std::uint64_t Count(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (result.ec != std::errc() || result.ptr != end)
    throw std::runtime_error("not a count: " + text);
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace Tessaro::Bench;
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) throw std::runtime_error("usage: tessaro_corpus <kind> <dir> <counts...>");
    const std::string& kind = args[0];
    const std::string& dir = args[1];
    const auto need = [&](std::size_t low, std::size_t high) {
      if (args.size() < low + 2 || args.size() > high + 2)
        throw std::runtime_error("wrong number of counts for " + kind);
    };
    const auto count = [&](std::size_t number) { return Count(args[number + 1]); };
    Random random(20240607);
    std::string model;
    if (kind == "big") {
      need(2, 2);
      model = Make_Big(dir, count(1), count(2), random);
    } else if (kind == "wide") {
      need(1, 1);
      model = Make_Wide(dir, count(1), random);
    } else if (kind == "deep") {
      need(1, 1);
      model = Make_Deep(dir, count(1), random);
    } else if (kind == "dup") {
      need(3, 3);
      model = Make_Dup(dir, count(1), count(2), count(3), random);
    } else if (kind == "longline") {
      need(1, 1);
      model = Make_Long_Line(dir, count(1), random);
    } else if (kind == "town" || kind == "town-library") {
      need(3, 4);
      Town_Shape shape;
      shape.Files = count(1);
      shape.References = count(2);
      shape.Missing = count(3);
      if (args.size() == 6) shape.Capitals_Percent = count(4);
      std::vector<std::string> parts;
      model = Make_Town(dir, shape, random, &parts);
      if (kind == "town-library") Make_Library(dir + "/ldraw", parts, Library_Shape());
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
