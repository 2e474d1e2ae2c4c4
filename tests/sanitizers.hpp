#pragma once

namespace Tessaro::Testing {

// True when the tests are built with AddressSanitizer or ThreadSanitizer,
// whose own reservations of memory and descriptors no limit that a test
// sets can allow for.
inline bool Is_Sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace Tessaro::Testing
