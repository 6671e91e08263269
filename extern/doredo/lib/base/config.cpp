#include "doredo/config.h"

namespace doredo {
DoredoConfig g_config{};
}  // namespace doredo
