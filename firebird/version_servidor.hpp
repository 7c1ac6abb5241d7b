#pragma once
#include <string>
#include <string_view>

#include "firebird/servicios.hpp"
#include "platform/cifrado.hpp"

namespace vqx {

inline constexpr char kServidorLocal[] = "LocalHost";
inline constexpr char kUsuarioSysDba[] = "SYSDBA";
// Releases the module does not work with, as characters 5 to 7 of the server's version text.
inline constexpr const char* kVersionesIncompatibles[] = {"6.0", "1.5", "2.0", "2.1"};

// The second SYSDBA password: the build's 8-character constant through the string cipher.
std::string ClaveAlterna(Cifrado& cifrado);

// Characters 5 to 7 (counting from 1) of a server version text such as
// "WI-V2.5.9.27139 Firebird 2.5"; fewer when the text is shorter.
std::string CorteVersion(std::string_view textoVersion);

// The server's version text as it reports it, e.g. "WI-V2.5.9.27139 Firebird 2.5". When the
// login fails with the login refusal, tries once more with ClaveAlterna(). Throws what the last
// attempt failed with.
std::string TextoVersionServidor(ServiciosFirebird& servicios, Cifrado& cifrado,
                                 const std::string& servidor,
                                 const std::string& usuario, const std::string& clave);

// Whether the version is exactly one of the unsupported releases.
bool VersionIncompatible(std::string_view version);

struct ResultadoPuerta {
  bool rechazada = false;  // the release is refused: the front end tells the user and ends
  std::string detalle;     // the server's version text, or why the gate skipped itself
};

// The start-up gate's verdict on the local server: refused when its release is one the module
// does not support. Never fails: whatever goes wrong inside is swallowed (and told in the
// result). Shows nothing.
ResultadoPuerta VerificarVersionServidor(ServiciosFirebird& servicios, Cifrado& cifrado);

}  // namespace vqx
