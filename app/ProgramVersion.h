#pragma once

namespace verbalynx
{
// The program's version, "1.74" in this release. Each executable is linked
// with its own definition (ProgramVersion.cpp, VERBALYNX_PROGRAM_VERSION),
// so the tests can build the same program a second time as a newer release.
const char* programVersion();
} // namespace verbalynx
