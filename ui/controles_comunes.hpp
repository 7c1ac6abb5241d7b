#pragma once
// The system's Common Controls 6 (themed buttons), for the message boxes and the message dialog
// only: an activation context made from the manifest resource kManifiestoControlesComunes,
// active while one of them is created. The installer window draws its own controls; without
// the common controls it paints sooner.
#include <windows.h>

namespace vqx {

// RT_MANIFEST resource of the installer and of the Windows test program (resources/*.rc).
inline constexpr int kManifiestoControlesComunes = 101;

// Common Controls 6 active on this thread for as long as this lives. Never throws: where the
// context cannot be made or activated, the controls created meanwhile are the classic ones.
class ConControlesComunes {
 public:
  ConControlesComunes();
  ~ConControlesComunes();
  ConControlesComunes(const ConControlesComunes&) = delete;
  ConControlesComunes& operator=(const ConControlesComunes&) = delete;
  bool Activo() const { return activo_; }

 private:
  ULONG_PTR cookie_ = 0;
  bool activo_ = false;
};

}  // namespace vqx
