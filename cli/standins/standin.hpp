// The mark on every stand-in definition of the command-line tool (see docs/architecture.md):
// it expands to nothing and is there to be found.
#pragma once

#define VASK_STANDIN
