// What ends the process when an exception reaches no handler at all. The C++ runtime's default
// prints the exception's type, demangled, on the standard error, which a window program does
// not have; with it comes the demangler and the C library's formatter, about 60 KiB of the exe.
// Every window procedure and the program entry catch what they can show, so this is only the
// last stop: the reason goes to the log and the process ends at once with the code of a run not
// completed (the C library's abort would end it with 3, which means "version refused").
#include "entrada/textos.hpp"
#include "platform/proceso_win32.hpp"

namespace __gnu_cxx {
void __verbose_terminate_handler() {
  vqx::TerminarAnormal(vqx::kExcepcionNoAtendida);
}
}  // namespace __gnu_cxx
