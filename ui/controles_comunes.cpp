#include "ui/controles_comunes.hpp"

namespace vqx {
namespace {

// Made once, from this program's own resource, and kept for the life of the process.
HANDLE Contexto() {
  static const HANDLE contexto = [] {
    wchar_t ruta[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, ruta, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return INVALID_HANDLE_VALUE;
    ACTCTXW a{};
    a.cbSize = sizeof(a);
    a.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
    a.lpSource = ruta;
    a.hModule = GetModuleHandleW(nullptr);
    a.lpResourceName = MAKEINTRESOURCEW(kManifiestoControlesComunes);
    return CreateActCtxW(&a);
  }();
  return contexto;
}

}  // namespace

ConControlesComunes::ConControlesComunes() {
  const HANDLE contexto = Contexto();
  activo_ = contexto != INVALID_HANDLE_VALUE && ActivateActCtx(contexto, &cookie_);
}

ConControlesComunes::~ConControlesComunes() {
  if (activo_) DeactivateActCtx(0, cookie_);
}

}  // namespace vqx
