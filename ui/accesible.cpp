/*
 * Lets assistive programs read and press custom-drawn controls through Microsoft Active
 * Accessibility. ResponderObjetoAccesible takes the parameters of WM_GETOBJECT, loads the system
 * libraries on first use and wraps a new ObjetoAccesible in the result. That object answers name,
 * role, state and action itself and leaves position and navigation to the system's standard
 * object. Its lifetime is governed by COM reference counts, so it can outlive the control, and its
 * answers about the control depend on the window still existing. AvisarCambio is the other
 * direction: it announces changes so that clients ask again.
 */
#include "ui/accesible.hpp"

#include <ole2.h>
#include <oleacc.h>

#include <optional>

#include "platform/biblioteca_dinamica.hpp"
#include "platform/sistema_win32.hpp"
#include "platform/texto_win32.hpp"
#include "ui/textos.hpp"

namespace vqx {
namespace {

// The functions of the system's accessibility and COM libraries that the objects need, looked
// up once, by full path in the system folder.
struct Accesibilidad {
  BibliotecaDinamica ole32;
  BibliotecaDinamica oleaut32;
  BibliotecaDinamica oleacc;
  // decltype takes each signature from the SDK headers without calling the function, so the types
  // match and nothing here needs linking against those libraries.
  decltype(&::CoInitializeEx) coInitializeEx;
  decltype(&::SysAllocString) sysAllocString;
  decltype(&::LresultFromObject) lresultFromObject;
  decltype(&::CreateStdAccessibleObject) createStdAccessibleObject;
};

template <typename F>
F Simbolo(const BibliotecaDinamica& b, const char* nombre) {
  return reinterpret_cast<F>(b.Simbolo(nombre));
}

// The static is initialised once, even with several threads, and a failure is remembered too:
// later calls return null without trying again. On success the pointer leads into that static,
// which is why objects can keep a reference to it.
const Accesibilidad* CargarAccesibilidad() {
  static const std::optional<Accesibilidad> cargada = []() -> std::optional<Accesibilidad> {
    try {
      const std::string sistema = CarpetaSistema();
      // Aggregate initialisation follows the order of the members: three libraries, then four
      // pointers filled in below. Reordering the struct means reordering this list.
      Accesibilidad a{BibliotecaDinamica::Cargar(sistema + "\\ole32.dll"),
                      BibliotecaDinamica::Cargar(sistema + "\\oleaut32.dll"),
                      BibliotecaDinamica::Cargar(sistema + "\\oleacc.dll"),
                      nullptr, nullptr, nullptr, nullptr};
      a.coInitializeEx = Simbolo<decltype(a.coInitializeEx)>(a.ole32, "CoInitializeEx");
      a.sysAllocString = Simbolo<decltype(a.sysAllocString)>(a.oleaut32, "SysAllocString");
      a.lresultFromObject =
          Simbolo<decltype(a.lresultFromObject)>(a.oleacc, "LresultFromObject");
      a.createStdAccessibleObject =
          Simbolo<decltype(a.createStdAccessibleObject)>(a.oleacc, "CreateStdAccessibleObject");
      // One missing function gives up the whole support, so the code that uses the pointers does
      // not test them.
      if (!a.coInitializeEx || !a.sysAllocString || !a.lresultFromObject ||
          !a.createStdAccessibleObject)
        return std::nullopt;
      // The objects are handed to other processes through COM: the window's thread joins a
      // single-threaded apartment for the rest of its life, and their calls arrive through its
      // message loop.
      const HRESULT hr = a.coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      // RPC_E_CHANGED_MODE means that the thread already joined COM with another threading model;
      // COM is usable, so loading goes on.
      if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) return std::nullopt;
      return a;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }();
  return cargada ? &*cargada : nullptr;
}

// The object has no child elements, so the one valid target is the control itself, given as a
// VT_I4 holding CHILDID_SELF.
bool EsPropio(const VARIANT& hijo) { return hijo.vt == VT_I4 && hijo.lVal == CHILDID_SELF; }

// One control's object. It holds no pointer into the control: what it says is asked of the
// window each time, and once the window is gone every call fails.
class ObjetoAccesible final : public IAccessible {
 public:
  ObjetoAccesible(HWND control, DescripcionAccesible descripcion, const Accesibilidad& a)
      : hwnd_(control), descripcion_(std::move(descripcion)), a_(a) {
    // The system's object for a plain window answers what is not particular to the control:
    // where it is, its parent, its neighbours, what lies under a point.
    void* proxy = nullptr;
    // If this fails, proxy_ stays null and the object still works; the methods that depend on it
    // return E_NOTIMPL.
    if (SUCCEEDED(a_.createStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                               &proxy)))
      proxy_ = static_cast<IAccessible*>(proxy);
  }
  ObjetoAccesible(const ObjetoAccesible&) = delete;
  ObjetoAccesible& operator=(const ObjetoAccesible&) = delete;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** objeto) override {
    if (!objeto) return E_POINTER;
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) ||
        riid == __uuidof(IAccessible)) {
      *objeto = static_cast<IAccessible*>(this);
    } else {
      *objeto = nullptr;
      return E_NOINTERFACE;
    }
    // The caller receives its own reference and must release it.
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&refs_));
  }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because the members no longer exist after delete this.
    const LONG r = InterlockedDecrement(&refs_);
    if (r == 0) delete this;
    return static_cast<ULONG>(r);
  }

  // IDispatch: not offered (clients call IAccessible directly).
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    if (!n) return E_POINTER;
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  STDMETHODIMP get_accParent(IDispatch** padre) override {
    if (!Vivo()) return CO_E_OBJNOTCONNECTED;
    if (!proxy_) return E_NOTIMPL;
    return proxy_->get_accParent(padre);
  }
  STDMETHODIMP get_accChildCount(long* n) override {
    // The count is set to 0 before the window is checked, so the caller gets a defined value even
    // on failure.
    if (!n) return E_POINTER;
    *n = 0;
    return Vivo() ? S_OK : CO_E_OBJNOTCONNECTED;
  }
  STDMETHODIMP get_accChild(VARIANT, IDispatch** hijo) override {
    if (!hijo) return E_POINTER;
    *hijo = nullptr;
    return E_INVALIDARG;
  }
  STDMETHODIMP get_accName(VARIANT hijo, BSTR* nombre) override {
    if (!nombre) return E_POINTER;
    *nombre = nullptr;
    if (!EsPropio(hijo)) return E_INVALIDARG;
    if (!Vivo()) return CO_E_OBJNOTCONNECTED;
    try {
      // A name in the description wins; without one the window's text is used. Building the
      // strings can throw, and no exception may cross a COM call, so it becomes an error code.
      return Texto(descripcion_.nombre.empty() ? TextoDeVentana(hwnd_) : descripcion_.nombre,
                   nombre);
    } catch (const std::exception&) {
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP get_accValue(VARIANT hijo, BSTR* valor) override { return Nada(hijo, valor); }
  STDMETHODIMP get_accDescription(VARIANT hijo, BSTR* d) override { return Nada(hijo, d); }
  STDMETHODIMP get_accRole(VARIANT hijo, VARIANT* rol) override {
    if (!rol) return E_POINTER;
    VariantVacio(rol);
    if (!EsPropio(hijo)) return E_INVALIDARG;
    if (!Vivo()) return CO_E_OBJNOTCONNECTED;
    rol->vt = VT_I4;
    rol->lVal = descripcion_.rol == RolAccesible::Opcion ? ROLE_SYSTEM_RADIOBUTTON
                                                         : ROLE_SYSTEM_PUSHBUTTON;
    return S_OK;
  }
  STDMETHODIMP get_accState(VARIANT hijo, VARIANT* estado) override {
    if (!estado) return E_POINTER;
    VariantVacio(estado);
    if (!EsPropio(hijo)) return E_INVALIDARG;
    if (!Vivo()) return CO_E_OBJNOTCONNECTED;
    long s = 0;
    // One BM_GETSTATE answer holds the check, pressed and hover bits. The check bit is reported
    // for choices alone, since a push button has no checked state.
    const LRESULT boton = SendMessageW(hwnd_, BM_GETSTATE, 0, 0);
    if (descripcion_.rol == RolAccesible::Opcion && (boton & BST_CHECKED))
      s |= STATE_SYSTEM_CHECKED;
    if (boton & BST_PUSHED) s |= STATE_SYSTEM_PRESSED;
    if (boton & 0x0200) s |= STATE_SYSTEM_HOTTRACKED;  // BST_HOT
    if (!IsWindowVisible(hwnd_)) s |= STATE_SYSTEM_INVISIBLE;
    // A disabled control is unavailable and is not reported as focusable. An enabled, selected
    // choice that takes the focus and has it yields CHECKED, FOCUSABLE and FOCUSED together, plus
    // any pressed or hover bit.
    if (!IsWindowEnabled(hwnd_)) {
      s |= STATE_SYSTEM_UNAVAILABLE;
    } else if (descripcion_.tomaFoco) {
      s |= STATE_SYSTEM_FOCUSABLE;
      // GetFocus sees the focus of the calling thread. This works because COM delivers clients'
      // calls on the window's own thread.
      if (GetFocus() == hwnd_) s |= STATE_SYSTEM_FOCUSED;
    }
    estado->vt = VT_I4;
    estado->lVal = s;
    return S_OK;
  }
  STDMETHODIMP get_accHelp(VARIANT hijo, BSTR* ayuda) override { return Nada(hijo, ayuda); }
  STDMETHODIMP get_accHelpTopic(BSTR* archivo, VARIANT, long* tema) override {
    if (archivo) *archivo = nullptr;
    if (tema) *tema = 0;
    return S_FALSE;
  }
  STDMETHODIMP get_accKeyboardShortcut(VARIANT hijo, BSTR* atajo) override {
    return Nada(hijo, atajo);
  }
  STDMETHODIMP get_accFocus(VARIANT* foco) override {
    if (!foco) return E_POINTER;
    VariantVacio(foco);
    if (!Vivo()) return CO_E_OBJNOTCONNECTED;
    // S_FALSE with an empty variant says that the focus is elsewhere, which is not an error.
    if (GetFocus() != hwnd_) return S_FALSE;
    foco->vt = VT_I4;
    foco->lVal = CHILDID_SELF;
    return S_OK;
  }
  STDMETHODIMP get_accSelection(VARIANT* seleccion) override {
    if (!seleccion) return E_POINTER;
    VariantVacio(seleccion);
    return S_FALSE;
  }
  STDMETHODIMP get_accDefaultAction(VARIANT hijo, BSTR* accion) override {
    if (!accion) return E_POINTER;
    *accion = nullptr;
    if (!EsPropio(hijo)) return E_INVALIDARG;
    if (!Vivo()) return CO_E_OBJNOTCONNECTED;
    return Texto(descripcion_.rol == RolAccesible::Opcion ? kAccionMarcar : kAccionPresionar,
                 accion);
  }
  STDMETHODIMP accSelect(long banderas, VARIANT hijo) override {
    if (!Vivo()) return CO_E_OBJNOTCONNECTED;
    if (!proxy_) return E_NOTIMPL;
    return proxy_->accSelect(banderas, hijo);
  }
  STDMETHODIMP accLocation(long* x, long* y, long* ancho, long* alto, VARIANT hijo) override {
    if (!Vivo()) return CO_E_OBJNOTCONNECTED;
    if (!proxy_) return E_NOTIMPL;
    return proxy_->accLocation(x, y, ancho, alto, hijo);
  }
  STDMETHODIMP accNavigate(long direccion, VARIANT desde, VARIANT* destino) override {
    if (!Vivo()) return CO_E_OBJNOTCONNECTED;
    if (!proxy_) return E_NOTIMPL;
    return proxy_->accNavigate(direccion, desde, destino);
  }
  STDMETHODIMP accHitTest(long x, long y, VARIANT* hijo) override {
    if (!Vivo()) return CO_E_OBJNOTCONNECTED;
    if (!proxy_) return E_NOTIMPL;
    return proxy_->accHitTest(x, y, hijo);
  }
  STDMETHODIMP accDoDefaultAction(VARIANT hijo) override {
    if (!EsPropio(hijo)) return E_INVALIDARG;
    if (!Vivo()) return CO_E_OBJNOTCONNECTED;
    // As a click: nothing while the control or its window takes no input.
    if (!IsWindowEnabled(hwnd_) || !IsWindowEnabled(GetAncestor(hwnd_, GA_ROOT))) return E_FAIL;
    // Posted rather than sent, so the client's call returns without waiting for the action to
    // finish. S_OK means that it was queued, not that it ran.
    return PostMessageW(hwnd_, kMensajeAccionPorDefecto, 0, 0) ? S_OK : E_FAIL;
  }
  STDMETHODIMP put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // Private, so that outside code cannot delete the object or place it on the stack; its end comes
  // through Release.
  ~ObjetoAccesible() {
    if (proxy_) proxy_->Release();
  }
  bool Vivo() const { return IsWindow(hwnd_) != FALSE; }
  // Sets the type without clearing the old content: an output VARIANT may arrive uninitialised,
  // and VariantClear could then free garbage.
  static void VariantVacio(VARIANT* v) {
    v->vt = VT_EMPTY;
  }
  // The string is allocated with SysAllocString because the client becomes its owner and frees it.
  HRESULT Texto(const std::wstring& texto, BSTR* destino) const {
    *destino = a_.sysAllocString(texto.c_str());
    return *destino ? S_OK : E_OUTOFMEMORY;
  }
  // The shared answer for properties these controls do not have: a null string and S_FALSE, after
  // the usual checks on pointer, child and window.
  HRESULT Nada(const VARIANT& hijo, BSTR* destino) const {
    if (!destino) return E_POINTER;
    *destino = nullptr;
    if (!EsPropio(hijo)) return E_INVALIDARG;
    return Vivo() ? S_FALSE : CO_E_OBJNOTCONNECTED;
  }

  // Starts at 1 for the creator, which gives that reference up once the result has been made.
  LONG refs_ = 1;
  HWND hwnd_;
  DescripcionAccesible descripcion_;
  const Accesibilidad& a_;
  IAccessible* proxy_ = nullptr;
};

}  // namespace

std::optional<LRESULT> ResponderObjetoAccesible(HWND control, WPARAM w, LPARAM l,
                                                const DescripcionAccesible& descripcion) {
  // OBJID_CLIENT is a negative number and a 64-bit lParam may carry it with or without sign
  // extension, so only the low 32 bits are compared.
  if (static_cast<DWORD>(l) != static_cast<DWORD>(OBJID_CLIENT)) return std::nullopt;
  const Accesibilidad* a = CargarAccesibilidad();
  // An empty result tells the caller that no object was supplied, the same as for a request about
  // another part of the window.
  if (!a) return std::nullopt;
  auto* objeto = new ObjetoAccesible(control, descripcion, *a);
  const LRESULT r =
      a->lresultFromObject(__uuidof(IAccessible), w, static_cast<IAccessible*>(objeto));
  objeto->Release();  // the result holds its own reference
  // If LresultFromObject fails, r is its error code, and the Release above has already deleted the
  // object because no one else held it.
  return r;
}

// Call it after the change has been made, since a client may query the control's new state as soon
// as it hears of the event.
void AvisarCambio(HWND control, DWORD evento) {
  NotifyWinEvent(evento, control, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace vqx
