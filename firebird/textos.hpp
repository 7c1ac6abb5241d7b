#pragma once
// The Firebird layer's texts for the user, together so that they can be read and reviewed as
// one. The layer shows none of them: it reports them (progress) or returns them (problems), and
// a front end shows them. Texts built around a name, a path or a code stay where they are built.

namespace vqx {

// Progress, while a step waits.
inline constexpr char kProgresoFirebird[] = "Instalando Firebird, por favor espere...";
inline constexpr char kProgresoEsperaServidor[] =
    "Esperando que el servidor Firebird atienda, por favor espere...";

// Why the server files were not deployed.
inline constexpr char kSinArchivosServidor[] =
    "No se pudieron copiar los archivos del servidor Firebird: ";
inline constexpr char kSinInstanciaRegistrada[] =
    "No se copiaron los archivos del servidor Firebird: no hay ninguna instancia de Firebird "
    "registrada (valor \"DefaultInstance\" de HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird "
    "Project\\Firebird Server\\Instances).";

}  // namespace vqx
