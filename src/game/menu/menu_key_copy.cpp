// One port's key state copied out (its own file: the battle tests give their own).
#include <string.h>

#include "menu/menu.h"
#include "menu/window.h"

extern "C" {

void menuGetKeyInfo(u32* keys, u32 port) {
  if (keys == nullptr) return;
  MenuKeyInfo info;
  memset(&info, 0, sizeof info);
  if (port >= 1 && port <= 4) info = winSysWork.portKeyInfo[port - 1];
  memcpy(keys, &info, sizeof info);
}

}  // extern "C"
