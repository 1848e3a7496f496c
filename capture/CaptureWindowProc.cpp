#include "capture/CaptureWindowProc.h"

#include "capture/CaptureTestSeams.h"

#include <new>

namespace verbalynx
{
namespace
{
// One main window per process; the GUI thread alone touches these.
CaptureController* boundController = nullptr;
WNDPROC previousProcedure = nullptr;
} // namespace

bool installCaptureWindowProc (HWND mainWindow, CaptureController& controller)
{
    const auto previous = reinterpret_cast<WNDPROC> (
        SetWindowLongPtrW (mainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR> (&captureWindowProc)));

    if (previous == nullptr)
        return false;

    return captureWindowProc (mainWindow, WM_NULL, reinterpret_cast<WPARAM> (&controller),
                              reinterpret_cast<LPARAM> (previous)) == 1;
}

LRESULT CALLBACK captureWindowProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (boundController == nullptr || previousProcedure == nullptr)
    {
        if (message == WM_NULL && wParam != 0 && lParam != 0)
        {
            boundController = reinterpret_cast<CaptureController*> (wParam);
            previousProcedure = reinterpret_cast<WNDPROC> (lParam);
            return 1;
        }

        return 0;
    }

    if (message == WM_COMMAND && LOWORD (wParam) == hook::CMD_CAPTURE)
        holdGuiThreadIfAskedForTests();

    MessageAnswer answer = MessageAnswer::value (0);

    // Nothing may unwind through the system's code that called this
    // procedure. The capture's own code throws nothing; the libraries it
    // uses throw when memory runs out, which a 32-bit process can meet.
    try
    {
        answer = boundController->handleMessage (message, static_cast<std::uintptr_t> (wParam),
                                                 static_cast<std::intptr_t> (lParam));
    }
    catch (const std::bad_alloc&)
    {
        // A capture cut short this way is over: the next tap may start one.
        boundController->finishCapture();
    }

    switch (answer.action)
    {
        case MessageAnswer::passOn:
            return CallWindowProcW (previousProcedure, window, message, wParam, lParam);

        case MessageAnswer::removeAndAnswer:
            SetWindowLongPtrW (window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR> (previousProcedure));
            boundController = nullptr;
            previousProcedure = nullptr;
            return answer.result;

        case MessageAnswer::answer:
        default:
            return answer.result;
    }
}
} // namespace verbalynx
