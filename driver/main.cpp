#include "driver/tessaro.hpp"

int main(int argc, char** argv) { return Tessaro::Run_Main(argc, argv); }
