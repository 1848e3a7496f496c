#pragma once

namespace verbalynx
{
// What the end-to-end tests ask of the program through its environment. Each
// variable is read once and removed from the environment, so a program that
// this one restarts does not inherit it.

// VERBALYNX_TEST_DROP_KEYBOARD_HOOK_MS: milliseconds after the hooks are in
// place at which the input thread loses its keyboard hook the way Windows
// takes it (see InputThread::dropKeyboardHookAfter); 0 when not asked.
int keyboardHookDropDelayForTests();

// VERBALYNX_TEST_BUSY_GUI_MS: every capture trigger first holds the GUI thread
// for that long without handling any message, as a long piece of work on it
// would; VERBALYNX_TEST_BUSY_GUI_LOG names a file that gets the lines
// "busy-start T" and "busy-end T" (milliseconds since 1970) around each hold.
// Nothing when not asked.
void holdGuiThreadIfAskedForTests();
} // namespace verbalynx
