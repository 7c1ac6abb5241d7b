#pragma once
// Our own declarations of the part of the Firebird client library's Services interface that the
// installer uses: the four entry points, their types and the protocol constants. The names of
// the constants are the interface's documented names, so the code reads like its manual.
#include <cstdint>

#if defined(_WIN32)
// The client library exports its functions with the Windows standard calling convention.
#define VQX_FB_API __stdcall
#else
#define VQX_FB_API
#endif

namespace vqx::fb {

// One entry of a status vector: as wide as a pointer (strings travel in it).
using EstadoIsc = std::intptr_t;
// A service attachment: 32 bits wide on 64-bit targets, a pointer on 32-bit ones.
#if defined(_WIN64) || defined(__LP64__) || defined(_LP64)
using ManejadorServicio = std::uint32_t;
#else
using ManejadorServicio = void*;
#endif
using ReservadoIsc = std::int32_t;  // the reserved handle of a query; always null here
using EnteroIsc = std::int32_t;

inline constexpr int kLongitudEstado = 20;

// isc_service_attach(status, name length, name, out handle, spb length, spb)
using FnServiceAttach = EstadoIsc(VQX_FB_API*)(EstadoIsc*, unsigned short, const char*,
                                               ManejadorServicio*, unsigned short, const char*);
// isc_service_detach(status, handle)
using FnServiceDetach = EstadoIsc(VQX_FB_API*)(EstadoIsc*, ManejadorServicio*);
// isc_service_query(status, handle, reserved, send length, send items, request length,
//                   request items, buffer length, buffer)
using FnServiceQuery = EstadoIsc(VQX_FB_API*)(EstadoIsc*, ManejadorServicio*, ReservadoIsc*,
                                              unsigned short, const char*, unsigned short,
                                              const char*, unsigned short, char*);
// fb_interpret(buffer, buffer size, in/out status position): length of the text, 0 at the end
using FnInterpret = EnteroIsc(VQX_FB_API*)(char*, unsigned int, const EstadoIsc**);

// Status vector arguments.
inline constexpr EstadoIsc isc_arg_end = 0;
inline constexpr EstadoIsc isc_arg_gds = 1;

// Error codes the installer recognises.
inline constexpr long isc_login = 335544472;          // user name and password not defined
inline constexpr long isc_network_error = 335544721;  // unable to complete network request

// Service parameter block.
inline constexpr std::uint8_t isc_spb_version = 2;
inline constexpr std::uint8_t isc_spb_current_version = 2;
inline constexpr std::uint8_t isc_spb_user_name = 28;
inline constexpr std::uint8_t isc_spb_password = 29;

// Structural codes of an information answer.
inline constexpr std::uint8_t isc_info_end = 1;
inline constexpr std::uint8_t isc_info_truncated = 2;

// Service information items.
inline constexpr std::uint8_t isc_info_svc_get_config = 53;
inline constexpr std::uint8_t isc_info_svc_version = 54;         // 4-byte integer
inline constexpr std::uint8_t isc_info_svc_server_version = 55;  // text
inline constexpr std::uint8_t isc_info_svc_implementation = 56;  // text
inline constexpr std::uint8_t isc_info_svc_capabilities = 57;    // 4-byte integer
inline constexpr std::uint8_t isc_info_svc_user_dbpath = 58;     // text
inline constexpr std::uint8_t isc_info_svc_get_env = 59;         // text
inline constexpr std::uint8_t isc_info_svc_get_env_lock = 60;    // text
inline constexpr std::uint8_t isc_info_svc_get_env_msg = 61;     // text

}  // namespace vqx::fb
