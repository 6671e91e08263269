#include "doredo/doredo.h"

namespace doredo {
DoredoConfig g_config{};
}  // namespace doredo
