// The topic grid's icons, one per line of topics.txt, and the default icons.
#pragma once

#include "tools/art/generator.h"

void topicIcons(art::Output& out);
