// Stand-in of the child windows' placement until the page's geometry is built: nothing
// moves, so the tabs and commands that call it can run now.
#include "doredo/standin.h"
#include "studio/layout.h"

namespace studio {

VASK_STANDIN void place_children() {}

}  // namespace studio
