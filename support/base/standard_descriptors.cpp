#include "support/base/standard_descriptors.hpp"

#if defined(__unix__) || defined(__APPLE__)
#define TESSARO_POSIX_DESCRIPTORS 1
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace Tessaro::Standard_Descriptors {

namespace {

bool Closed[3] = {false, false, false};

}  // namespace

void Reserve() {
#if defined(TESSARO_POSIX_DESCRIPTORS)
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    Closed[descriptor] = true;
    // Open gives the lowest free number, which is this one: the lower ones
    // are open or were reserved in an earlier round.
    const int null_device = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    if (null_device == -1) continue;
    if (null_device != descriptor) {
      dup2(null_device, descriptor);
      close(null_device);
    }
  }
#endif
}

bool Was_Closed(int descriptor) noexcept {
  return descriptor >= 0 && descriptor <= 2 && Closed[descriptor];
}

}  // namespace Tessaro::Standard_Descriptors
