#pragma once

#include "foundation/Language.h"
#include "foundation/Services.h"
#include "foundation/Settings.h"

namespace krx {

class OemConversion;
class ProgramDirectory;

// What an engine reads of the running program: where its files are, the settings, the
// code-page conversion and the platform seams. The owner of the referenced objects outlives
// every engine that holds the context.
struct RunContext {
    const ProgramDirectory &directory;
    const Settings &settings;
    const OemConversion &oem;
    Services services;

    Language language() const { return settings.language; }
};

} // namespace krx
