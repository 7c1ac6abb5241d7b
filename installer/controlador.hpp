#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "firebird/servicios.hpp"
#include "installer/aplicativos.hpp"
#include "installer/codigo_salida.hpp"
#include "installer/linea_comandos.hpp"
#include "installer/verificacion.hpp"
#include "platform/bitacora.hpp"
#include "platform/cifrado.hpp"
#include "platform/entorno.hpp"
#include "platform/producto.hpp"
#include "platform/red.hpp"
#include "platform/registro.hpp"

namespace vqx {

inline constexpr unsigned kTeclaEscape = 27;

inline constexpr char kInstalacionExitosa[] = "Instalación realizada exitosamente.";
inline constexpr char kInstalacionConProblemas[] = "La instalación terminó con problemas:";
inline constexpr char kSinAplicativos[] =
    "No se encontró ningún aplicativo compatible instalado (VANTRA Cobalto o VANTRA QX, "
    "Capulin/Aulas). Instale uno de ellos y ejecute nuevamente la instalación de Tributa 2023.";
inline constexpr char kDeteccionFallida[] =
    "La instalación no puede continuar porque falló la detección de los aplicativos "
    "instalados: ";
inline constexpr char kElijaAplicativo[] =
    "Seleccione el aplicativo con el que trabajará Tributa 2023 y presione Continuar.";
inline constexpr char kProgresoPuerta[] =
    "Comprobando la versión del servidor Firebird local, por favor espere...";
inline constexpr char kAplicativoPedidoAusente[] =
    "El aplicativo indicado en la línea de comandos no está instalado: ";

// The part of `ruta` before its last backslash; empty when there is none.
std::string RutaPadre(std::string_view ruta);

// The installer controller: owns all state of a run and holds the logic of the window's
// handlers. The Win32 window forwards its events here.
class TFrmInstalacion {
 public:
  TFrmInstalacion(Ventana& ventana, GrupoOpciones& cxRdnVersion, AccesoRegistro& registro,
                  Cifrado& cifrado, Sistema& sistema, ServiciosFirebird& servicios, Red& red);
  // The password in the clear does not outlive the controller.
  ~TFrmInstalacion();
  TFrmInstalacion(const TFrmInstalacion&) = delete;
  TFrmInstalacion& operator=(const TFrmInstalacion&) = delete;

  // Event handlers. FormCreate fills the window before it first shows: caption, settings,
  // hosts. FormShow runs once it is painted: the server version gate, which may wait on a
  // server, and what the command line asked for.
  void FormCreate();
  void FormShow();
  void FormKeyDown(unsigned tecla);
  void BtnCerrarClick();
  void BtnContinuarClick();
  bool FormCloseQuery() const { return true; }

  // The run without a window (/S): the start-up sequence, then the run on the default or the
  // asked-for host, as if "Continuar" had been pressed. The window given to the controller
  // shows nothing.
  CodigoSalida EjecutarSilencioso();

  // What the run notes (nothing unless given) and the host the command line asks for.
  void FijarBitacora(Bitacora& bitacora) { bitacora_ = &bitacora; }
  void FijarAplicativoPedido(std::optional<AplicativoPedido> a) { aplicativoPedido_ = a; }
  // The exit code the run has earned so far.
  CodigoSalida FCodigoSalida = CodigoSalida::CerradoPorUsuario;

  // Module settings.
  bool LeerConfiguracion();
  void GuardarConfiguracion();

  // Host detection.
  void DetectarAplicativos();

  // The installation run.
  void EjecutarInstalacion();

  // Module settings.
  std::string FArchivos;
  std::string FBaseDatos;
  std::string FPrograma;
  std::string FTipo;
  std::string FServidor;
  std::string FClaveSysDba;
  std::uint16_t FVersion = 0;
  // Firebird root folder, at most 255 characters.
  std::string FRutaFirebird;
  // Host entries.
  TAplicativoHost FContable;
  TAplicativoHost FInmobiliario;

 private:
  Ventana& ventana_;
  GrupoOpciones& cxRdnVersion_;
  AccesoRegistro& registro_;
  Cifrado& cifrado_;
  Sistema& sistema_;
  ServiciosFirebird& servicios_;
  Red& red_;
  BitacoraNula sinBitacora_;
  Bitacora* bitacora_ = &sinBitacora_;
  std::optional<AplicativoPedido> aplicativoPedido_;
  // Why the start-up failed (already shown); "Continuar" then tells it again.
  std::optional<std::string> arranqueFallido_;
  bool pedidoPresente_ = false;

  // The tag of the host the command line asks for.
  int EtiquetaPedida() const;
  // Selects the host the command line asks for; false, with the selection as it was, when it
  // is not installed.
  bool SeleccionarAplicativoPedido();
};

}  // namespace vqx
