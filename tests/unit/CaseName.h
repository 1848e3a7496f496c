#pragma once

#include <string>

namespace verbalynx::test
{
// A table case's description as a parameterised test's name: letters and
// digits kept, everything else an underscore.
inline std::string caseName (const std::string& description)
{
    std::string name;
    for (const char c : description)
        name += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    return name;
}
} // namespace verbalynx::test
