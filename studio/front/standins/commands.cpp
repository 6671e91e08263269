// Stand-in of the command table until it is built: a click changes nothing.
#include "doredo/standin.h"
#include "studio/commands.h"

namespace studio {

VASK_STANDIN void click(int) {}

}  // namespace studio
