// Registers the port as the console SDK's host before main, so that every test and
// benchmark program linking this runs the SDK as the game program does.
#include "pc_pelorin_host.h"

namespace {

struct RegisterPortHost {
  RegisterPortHost() { pc_pelorin_host_install(); }
};
const RegisterPortHost s_register;

}  // namespace
