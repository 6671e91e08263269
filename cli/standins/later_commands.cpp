// Stand-ins for the commands that later work builds (particles, move effects, the
// battle camera): the command words are known and dispatched in their place, and
// each ends the run as an unknown word does, with the usage text and code 2.
#include "../cli.h"
#include "doredo/standin.h"

namespace cli {

#define VASK_CLI_LATER(name)          \
  VASK_STANDIN int name(Run&) {       \
    print_usage();                    \
    return kUsage;                    \
  }

VASK_CLI_LATER(cmd_ptclsim)
VASK_CLI_LATER(cmd_ptclkeys)
VASK_CLI_LATER(cmd_emitterpath)
VASK_CLI_LATER(cmd_wzxlen)
VASK_CLI_LATER(cmd_wzxkinds)
VASK_CLI_LATER(cmd_bcamtest)
VASK_CLI_LATER(cmd_wzxscan)
VASK_CLI_LATER(cmd_dump_particles)

}  // namespace cli
