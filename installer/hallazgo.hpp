#pragma once
// What a check finds: typed, so that a step's own report and the check's never list one thing
// twice.
#include <string>
#include <vector>

#include "platform/bitacora.hpp"

namespace vqx {

// What a finding is about. With `cual` (a value's name, a path) it names one thing; an empty
// `cual` stands for every thing of that kind.
enum class Sujeto {
  Registro,         // the module's key as a whole
  Valor,            // one value of the module's record
  Aplicativo,       // the chosen host
  CarpetaDatos,
  ArchivoDatos,
  ArchivoServidor,  // one server file; empty `cual`: all of them
  ClaveServidor,    // the local server: that it listens, and takes the module's password
  Firebird,         // the setup program and the registration
};

struct Hallazgo {
  Sujeto sujeto;
  std::string cual;
  std::string texto;  // the problem, as the user reads it
};

// Collects the problems of a check, each thing once: a thing that a step of the run already
// listed, or that this check already found, is noted in the log and not listed again. Each
// check that passed is noted too.
class Juicio {
 public:
  Juicio(Bitacora& bitacora, std::vector<Hallazgo> yaInformados)
      : bitacora_(bitacora), yaInformados_(std::move(yaInformados)) {}

  void Problema(Sujeto sujeto, const std::string& cual, std::string texto);
  void Bien(const std::string& texto) { bitacora_.Anotar("Comprobado: " + texto); }
  bool Informado(Sujeto sujeto, const std::string& cual) const;
  std::vector<Hallazgo> Hallazgos() && { return std::move(hallados_); }
  Bitacora& Log() { return bitacora_; }

 private:
  Bitacora& bitacora_;
  std::vector<Hallazgo> yaInformados_;
  std::vector<Hallazgo> hallados_;
};

}  // namespace vqx
