#include "driver/tessaro.hpp"

#if defined(_WIN32)
// The narrow arguments of Windows come in the ANSI code page, which cannot
// hold every name; the wide ones hold them all.
int wmain(int argc, wchar_t** argv) { return Tessaro::Run_Main(argc, argv); }
#else
int main(int argc, char** argv) { return Tessaro::Run_Main(argc, argv); }
#endif
