#pragma once

namespace vlx {

// One line per call on stderr (journald picks it up under systemd).
// Callers never pass the API key or the user's text.
void logLine(const char* level, const char* format, ...) __attribute__((format(printf, 2, 3)));

#define VLX_INFO(...) ::vlx::logLine("info", __VA_ARGS__)
#define VLX_WARN(...) ::vlx::logLine("warn", __VA_ARGS__)
#define VLX_ERROR(...) ::vlx::logLine("error", __VA_ARGS__)

}  // namespace vlx
