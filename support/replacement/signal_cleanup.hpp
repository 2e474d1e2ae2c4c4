#pragma once

namespace Tessaro::Signal_Cleanup {

// From now on an interrupt, a termination, a hang-up, a broken pipe or a
// quit (SIGQUIT, not on Windows) first removes the file registered below,
// then ends the process as the signal would have. A signal that was ignored when the process
// started stays ignored. Installing twice changes nothing.
void Install();

// The file to remove: Name in the directory open on Directory_Descriptor (a
// full name on Windows, where the descriptor is not used). The name is copied
// into storage of the unit's own, so nothing is allocated when a signal
// comes; a name that does not fit is not registered and Register answers
// false.
bool Register(int directory_descriptor, const char* name) noexcept;
// No file to remove any more.
void Unregister() noexcept;
// Removes the registered file now, for an end of the process that no
// destructor sees.
void Remove_Registered() noexcept;

// From now on a write beyond the limit on a file's size fails (EFBIG) as
// any failed write does, instead of ending the process before it can
// remove what it made. Where there is no such limit it does nothing.
void Ignore_File_Size_Limit() noexcept;

// Holds the signals back for its lifetime, so that a file can be created and
// registered as one step: a file registered before it is made might be
// someone else's, one made before it is registered might be left behind.
class Signals_Held {
public:
  Signals_Held() noexcept;
  ~Signals_Held();
  Signals_Held(const Signals_Held&) = delete;
  Signals_Held& operator=(const Signals_Held&) = delete;

private:
#if !defined(_WIN32)
  unsigned char Previous_[128];  // the blocked set before, as the system keeps it
#endif
};

}  // namespace Tessaro::Signal_Cleanup
