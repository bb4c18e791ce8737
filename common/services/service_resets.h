// Puts the library services' globals back to their start-of-run values: what a set-up that uses
// them calls beside the toolkit's reset, before it binds QV to its runtime.
#pragma once

namespace common {

// The room map, localisation, the consent page and the report box, speech, the cloud client
// and the topic grid (velbora_common_services).
void resetServiceGlobals();

} // namespace common
