// `QV`, the utility table, for code without a display: the core, the model and the tools.
// The screens include common/ui/qv.h instead, whose `QV` is the same table with its display
// calls; a file that includes both does not compile.
#pragma once

#include "common/core/qv_table.h"

using common::nonvisual::QV;
