// The room modules whose code calls functions of the main program, as the build binds them
// from the closure's disc: the PC room's module and the demo rooms' module name those
// functions by their console addresses, the resolver rows the build made give each the
// program's own function, the modules link with them (the address the PC room's module
// forms is that of its frame-factor thread's body), and called through the rows the
// functions do what the rooms call them for.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "link/demo_driver.h"
#include "menu/pc_menu.h"
#include "menu/pc_terminal.h"
#include "pc_rel_link.h"
#include "support/player_disc_facts.h"

namespace closure_room_modules {
namespace {

using ::testing::HasSubstr;

uint32_t low32(void (*f)(void)) { return uint32_t(reinterpret_cast<uintptr_t>(reinterpret_cast<const void*>(f))); }
uint32_t low32(uint32_t (*f)(void)) { return uint32_t(reinterpret_cast<uintptr_t>(reinterpret_cast<const void*>(f))); }

const std::vector<uint8_t>& module_named(const std::string& name) {
  for (const auto& [n, bytes] : closure().room_modules)
    if (n == name) return bytes;
  static const std::vector<uint8_t> none;
  ADD_FAILURE() << name;
  return none;
}

TEST(GameDataClosureRoomModules, ThePcAndDemoRoomsModulesLinkToTheProgramsFunctionsByTheirConsoleAddresses) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  // The closure's own module, the small game's common module and these two.
  EXPECT_THAT(report, HasSubstr("\nroom modules: 4\n"));
  const struct {
    uint32_t console, native;
  } functions[] = {{0x800388C4, low32(&fn_800388C4)},
                   {0x80038990, low32(&fn_80038990)},
                   {0x80038A00, low32(&fn_80038A00)},
                   {0x8008C700, low32(&fn_8008C700)},
                   {0x8008C78C, low32(&fn_8008C78C)}};
  for (const auto& f : functions) EXPECT_EQ(pc_rel_resolve_main(f.console), f.native) << std::hex << f.console;

  pc_rel_set_resolver(pc_rel_resolve_main);
  for (const playerdisc::ModuleImports& m : playerdisc::room_module_imports()) {
    SCOPED_TRACE(m.module);
    const std::vector<uint8_t>& bytes = module_named(m.module);
    alignas(32) static uint8_t image[0x400];
    alignas(32) static uint8_t bss[0x20];
    ASSERT_LE(bytes.size(), sizeof image);
    memcpy(image, bytes.data(), bytes.size());
    // The function's code is its second section, after the start code.
    const uint32_t code = closure_be32(image + 0x4C + 8 * 2) & ~1u;
    ASSERT_TRUE(OSLink(image, sizeof image, bss, sizeof bss));
    // Each address the module forms is the native function's.
    for (size_t k = 0; k < m.addresses.size(); ++k) {
      const uint32_t native = pc_rel_resolve_main(m.addresses[k]);
      const uint8_t* pair = image + code + 4 * m.calls.size() + 8 * k;
      EXPECT_EQ(uint32_t(pair[2] << 8 | pair[3]), ((native + 0x8000) >> 16) & 0xFFFF);
      EXPECT_EQ(uint32_t(pair[6] << 8 | pair[7]), native & 0xFFFF);
    }
    EXPECT_TRUE(OSUnlink(image));
  }
  pc_rel_set_resolver(nullptr);

  // Through the rows: the PC room sets the wheel's angle back to 0; the demo rooms read the
  // next scene's index, story flag 2909, which reads 0 in a game without a save.
  pcWheelAngle = 90.0f;
  reinterpret_cast<void (*)(void)>(uintptr_t(pc_rel_resolve_main(0x80038A00)))();
  EXPECT_EQ(pcWheelAngle, 0.0f);
  EXPECT_EQ(reinterpret_cast<uint32_t (*)(void)>(uintptr_t(pc_rel_resolve_main(0x8008C78C)))(), 0u);
}

}  // namespace
}  // namespace closure_room_modules
