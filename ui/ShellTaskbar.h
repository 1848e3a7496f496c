#pragma once

#include "ui/ArrowPlacement.h"

namespace verbalynx
{
// Where the taskbar is, in the toolkit's logical coordinates: the shell's
// own report (its rectangle and edge, also for an auto-hidden taskbar or
// one on another monitor), or, when the shell reports nothing, the taskbar
// that the main monitor's work area leaves out.
Taskbar readShellTaskbar();
} // namespace verbalynx
