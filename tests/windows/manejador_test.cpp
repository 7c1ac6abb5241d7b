// The handle owners of kernel objects and files: each kind's invalid value, and GetLastError()
// kept across a close.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/manejador_win32.hpp"

namespace vqx {
namespace {

TEST(ManejadorWin32, UnArchivoQueNoAbreNoSeCierraYSuErrorQueda) {
  const auto ruta = std::filesystem::temp_directory_path() / "vqx no existe" / "nada.txt";
  {
    HandleArchivo h(CreateFileW(ruta.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(h) << "INVALID_HANDLE_VALUE is no file";
    EXPECT_EQ(h.get(), INVALID_HANDLE_VALUE);
  }
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(ManejadorWin32, UnArchivoAbiertoSeCierraAlSalir) {
  const auto ruta = std::filesystem::temp_directory_path() / "vqx manejador.txt";
  {
    HandleArchivo h(CreateFileW(ruta.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(h);
    // Opened without sharing: a second open is refused while the owner lives.
    HandleArchivo otro(CreateFileW(ruta.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(otro);
  }
  HandleArchivo despues(CreateFileW(ruta.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  EXPECT_TRUE(despues) << "the first owner closed its file";
}

TEST(ManejadorWin32, UnCierreQueFallaNoPisaElErrorQueSeEstabaInformando) {
  HandleSistema evento(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(evento);
  const HANDLE copia = evento.get();
  SetLastError(ERROR_FILE_NOT_FOUND);
  evento.reset();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The handle is gone: closing it again fails, and that failure sets an error of its own.
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(copia));
  EXPECT_NE(GetLastError(), 0u);
  // Through the owner, the same failing close leaves the error as it was.
  SetLastError(ERROR_ACCESS_DENIED);
  { HandleSistema ya(copia); }
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace
}  // namespace vqx
