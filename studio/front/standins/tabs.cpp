// Stand-ins of the tabs and their histories until they are built: the operations change
// nothing.
#include "doredo/standin.h"
#include "studio/tabs.h"

namespace studio {

VASK_STANDIN void open_page(int, bool) {}

VASK_STANDIN void go(int) {}

VASK_STANDIN void tab_press(int, bool, bool) {}

VASK_STANDIN std::vector<TabRec> take_tabs(const std::vector<int>&, bool) { return {}; }

VASK_STANDIN void put_tabs(std::vector<TabRec>, int) {}

}  // namespace studio
