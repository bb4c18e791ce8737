// The library's crash-report consent screen: the question, its scope and two answer buttons,
// in the translated texts once localisation is loaded.
#pragma once

#include "common/ui/qv_panels.h"

namespace engine {
class Display;
}

namespace allowLog {

// A full-screen white page centred on the content area; "ALLOW" or "DO NOT ALLOW" removes it
// and writes the answer (allowLog, checkAllow) to the settings at once.
common::PanelGroup askLog(engine::Display& display);

} // namespace allowLog
