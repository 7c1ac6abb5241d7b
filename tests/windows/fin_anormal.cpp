// A program that ends abnormally, for the test of how the installer's process ends then:
//   fin_anormal.exe excepcion <nota>   the C++ runtime's last stop (std::terminate)
//   fin_anormal.exe fallo <nota>       an access violation nobody handles
// It wires the ends as the installer's entry does; the reason goes to <nota>, as the installer
// writes it to its log.
#include <windows.h>

#include <cstdint>
#include <exception>
#include <string>

#include "platform/proceso_win32.hpp"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 64;
  vqx::PrepararFinAnormal(true);
  const std::wstring nota = argv[2];
  vqx::FijarNotaFinAnormal([nota](const std::string& texto) {
    HANDLE h = CreateFileW(nota.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD escritos = 0;
    WriteFile(h, texto.data(), static_cast<DWORD>(texto.size()), &escritos, nullptr);
    CloseHandle(h);
  });
  if (std::wstring(argv[1]) == L"excepcion") std::terminate();
  // Address 0x10 rather than null: a compiler may turn a write through null into a trap.
  const volatile std::uintptr_t nunca = 0x10;
  *reinterpret_cast<volatile int*>(nunca) = 1;
  return 0;
}
