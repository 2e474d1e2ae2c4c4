#include "driver/tessaro.hpp"
#include "support/program_arguments.hpp"

int main(int argc, char** argv) {
  return Tessaro::Run_Program(Tessaro::Program_Arguments::From_Main(argc, argv));
}
