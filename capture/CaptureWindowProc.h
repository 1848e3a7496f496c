#pragma once

#include <windows.h>

#include "capture/CaptureController.h"

namespace verbalynx
{
// Replaces the main window's window procedure with the capture procedure
// and hands it the controller. Messages the controller does not take go to
// the previous procedure; WM_DESTROY puts that procedure back.
bool installCaptureWindowProc (HWND mainWindow, CaptureController& controller);

// The replacement procedure. Before its initialising call (WM_NULL with
// wParam the controller and lParam the previous procedure, answered 1) it
// answers everything with 0 and passes nothing on.
LRESULT CALLBACK captureWindowProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam);
} // namespace verbalynx
