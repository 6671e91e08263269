// The game program's version: what Settings › About shows and what the update client
// compares published releases with. One text, so that the two never disagree.
#pragma once

#define PC_PROGRAM_VERSION "0.1.1"
