#include "support/process/program_arguments.hpp"

#include <stdexcept>

#include "support/file_names/native_names.hpp"

namespace Tessaro {

Program_Arguments::Program_Arguments(std::string command_name, std::vector<std::string> arguments)
    : Command_Name_(std::move(command_name)), Arguments_(std::move(arguments)) {}

Program_Arguments Program_Arguments::From_Main(int argc, const char* const* argv) {
  std::string name = (argc > 0 && argv[0] != nullptr) ? argv[0] : "";
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return Program_Arguments(std::move(name), std::move(words));
}

#if defined(_WIN32)
Program_Arguments Program_Arguments::From_Main(int argc, const wchar_t* const* argv) {
  const auto word = [&](int i) {
    return argv[i] != nullptr ? Native_Names::Text_From_Wide(argv[i]) : std::string();
  };
  std::string name = argc > 0 ? word(0) : "";
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.push_back(word(i));
  return Program_Arguments(std::move(name), std::move(words));
}
#endif

const std::string& Program_Arguments::Argument(int number) const {
  if (number < 1 || number > Count()) throw std::out_of_range("argument number");
  return Arguments_[static_cast<std::size_t>(number - 1)];
}

}  // namespace Tessaro
