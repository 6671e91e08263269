// Stand-ins for the commands that later work builds (models, particles, move effects,
// the battle camera): the command words are known and dispatched in their place, and
// each ends the run as an unknown word does, with the usage text and code 2.
#include "../cli.h"
#include "doredo/standin.h"

namespace cli {

#define VASK_CLI_LATER(name)          \
  VASK_STANDIN int name(Run&) {       \
    print_usage();                    \
    return kUsage;                    \
  }

VASK_CLI_LATER(cmd_survey)
VASK_CLI_LATER(cmd_bindcheck)
VASK_CLI_LATER(cmd_ptclsim)
VASK_CLI_LATER(cmd_jointworld)
VASK_CLI_LATER(cmd_posebox)
VASK_CLI_LATER(cmd_texlog)
VASK_CLI_LATER(cmd_normallen)
VASK_CLI_LATER(cmd_normalcheck)
VASK_CLI_LATER(cmd_framing)
VASK_CLI_LATER(cmd_ptclkeys)
VASK_CLI_LATER(cmd_wzx)
VASK_CLI_LATER(cmd_emitterpath)
VASK_CLI_LATER(cmd_meshes)
VASK_CLI_LATER(cmd_wzxjoints)
VASK_CLI_LATER(cmd_jointpos)
VASK_CLI_LATER(cmd_wzxbolt)
VASK_CLI_LATER(cmd_fsysmodel)
VASK_CLI_LATER(cmd_wzxlen)
VASK_CLI_LATER(cmd_slots)
VASK_CLI_LATER(cmd_leaves)
VASK_CLI_LATER(cmd_wzxmodels)
VASK_CLI_LATER(cmd_wzxtex)
VASK_CLI_LATER(cmd_wzxkinds)
VASK_CLI_LATER(cmd_bcamtest)
VASK_CLI_LATER(cmd_wzxscan)
VASK_CLI_LATER(cmd_dump_effects)
VASK_CLI_LATER(cmd_dump_particles)
VASK_CLI_LATER(cmd_dump_joints)
VASK_CLI_LATER(cmd_dump_textures)
VASK_CLI_LATER(cmd_dump_texanim)
VASK_CLI_LATER(cmd_dump_model)

}  // namespace cli
