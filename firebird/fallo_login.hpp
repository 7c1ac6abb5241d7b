#pragma once
// The two rules that tell a refused login, side by side. They differ on purpose.
#include <string>

#include "firebird/api_cliente.hpp"
#include "firebird/servicios.hpp"
#include "platform/texto.hpp"

namespace vqx {

// What the server's login refusal says, in lower case.
inline constexpr char kMarcaFalloLogin[] = "your user name and password are not defined";

// The start-up gate's rule, by the text only: a second password is sent to a server only on the
// refusal it was made for. A refusal with the same code and another text (a client in another
// language, a locked account) gets no second password.
inline bool EsFalloLoginPorTexto(const ErrorFirebird& e) {
  return AMinusculas(e.Mensaje()).find(kMarcaFalloLogin) != std::string::npos;
}

// The check's rule, by the code or the text: after a run any refusal of the module's password
// means the module cannot log in, whichever words the client used to say it. It decides what
// is listed as a problem, not where a password is sent.
inline bool EsFalloLogin(const ErrorFirebird& e) {
  return e.Codigo() == fb::isc_login || EsFalloLoginPorTexto(e);
}

}  // namespace vqx
