// A headless runtime for the runtime's own tests.
#pragma once

#include "tests/testkit/runtime.h"

using testkit::headlessRuntime;
