#pragma once
// The colours of everything the window draws itself: the design's, or, while the user has high
// contrast on, the system's, so that the window reads in the scheme the user chose.
#include <windows.h>

namespace vqx {

struct Paleta {
  bool altoContraste = false;
  COLORREF fondo = 0;          // the window, its panels, the picture's view, the group's inside
  COLORREF etiqueta = 0;       // "Seleccione el Aplicativo Contable"
  COLORREF texto = 0;          // the progress line
  COLORREF marcoGrupo = 0;     // the group's frame
  COLORREF textoOpcion = 0;    // a choice's caption
  COLORREF anilloOpcion = 0;   // a choice's ring
  COLORREF marcaOpcion = 0;    // the dot of the selected choice
  COLORREF deshabilitado = 0;  // the text of a disabled control
  COLORREF enlace = 0;         // "Continuar"
  COLORREF fondoBoton = 0;     // behind a button
  COLORREF fondoEncima = 0;    // behind a button under the pointer
  // The close button's cross. In the design it keeps its own pictures' colours; in high
  // contrast it is drawn in these.
  COLORREF glifo = 0;
  COLORREF glifoEncima = 0;
  COLORREF foco = 0;           // the focus rectangle
};

// The system's colour of an element (COLOR_WINDOW...): GetSysColor, or a test's.
using ColorDelSistema = COLORREF (*)(int elemento);

// The design's colours, or with `altoContraste` the system's.
Paleta ElegirPaleta(bool altoContraste, ColorDelSistema color = nullptr);

// Whether the user has high contrast on.
bool AltoContrasteActivo();

}  // namespace vqx
