/*
 * Puts the version macro behind a function, so callers compile without the macro.
 */
#include "app/ProgramVersion.h"

const char* verbalynx::programVersion()
{
    return VERBALYNX_PROGRAM_VERSION;
}
