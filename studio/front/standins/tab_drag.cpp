// Stand-ins of the tab drag until it is built: a move drags nothing and a release ends the
// press where it began.
#include "doredo/standin.h"
#include "studio/tab_drag.h"
#include "studio/win_state.h"

namespace studio {

VASK_STANDIN void drag_move(SDL_Point, float, float) {}

VASK_STANDIN void drag_drop(SDL_Point) { drag_end(); }

}  // namespace studio
