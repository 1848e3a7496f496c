#pragma once

#include <gtest/gtest.h>

// Recording fakes of the capture's ports, shared by the keyboard hook and
// capture controller tests.
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "capture/CaptureController.h"
#include "capture/Clipboard.h"
#include "capture/KeyboardHook.h"

namespace verbalynx::testing
{
struct KeyEvent
{
    unsigned message = 0;
    std::uint32_t virtualKey = 0;

    bool operator== (const KeyEvent& o) const { return message == o.message && virtualKey == o.virtualKey; }
};

inline KeyEvent down (std::uint32_t vk) { return { messages::keyDown, vk }; }
inline KeyEvent up (std::uint32_t vk) { return { messages::keyUp, vk }; }
inline KeyEvent sysDown (std::uint32_t vk) { return { messages::sysKeyDown, vk }; }
inline KeyEvent sysUp (std::uint32_t vk) { return { messages::sysKeyUp, vk }; }

inline std::ostream& operator<< (std::ostream& out, const KeyEvent& e)
{
    const char* kind = e.message == messages::keyDown ? "down" : e.message == messages::keyUp ? "up"
                     : e.message == messages::sysKeyDown ? "sysdown" : "sysup";
    return out << kind << "(0x" << std::hex << e.virtualKey << std::dec << ")";
}

// A message from the hook to the main window: posted (queued behind what
// waits), or sent as a notification (taken while the GUI thread waits).
struct Posted
{
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    bool notified = false;

    bool operator== (const Posted& o) const
    {
        return message == o.message && wParam == o.wParam && lParam == o.lParam && notified == o.notified;
    }
};

inline std::ostream& operator<< (std::ostream& out, const Posted& p)
{
    return out << (p.notified ? "notify(0x" : "post(0x") << std::hex << p.message << ", 0x" << p.wParam << ", 0x"
               << p.lParam << std::dec << ")";
}

// The hook library's flags, with a log of the calls.
struct FakeHookLibrary : HookLibrary
{
    void setClipboardCopyImportant (bool important) override
    {
        copyImportant = important;
        log.push_back (important ? "copyImportant(true)" : "copyImportant(false)");
    }
    void setMonitorPoweredOff (bool off) override { monitorOff = off; ++monitorWrites; }
    bool monitorPoweredOff() override { return monitorOff; }
    bool isHookAlive() override
    {
        const bool result = alive;
        alive = false;
        return result;
    }

    bool copyImportant = false, monitorOff = false, alive = false;
    int monitorWrites = 0;
    std::vector<std::string> log;
};

// The keyboard as the system runs it: physical events and injected ones go
// through the hook; what it passes on reaches the "system". Injected events
// run through the hook inside SendInput (as under Wine) or after the hook
// procedure has returned (as on Windows).
struct FakeKeyboard : KeyboardPort
{
    explicit FakeKeyboard (std::vector<std::string>* sharedLog = nullptr) : log (sharedLog) {}

    void sendKeys (const SyntheticKey* keys, int count) override
    {
        std::vector<KeyEvent> events;
        for (int i = 0; i < count; ++i)
        {
            sent.push_back (keys[i]);
            events.push_back ({ keys[i].up ? messages::keyUp : messages::keyDown, keys[i].virtualKey });
        }
        if (log != nullptr)
            log->push_back ("sendKeys(" + std::to_string (count) + ")");
        if (whileSending)
            whileSending (keys, count);

        if (hook == nullptr)
            return;

        if (reentrant)
            for (const auto& e : events)
                route (e);
        else
            queue.insert (queue.end(), events.begin(), events.end());
    }

    void setKeyStateDown (std::uint16_t vk, bool isDown) override { keyState[vk] = isDown; }
    void postToMainWindow (unsigned message, std::uintptr_t wParam) override { posted.push_back ({ message, wParam }); }
    void notifyMainWindow (unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        posted.push_back ({ message, wParam, lParam, true });
    }
    bool mainWindowIsForeground() override { return mainInFront; }

    void route (const KeyEvent& e)
    {
        if (hook->onKeyEvent (e.message, e.virtualKey) == KeyVerdict::passOn)
            delivered.push_back (e);
    }

    // A physical event. Injected events are already in the input stream
    // ahead of it; what the hook injects while handling it follows it.
    void physical (const KeyEvent& e)
    {
        drain();
        route (e);
        drain();
    }

    void drain()
    {
        while (! queue.empty())
        {
            const KeyEvent next = queue.front();
            queue.pop_front();
            route (next);
        }
    }

    KeyboardHook* hook = nullptr;
    // What else happens inside SendInput (under Wine the copy's notification
    // can arrive before it returns).
    std::function<void (const SyntheticKey* keys, int count)> whileSending;
    bool reentrant = true;
    bool mainInFront = false;
    std::vector<SyntheticKey> sent;
    std::vector<KeyEvent> delivered;
    std::vector<Posted> posted;
    std::map<std::uint16_t, bool> keyState;
    std::deque<KeyEvent> queue;
    std::vector<std::string>* log;
};

inline juce::MemoryBlock bytes (const char* text) { return juce::MemoryBlock (text, std::strlen (text)); }

// The system clipboard: its formats in order, another program that may hold
// it open, and the notification of every change at the close, as Windows
// sends it to the first viewer (for our own writes, on our own thread).
struct FakeClipboardPort : ClipboardPort
{
    bool open() override
    {
        ++opens;
        if (heldByAnotherProgram > 0 || (heldFromOpen > 0 && opens >= heldFromOpen))
        {
            if (heldByAnotherProgram > 0)
                --heldByAnotherProgram;
            return false;
        }
        EXPECT_FALSE (isOpen) << "opened twice";
        isOpen = true;
        return true;
    }

    void close() override
    {
        EXPECT_TRUE (isOpen) << "closed without being open";
        isOpen = false;
        if (changed)
        {
            changed = false;
            ++writes;
            if (onChange)
                onChange();
        }
    }

    std::vector<unsigned> availableFormats() override
    {
        EXPECT_TRUE (isOpen);
        std::vector<unsigned> formats;
        for (const auto& item : contents)
            formats.push_back (item.format);
        return formats;
    }

    juce::String formatName (unsigned format) override { return nameOf (format); }
    bool ownerResponding() override { return ! ownerHung; }

    juce::String nameOf (unsigned format) const
    {
        for (const auto& [name, number] : registered)
            if (number == format)
                return name;
        return {};
    }

    unsigned registerFormat (const juce::String& name) override
    {
        for (const auto& [known, number] : registered)
            if (known.equalsIgnoreCase (name))
                return number;
        const unsigned number = 0xC200 + static_cast<unsigned> (registered.size());
        registered.push_back ({ name, number });
        return number;
    }

    // A format in renderMilliseconds is rendered by its owner on request:
    // the read waits that long.
    ClipboardRead read (unsigned format, juce::MemoryBlock& data, std::size_t maxBytes) override
    {
        EXPECT_TRUE (isOpen);
        reads.push_back (format);
        if (whileReading)
            whileReading (format);
        const auto render = renderMilliseconds.find (format);
        if (render != renderMilliseconds.end())
            clock += render->second;
        for (const auto& item : contents)
            if (item.format == format)
            {
                if (item.data.getSize() > maxBytes)
                    return ClipboardRead::tooLarge;
                data = item.data;
                return ClipboardRead::read;
            }
        return ClipboardRead::absent;
    }

    std::uint32_t milliseconds() override { return clock; }
    void log (const juce::String& line) override { logged.add (line); }

    unsigned historyMarker() { return registerFormat (historyExclusionFormatName); }

    // What is on the clipboard apart from the history marker, and whether
    // the marker is there.
    ClipboardContents withoutMarker() const
    {
        ClipboardContents rest;
        for (const auto& item : contents)
            if (nameOf (item.format) != historyExclusionFormatName)
                rest.push_back (item);
        return rest;
    }

    bool hiddenFromHistory() const { return withoutMarker().size() != contents.size(); }

    bool clear() override
    {
        EXPECT_TRUE (isOpen);
        if (refuseClear)
            return false;
        contents.clear();
        changed = true;
        ++sequence;
        return true;
    }

    bool write (unsigned format, const juce::MemoryBlock& data) override
    {
        EXPECT_TRUE (isOpen);
        if (refuseWrites > 0)
        {
            --refuseWrites;
            return false;
        }
        contents.push_back ({ format, data });
        ++sequence;
        return true;
    }

    std::uint32_t sequenceNumber() override { return sequence; }

    // The pause serves what other threads send meanwhile: whileWaiting
    // stands for that.
    void pause (int milliseconds) override
    {
        pauses.push_back (milliseconds);
        if (whileWaiting)
            whileWaiting();
    }

    // Another program puts text on the clipboard (a copy, the user's own).
    void anotherProgramWrites (const juce::String& text)
    {
        holds (text);
        if (onChange)
            onChange();
    }

    // The clipboard holds this text (set up before the case; nobody is told).
    void holds (const juce::String& text)
    {
        contents = { { clipboardFormats::unicodeText, clipboardDataFromText (text) } };
        ++sequence;
    }

    juce::String text() const
    {
        for (const auto& item : contents)
            if (item.format == clipboardFormats::unicodeText)
                return textFromClipboardData (item.data);
        return {};
    }

    ClipboardContents contents { { clipboardFormats::unicodeText, clipboardDataFromText ("user text") } };
    int heldByAnotherProgram = 0;   // the next this many opens fail
    int heldFromOpen = 0;           // this open and every later one fail (0: none)
    bool refuseClear = false;
    bool ownerHung = false;
    int refuseWrites = 0;           // the next this many format writes fail
    std::function<void()> onChange;
    std::function<void()> whileWaiting;
    std::function<void (unsigned)> whileReading;
    std::uint32_t sequence = 100;
    bool isOpen = false, changed = false;
    int opens = 0, writes = 0;
    std::vector<unsigned> reads;
    std::vector<int> pauses;
    std::vector<std::pair<juce::String, unsigned>> registered { { "HTML Format", 0xC0A5 }, { "Rich Text Format", 0xC0B1 } };
    std::map<unsigned, std::uint32_t> renderMilliseconds;
    std::uint32_t clock = 5000;
    juce::StringArray logged;
};
} // namespace verbalynx::testing
