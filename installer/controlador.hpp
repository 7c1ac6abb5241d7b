#pragma once
// The installer window's adapter: TFrmInstalacion turns what the user does into requests for
// the engine (motor.hpp) and shows what the engine reports and answers. It decides nothing
// about the installation itself.
#include <optional>
#include <string>

#include "installer/codigo_salida.hpp"
#include "installer/informe.hpp"
#include "installer/linea_comandos.hpp"
#include "installer/motor.hpp"
#include "platform/bitacora.hpp"
#include "installer/ventana.hpp"

namespace vqx {

inline constexpr unsigned kTeclaEscape = 27;
// How long a passive run's outcome stays in the progress line before the window closes.
inline constexpr unsigned kPasivoFinal = 5000;

class TFrmInstalacion final : private InformeBitacora {
 public:
  TFrmInstalacion(Ventana& ventana, GrupoOpciones& cxRdnVersion, Entorno& entorno);
  // The password in the clear does not outlive the window.
  ~TFrmInstalacion() override;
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

  // What "Continuar" starts: the chosen host as a request to the engine, then its outcome
  // shown; the window closes at the end.
  void ContinuarInstalacion();

  // What the run notes (nothing unless given) and the host the command line asks for.
  void FijarBitacora(Bitacora& bitacora) { InformeBitacora::FijarBitacora(bitacora); }
  // The log file's full path, named by a message that reports problems or an error.
  void FijarRutaBitacora(std::string ruta) { rutaBitacora_ = std::move(ruta); }
  void FijarAplicativoPedido(std::optional<AplicativoPedido> a) { aplicativoPedido_ = a; }
  // /PASIVO: the host preselected, "Continuar" pressed by itself once the window shows, no
  // dialog at any point; each end is told in the progress line, which stays kPasivoFinal ms.
  void FijarPasivo(bool pasivo) { pasivo_ = pasivo; }
  // The exit code: of the outcome the engine gave, or closed by the user before any.
  CodigoSalida CodigoDeSalida() const;

  // What the start-up found, and the last run's outcome.
  const Arranque& Hechos() const { return arranque_; }
  const std::optional<Resultado>& UltimoResultado() const { return resultado_; }

 private:
  // The engine's reports are noted as in any run; these two are shown in the window too.
  void Progreso(const std::string& texto) override;
  void AvisarInstalacionFirebird(const std::string& aviso) override;
  // What the window shows, noted first.
  void Mostrar(const std::string& texto, TipoDialogo tipo);

  // Selects the choice with this tag, when there is one.
  void Seleccionar(int etiqueta);
  // How a run or the start-up ends: the engine's outcome kept, its message shown and the window
  // closed, or in a passive run the text in the progress line and the window closed a while
  // later.
  void Terminar(Resultado resultado);

  Ventana& ventana_;
  GrupoOpciones& cxRdnVersion_;
  Entorno& entorno_;
  std::string rutaBitacora_;
  std::optional<AplicativoPedido> aplicativoPedido_;
  Arranque arranque_;
  std::optional<Resultado> resultado_;
  bool pasivo_ = false;
  bool terminado_ = false;  // a passive run's end is showing: "Continuar" no longer runs
};

}  // namespace vqx
