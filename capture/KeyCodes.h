#pragma once

#include <cstdint>

// The few virtual-key codes and window message numbers that the keyboard and
// capture rules use. They are fixed by Windows; spelled out here so the rules
// compile and are tested without windows.h.
namespace verbalynx::keys
{
inline constexpr std::uint16_t control = 0x11;
inline constexpr std::uint16_t escape  = 0x1B;
inline constexpr std::uint16_t space   = 0x20;
inline constexpr std::uint16_t keyA    = 0x41;
inline constexpr std::uint16_t keyC    = 0x43;
inline constexpr std::uint16_t keyE    = 0x45;
inline constexpr std::uint16_t keyV    = 0x56;
inline constexpr std::uint16_t leftWin = 0x5B;
inline constexpr std::uint16_t rightWin = 0x5C;
inline constexpr std::uint16_t apps    = 0x5D;
inline constexpr std::uint16_t f1      = 0x70;
inline constexpr std::uint16_t f10     = 0x79;
inline constexpr std::uint16_t f12     = 0x7B;
} // namespace verbalynx::keys

namespace verbalynx::messages
{
inline constexpr unsigned destroy         = 0x0002; // WM_DESTROY
inline constexpr unsigned command         = 0x0111; // WM_COMMAND
inline constexpr unsigned keyDown         = 0x0100; // WM_KEYDOWN
inline constexpr unsigned keyUp           = 0x0101; // WM_KEYUP
inline constexpr unsigned sysKeyDown      = 0x0104; // WM_SYSKEYDOWN
inline constexpr unsigned sysKeyUp        = 0x0105; // WM_SYSKEYUP
inline constexpr unsigned leftButtonDown  = 0x0201; // WM_LBUTTONDOWN
inline constexpr unsigned leftButtonDouble = 0x0203; // WM_LBUTTONDBLCLK
inline constexpr unsigned rightButtonDown = 0x0204; // WM_RBUTTONDOWN
inline constexpr unsigned powerBroadcast  = 0x0218; // WM_POWERBROADCAST
inline constexpr unsigned destroyClipboard = 0x0307; // WM_DESTROYCLIPBOARD
inline constexpr unsigned drawClipboard   = 0x0308; // WM_DRAWCLIPBOARD
inline constexpr unsigned changeCbChain   = 0x030D; // WM_CHANGECBCHAIN
inline constexpr unsigned close           = 0x0010; // WM_CLOSE
} // namespace verbalynx::messages
