// What ends the process when an exception reaches no handler at all. The C++ runtime's default
// prints the exception's type, demangled, on the standard error, which a window program does
// not have; with it comes the demangler and the C library's formatter, about 60 KiB of the exe.
// Every window procedure and the program entry catch what they can show, so this is only the
// last stop: the process ends at once, as the default does after its printing.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
