#pragma once

#include <cstdint>

// The private window messages and fixed values shared by the program, its
// keyboard hook, the watchdog and the hook library. One definition, included
// by both the program and the DLL, so the two can never disagree.
namespace verbalynx::hook
{
// WM_APP-range messages.
inline constexpr unsigned MSG_SELECTION_COPIED   = 0x8001;
inline constexpr unsigned MSG_DISMISS            = 0x8007;
inline constexpr unsigned MSG_BUSY_CURSOR        = 0x800A;
inline constexpr unsigned MSG_HEARTBEAT          = 0x800C;
inline constexpr unsigned MSG_COMPANION_ALIVE_A  = 0x8011;
inline constexpr unsigned MSG_COMPANION_ALIVE_B  = 0x8012;
inline constexpr unsigned MSG_COMPANION_WINDOW   = 0x8013;
// From the program's input thread to its own main window: mark a key down
// (wParam: the virtual key | keyStateDown) or up in the GUI thread's
// key-state table. lParam MESSAGE_TAG.
inline constexpr unsigned MSG_KEY_STATE          = 0x8005;
inline constexpr unsigned keyStateDown           = 0x10000;

// WM_COMMAND ids posted by the keyboard hook.
inline constexpr unsigned CMD_CAPTURE            = 0x8002;
inline constexpr unsigned CMD_SHOW_SETTINGS      = 0x8003;
inline constexpr unsigned CMD_OPEN_SETTINGS_FILE = 0x8004;

// lParam of the messages that other applications might also receive; the
// receivers act only when it matches.
inline constexpr std::uint32_t MESSAGE_TAG = 0x56584C4Bu; // "VXLK"

// wParam of the copy of WM_DRAWCLIPBOARD that the capture controller forwards;
// the main window ignores notifications that carry it. Kept within 16 bits.
inline constexpr std::uint32_t FORWARD_MARK = 0x5646u; // "VF"

// The text put on the clipboard before the copy request; a clipboard still
// holding it afterwards means nothing was copied. A GUID in registry form
// without braces (36 characters); compared ignoring case.
inline constexpr const char* CLIPBOARD_SENTINEL = "5F0C2A1E-9B3D-4C7A-8E61-2D4B9A7C3F05";
} // namespace verbalynx::hook
