#include "doredo/config.h"

namespace doredo {
char g_gameName[4] = {};
}  // namespace doredo
