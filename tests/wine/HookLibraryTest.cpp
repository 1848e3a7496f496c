/*
 * Loads the embedded hook library from a fixed path, calls its exports directly and looks for the
 * effects in its shared section, in messages to test windows and in a second process. The tests
 * install no system hook; callMessageHook hands the message procedure the structure Windows would
 * pass. For the second process the program starts itself again with an environment variable set,
 * and that child maps the file its parent wrote. The shared values belong to the library and not
 * to a test, so a test that changes them may have to put them back.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "app/ResourceImage.h"
#include "capture/HookLibraryModule.h"
#include "hooklib/HookProtocol.h"
#include "hooklib/HookSharedData.h"
#include "update/EmbeddedModules.h"
#include "TestWindow.h"

using namespace verbalynx;

// The embedded hook library, loaded for real: its exports and the data it
// shares with every other process that maps the same file.
namespace
{
// Tells the child from the parent; it is set only around CreateProcessW.
constexpr const char* childVariable = "VERBALYNX_HOOK_LIBRARY_CHILD";

// The path is the same in parent and child on purpose: a shared section is common only to
// processes that map the same file, and a copy elsewhere would have data of its own.
juce::File libraryFile()
{
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("verbalynx-hooklib");
    folder.createDirectory();
    return folder.getChildFile ("Verbalynx_hook_x32.dll");
}

// The library's ".shared" section, found through the module's PE headers.
hook::HookSharedData* sharedSection (HMODULE module)
{
    // A module handle is the address the image is loaded at. The DOS header there gives the offset
    // of the NT headers, the section table follows those, and each section's address is relative
    // to the same base.
    auto* base = reinterpret_cast<unsigned char*> (module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*> (base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION (nt);

    for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
        if (std::memcmp (section->Name, ".shared", 7) == 0)
            return reinterpret_cast<hook::HookSharedData*> (base + section->VirtualAddress);

    return nullptr;
}

// CWPSTRUCT lists its fields in the reverse order of a window procedure's parameters, hence lParam
// first. The hook runs before this function returns, so the structure may live on the stack.
LRESULT callMessageHook (HookLibraryModule& library, UINT message, WPARAM wParam, LPARAM lParam, HWND window = nullptr)
{
    CWPSTRUCT call { lParam, wParam, message, window };
    return library.messageProc() (HC_ACTION, 0, reinterpret_cast<LPARAM> (&call));
}

// Global because ownerProc has no other link to the test; a test that counts sets it to 0 first.
int selectionCopiedCount = 0;
WPARAM selectionCopiedWindow = 0;

LRESULT CALLBACK ownerProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == hook::MSG_SELECTION_COPIED)
    {
        ++selectionCopiedCount;
        selectionCopiedWindow = wParam;
        return 1;
    }
    return DefWindowProcW (window, message, wParam, lParam);
}

// Only the parent writes the library. The child runs while the parent has the file loaded, when it
// cannot be overwritten, and it must map that very file to see the shared data. If loading fails,
// shared stays null.
struct LoadedLibrary
{
    LoadedLibrary()
    {
        if (juce::SystemStats::getEnvironmentVariable (childVariable, {}).isEmpty())
            writeResourceToFile (resourceType::dll, 130, libraryFile());
        loaded = library.load (libraryFile());
        shared = loaded ? sharedSection (library.handle()) : nullptr;
    }

    HookLibraryModule library;
    bool loaded = false;
    hook::HookSharedData* shared = nullptr;
};
} // namespace

TEST (HookLibrary, SetHwndStoresTheWindowAndCutsTheCursorPath)
{
    LoadedLibrary l;
    ASSERT_TRUE (l.loaded);
    ASSERT_NE (l.shared, nullptr);

    // 3 + 297 = 300 characters, more than the field holds: 259 are kept and the terminating null
    // takes the 260th place, index 259.
    const std::wstring longPath = L"C:\\" + std::wstring (297, L'x');
    l.library.setHwnd (reinterpret_cast<HWND> (0x1234), juce::File (juce::String (longPath.c_str())));

    EXPECT_EQ (l.shared->ownerWindow, 0x1234u);
    EXPECT_EQ (std::u16string (l.shared->cursorFile).size(), 259u);
    EXPECT_EQ (l.shared->cursorFile[259], 0);
}

TEST (HookLibrary, HeartbeatIsReadAndReset)
{
    LoadedLibrary l;
    ASSERT_TRUE (l.loaded);

    callMessageHook (l.library, hook::MSG_HEARTBEAT, 0, 0x1234); // another program's message
    EXPECT_FALSE (l.library.isHookAlive());

    callMessageHook (l.library, hook::MSG_HEARTBEAT, 0, static_cast<LPARAM> (hook::MESSAGE_TAG));
    EXPECT_TRUE (l.library.isHookAlive());
    // Asking clears the flag, so one heartbeat answers true only once.
    EXPECT_FALSE (l.library.isHookAlive());
}

TEST (HookLibrary, MonitorFlagIsSetWithoutAPointerAndReadBack)
{
    LoadedLibrary l;
    ASSERT_TRUE (l.loaded);
    l.library.setMonitorPoweredOff (true);
    EXPECT_TRUE (l.library.monitorPoweredOff());
    l.library.setMonitorPoweredOff (false);
    EXPECT_FALSE (l.library.monitorPoweredOff());
}

TEST (HookLibrary, OneCopyRequestAnnouncesOneClipboardChange)
{
    LoadedLibrary l;
    ASSERT_TRUE (l.loaded);
    const HWND owner = createTestWindow (L"VerbalynxHookTestOwner", ownerProc, HWND_MESSAGE);
    ASSERT_NE (owner, nullptr);
    l.library.setHwnd (owner, juce::File ("C:\\TWC.cur"));
    selectionCopiedCount = 0;

    callMessageHook (l.library, WM_DRAWCLIPBOARD, 0, 0);
    EXPECT_EQ (selectionCopiedCount, 0); // nothing was requested

    // One request covers one change: of the two clipboard messages that follow, the first uses it
    // up and the second announces nothing.
    l.library.setClipboardCopyImportant (true);
    callMessageHook (l.library, WM_DRAWCLIPBOARD, 0, 0);
    callMessageHook (l.library, WM_DRAWCLIPBOARD, 0, 0);
    EXPECT_EQ (selectionCopiedCount, 1);

    DestroyWindow (owner);
}

TEST (HookLibrary, BusyCursorMessagesOfOtherProgramsPassUntouched)
{
    LoadedLibrary l;
    ASSERT_TRUE (l.loaded);
    const HWND owner = createTestWindow (L"VerbalynxHookTestOwner", ownerProc, HWND_MESSAGE);

    EXPECT_EQ (callMessageHook (l.library, hook::MSG_BUSY_CURSOR, 1, 0x1234, owner), 0);
    // Ours is answered by the library (the pointer change itself needs a cursor file).
    EXPECT_EQ (callMessageHook (l.library, hook::MSG_BUSY_CURSOR, 0, static_cast<LPARAM> (hook::MESSAGE_TAG), owner), 1);

    DestroyWindow (owner);
}

TEST (HookLibrary, SharedDataIsSeenByASecondProcess)
{
    LoadedLibrary l;
    ASSERT_TRUE (l.loaded);
    l.library.setHwnd (reinterpret_cast<HWND> (0x4321), juce::File ("C:\\TWC.cur"));
    l.library.setMonitorPoweredOff (true);
    // Asking resets the flag, so a true answer after the child has ended can only come from the
    // child's heartbeat.
    l.library.isHookAlive(); // clear

    // The child is this test program again, running only the test below.
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW (nullptr, self, MAX_PATH);
    // The quotes keep a path with spaces together, and the filter keeps the child from running
    // this test and starting a child of its own. CreateProcessW may write to the command line, so
    // it gets the string's own buffer.
    std::wstring command = L"\"" + std::wstring (self) + L"\" --gtest_filter=HookLibraryChild.*";
    // The child inherits the environment as it is when the process is created. The variable is
    // removed right after, before the ASSERT can leave the test, or later tests here would take
    // themselves for the child.
    SetEnvironmentVariableA (childVariable, "1");
    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);
    PROCESS_INFORMATION info {};
    const bool started = CreateProcessW (nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                         nullptr, &startup, &info) != FALSE;
    SetEnvironmentVariableA (childVariable, nullptr);
    ASSERT_TRUE (started);

    EXPECT_EQ (WaitForSingleObject (info.hProcess, 60000), WAIT_OBJECT_0);
    // Starts as a failure, so an exit code that could not be fetched does not pass for success.
    DWORD code = 1;
    GetExitCodeProcess (info.hProcess, &code);
    CloseHandle (info.hThread);
    CloseHandle (info.hProcess);
    EXPECT_EQ (code, 0u) << "the child saw other values";

    // The child's heartbeat reached our copy of the flags.
    EXPECT_TRUE (l.library.isHookAlive());
    // The flag is in the shared data and would otherwise stay set for later tests.
    l.library.setMonitorPoweredOff (false);
}

TEST (HookLibraryChild, SeesTheParentsValuesAndAnswersTheHeartbeat)
{
    if (juce::SystemStats::getEnvironmentVariable (childVariable, {}).isEmpty())
        GTEST_SKIP() << "runs only as the child of SharedDataIsSeenByASecondProcess";

    LoadedLibrary l;
    ASSERT_TRUE (l.loaded);
    ASSERT_NE (l.shared, nullptr);
    EXPECT_EQ (l.shared->ownerWindow, 0x4321u);
    EXPECT_TRUE (l.library.monitorPoweredOff());
    // Also proves that the child really ran: a skipped test exits with 0 as well, but then the
    // parent finds no heartbeat.
    callMessageHook (l.library, hook::MSG_HEARTBEAT, 0, static_cast<LPARAM> (hook::MESSAGE_TAG));
}

namespace
{
LRESULT CALLBACK plainWindowProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW (window, message, wParam, lParam);
}

// Asks the window itself about its centre, for the window below (200, 150), wherever the mouse is.
// The answer changes while the library shows its busy pointer, so it tells whether the window has
// been given back.
LRESULT hitTest (HWND window)
{
    RECT r {};
    GetWindowRect (window, &r);
    return SendMessageW (window, WM_NCHITTEST, 0, MAKELPARAM ((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}
} // namespace

TEST (HookLibrary, RestoreWhileThePointerIsHiddenStillGivesTheWindowBack)
{
    LoadedLibrary l;
    ASSERT_TRUE (l.loaded);
    const juce::File cursor = libraryFile().getSiblingFile ("TWC.cur");
    ASSERT_TRUE (writeResourceToFile (resourceType::rcData, 190, cursor));
    const HWND owner = createTestWindow (L"VerbalynxHookTestOwner", ownerProc, HWND_MESSAGE);
    l.library.setHwnd (owner, cursor);

    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = plainWindowProc;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.lpszClassName = L"VerbalynxBusyPointerTest";
    RegisterClassW (&windowClass);
    const HWND window = CreateWindowExW (0, windowClass.lpszClassName, L"busy", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100,
                                         nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE (window, nullptr);
    const HCURSOR arrow = LoadCursorW (nullptr, IDC_ARROW);
    // This is the pointer in use when the busy one appears. The class below registers none, yet
    // the arrow is expected as its class cursor after the restore.
    SetCursor (arrow);
    const LRESULT normalHit = hitTest (window);
    // If the normal answer were HTNOWHERE too, the busy state could not be told from the normal
    // one.
    ASSERT_NE (normalHit, HTNOWHERE);

    const LPARAM tag = static_cast<LPARAM> (hook::MESSAGE_TAG);
    // wParam 1 shows the busy pointer and 0 takes it away; the window the message is addressed to
    // is the one affected.
    EXPECT_EQ (callMessageHook (l.library, hook::MSG_BUSY_CURSOR, 1, tag, window), 1);
    EXPECT_EQ (hitTest (window), HTNOWHERE) << "no busy pointer: the cursor file did not load";
    const auto busy = reinterpret_cast<HCURSOR> (GetClassLongPtrW (window, GCLP_HCURSOR));
    EXPECT_NE (busy, arrow);

    // The application hides the pointer (as editors do while one types);
    // SetCursor then answers null.
    SetCursor (nullptr);
    EXPECT_EQ (callMessageHook (l.library, hook::MSG_BUSY_CURSOR, 0, tag, window), 1);

    EXPECT_EQ (hitTest (window), normalHit);
    EXPECT_EQ (reinterpret_cast<HCURSOR> (GetClassLongPtrW (window, GCLP_HCURSOR)), arrow);

    // A second capture shows the busy pointer again.
    SetCursor (arrow);
    // The second round shows that the restore with a hidden pointer left no state behind that
    // blocks the next capture.
    EXPECT_EQ (callMessageHook (l.library, hook::MSG_BUSY_CURSOR, 1, tag, window), 1);
    EXPECT_EQ (hitTest (window), HTNOWHERE);
    EXPECT_EQ (callMessageHook (l.library, hook::MSG_BUSY_CURSOR, 0, tag, window), 1);
    EXPECT_EQ (hitTest (window), normalHit);

    DestroyWindow (window);
    DestroyWindow (owner);
}
