// The game's debug menu table: every action of the debug menus in one tree under the root
// at entry 2. Menus sit at fixed table indices where an action reads its entry index (the
// collision displays at 184 and 185, the party menu's mode at 272, the warp rooms' forced
// entry positions at 99 to 104, the music and sound volumes at 209 to 212, the pair tables'
// entries), and the actions that act by the row they were chosen at head menus of their own
// rows; the rest of the table ends empty menus. The entries' texts are message ids of the disc's banks, which this table does not
// know: the windows show what the menu data draws for them.
#include "debug/debug_menu_provider.h"

#include <stddef.h>
#include <stdint.h>

#include "debug/debug_creature.h"
#include "debug/debug_field.h"
#include "debug/debug_field_tests.h"
#include "debug/debug_fight.h"
#include "debug/debug_waza_viewer_menu.h"
#include "game/main.h"

namespace {

struct Row {
  EffectUtilEntryCallback action;
  s16 link;  // table index of the sub-menu's first entry, 0 for a leaf
};

struct Menu {
  s16 start;
  const Row* rows;
  u32 count;
};

// Where each menu begins.
enum : s16 {
  kRoot = 2,
  kBattle = 12,
  kBattleEnd = 30,
  kBattleSide = 34,
  kBattleTrainer = 37,
  kBattleCreature = 40,
  kBattleAddSub = 47,
  kBattleAddSubMoves = 53,
  kBattleAddSubSwitch = 56,
  kBattleTrainerMessages = 59,
  kHero = 66,
  kField = 86,
  kWarpRooms = 96,
  kSystem = 110,
  kSound = 140,
  kCameraTypes = 150,
  kLinkModes = 154,
  kMessageTests = 156,
  kMoveViewer = 160,
  kDisplay = 180,
  kWindows = 200,
  kVolumes = 209,
  kMemoryCard = 220,
  kScreens = 270,
};

template <size_t N>
constexpr Menu menu(s16 start, const Row (&rows)[N]) {
  return Menu{start, rows, N};
}

constexpr Row kRootRows[] = {
    {dbgMenuFightMain, kBattle}, {nullptr, kHero},       {nullptr, kField},  {nullptr, kScreens},
    {nullptr, kWindows},         {nullptr, kSound},      {nullptr, kSystem}, {nullptr, kDisplay},
    {nullptr, kMoveViewer},      {nullptr, kMemoryCard},
};
constexpr Row kBattleRows[] = {
    {dbgMenuFightFlagEdit, 0},
    {dbgMenuFightStop, kBattleEnd},
    {nullptr, kBattleSide},
    {dbgMenuFightFightTrainerVexlornPartDataEdit, 0},
    {dbgMenuFightFightTrainerAiDataEdit, 0},
    {nullptr, kBattleAddSub},
    {dbgMenuFightWazaEdit, 0},
    {dbgMenuFightEncountStart, 0},
    {nullptr, kBattleTrainerMessages},
};
constexpr Row kBattleEndRows[] = {
    {dbgMenuFightStopTimeOut, 0}, {dbgMenuFightStopHostLose, 0}, {dbgMenuFightStopHostWin, 0}};
constexpr Row kBattleSideRows[] = {{dbgMenuFightFightSideSelectHost, kBattleTrainer},
                                   {dbgMenuFightFightSideSelectHostEnemy, kBattleTrainer}};
constexpr Row kBattleTrainerRows[] = {{dbgMenuFightFightTrainerSelect0, kBattleCreature},
                                      {dbgMenuFightFightTrainerSelect1, kBattleCreature}};
constexpr Row kBattleCreatureRows[] = {
    {dbgMenuFightFightVexlornSelect0, 0}, {dbgMenuFightFightVexlornSelect1, 0}, {dbgMenuFightFightVexlornSelect2, 0},
    {dbgMenuFightFightVexlornSelect3, 0}, {dbgMenuFightFightVexlornSelect4, 0}, {dbgMenuFightFightVexlornSelect5, 0},
};
constexpr Row kBattleAddSubRows[] = {
    {dbgMenuFightFightTrainerAiAddsubDataEdit, 0},
    {dbgMenuFightFightTrainerAiAddsubCombo, 0},
    {dbgMenuFightFightTrainerAiAddsubItem, 0},
    {dbgMenuFightFightTrainerAiAddsubWaza, kBattleAddSubMoves},
    {dbgMenuFightFightTrainerAiAddsubIrekae, kBattleAddSubSwitch},
};
constexpr Row kBattleAddSubMovesRows[] = {{dbgMenuFightFightTrainerAiAddsubWazaUsewaza, 0},
                                          {dbgMenuFightFightTrainerAiAddsubWazaDefvexlorn, 0}};
constexpr Row kBattleAddSubSwitchRows[] = {{dbgMenuFightFightTrainerAiAddsubIrekaeDasu, 0},
                                           {dbgMenuFightFightTrainerAiAddsubIrekaeModosu, 0}};
constexpr Row kBattleTrainerMessagesRows[] = {
    {dbgMenuFightTrainerChoose, 1}, {dbgMenuFightTrainerMsg0, 1}, {dbgMenuFightTrainerMsg1, 1},
    {dbgMenuFightTrainerMsg2, 1},   {dbgMenuFightTrainerMsg3, 1},
};
constexpr Row kHeroRows[] = {
    {dbgMenuHeroVexlornSelect0, 0},      {dbgMenuHeroVexlornSelect1, 0},      {dbgMenuHeroVexlornSelect2, 0},
    {dbgMenuHeroVexlornSelect3, 0},      {dbgMenuHeroVexlornSelect4, 0},      {dbgMenuHeroVexlornSelect5, 0},
    {dbgMenuHeroVexlornAdd, 0},          {dbgMenuHeroCreateItem, 0},          {dbgMenuHeroIncMoney, 0},
    {dbgMenuHeroIncCoupon, 0},           {dbgMenuStoryFlagEdit, 0},           {dbgMenuDarkVexlornSetAllFlag12, 0},
    {dbgMenuDarkVexlornSetAllFlag14, 0}, {dbgMenuDarkVexlornSetAllFlag16, 0}, {dbgMenuSetMemoFlag, 0},
    {dbgMenuMemoInitDebug, 0},           {dbgMenuCheckDnaKeyCode, 0},         {dbgMenuFlag1008Clear, 0},
    {dbgMenuTBXClearCouponFlag, 0},      {dbgMenuTBXSetClearFlag, 0},
};
// The partner toggle acts on row 0 only.
constexpr Row kFieldRows[] = {
    {dbgMenuPartnerToggle, 0},    {dbgMenuWarpSelect, kWarpRooms}, {dbgMenuOpenPcBoxMenu, 0},
    {dbgMenuCameraResetFloor, 0}, {dbgMenuCameraChangeDisp, 0},    {dbgMenuFieldCameraChangeDisp, 0},
    {nullptr, kCameraTypes},      {dbgMenuTBXResetCoupon, 0},      {dbgMenuTBXAddCoupon, 0},
    {nullptr, kLinkModes},
};
// Rows 0 to 2: the camera modes 0, 5 and 6.
constexpr Row kCameraTypesRows[] = {{dbgMenuCameraSetType, 0}, {dbgMenuCameraSetType, 0}, {dbgMenuCameraSetType, 0}};
// Rows 0 and 1: the link's connection modes 0 and 1.
constexpr Row kLinkModesRows[] = {{dbgToolBattleDebugSetHLXConnectionMode, 0},
                                  {dbgToolBattleDebugSetHLXConnectionMode, 0}};
constexpr Row kWarpRoomsRows[] = {
    {dbgMenuWarpToRoom, 0}, {dbgMenuWarpToRoom, 0}, {dbgMenuWarpToRoom, 0},
    {dbgMenuWarpToRoom, 0}, {dbgMenuWarpToRoom, 0}, {dbgMenuWarpToRoom, 0},
    {dbgMenuWarpToRoom, 0}, {dbgMenuWarpToRoom, 0}, {dbgMenuWarpToRoom, 0},
};
constexpr Row kSystemRows[] = {
    {dbgMenuVideoStandard3, 0},  {dbgMenuVideoStandard2, 0},     {dbgMenuFrameRate20, 0},
    {dbgMenuFrameRate30, 0},     {dbgMenuKXmemOptimize, 0},      {dbgMenuKXmemDispMap, 0},
    {dbgMenuKXmemCheck, 0},      {dbgMenuLogChangeDisp, 0},      {dbgMenuPerfMeterToggle, 0},
    {dbgMenuGfxOptionToggle, 0}, {dbgMenuMovieCaptureToggle, 0}, {dbgMenuMovieCaptureToggle0, 0},
    {dbgMenuVtrMode1, 0},        {dbgMenuVtrMode2, 0},           {dbgMenuVtrMode3, 0},
    {dbgMenuVtrMode4, 0},        {dbgMenuKXvtrChangeDisp, 0},    {dbgMenuKXvtrChangeActive, 0},
};
constexpr Row kSoundRows[] = {
    {dbgMenuSoundTestSE, 0},
    {dbgMenuSoundTestSE2, 0},
    {dbgMenuSoundTestSEExclusive, 0},
    {dbgMenuSoundTestSE2Exclusive, 0},
    {nullptr, kVolumes},
    {nullptr, kMessageTests},
    {dbgMenuMsgCheck, 0},
    {dbgMenuSendAllMail, 0},
    {dbgMenuSendMail, 0},
    {dbgMenuMovieTest, 0},
};
// Rows 0 to 3: the error message, closing the message windows, closing the battle's
// message without waiting, and the year in value slot 49.
constexpr Row kMessageTestsRows[] = {
    {dbgMenuMsgTest, 0}, {dbgMenuMsgTest, 0}, {dbgMenuMsgTest, 0}, {dbgMenuMsgTest, 0}};
// The volume actions act by their entry: music full and off at 209 and 210, sound effects
// full and off at 211 and 212.
constexpr Row kVolumesRows[] = {
    {dbgMenuMusicVolume, 0}, {dbgMenuMusicVolume, 0}, {dbgMenuSoundVolume, 0}, {dbgMenuSoundVolume, 0}};
constexpr Row kMoveViewerRows[] = {
    {dbgMenuWazaDebugStart, 0},        {dbgMenuWazaDebugStop, 0},           {dbgMenuWazaViewerAdvanceToggle, 0},
    {dbgMenuWazaViewerPauseToggle, 0}, {dbgMenuWazaViewerOverlayToggle, 0}, {dbgMenuWazaViewerBoundsToggle, 0},
};
// Entries 184 and 185 are the two collision displays.
constexpr Row kDisplayRows[] = {
    {debugMenuColorBarDisp, 0}, {dbgMenuColorTriangleDraw, 0}, {debugMenuShadowBorderDisp, 0}, {debugMenuNodrawArea, 0},
    {dbgMenuColisionDisp, 0},   {dbgMenuColisionDisp, 0},      {debugMenuChangeMemInfo, 0},
};
constexpr Row kWindowsRows[] = {
    {dbgMenuWindow8Toggle, 0},   {dbgMenuWindow9Toggle, 0},   {dbgMenuWindow10Toggle, 0},  {dbgMenuWindow12Toggle, 0},
    {dbgMenuWindow120Toggle, 0}, {dbgMenuWindow171Toggle, 0}, {dbgMenuWindow207Toggle, 0},
};
constexpr Row kMemoryCardRows[] = {
    {dbgMenuMemcardTask2, 0}, {dbgMenuMemcardTask11, 0}, {dbgMenuMemcardTask12, 0}, {dbgMenuMemcardNone, 0}};
// Entry 272 opens the party menu in mode 1, 273 in mode 2.
constexpr Row kScreensRows[] = {
    {dbgMenuMenuTestShopMenu, 0},    {dbgMenuMenuTestNameEntryMenu, 0}, {dbgMenuMenuTestVexlornMenu, 0},
    {dbgMenuMenuTestVexlornMenu, 0}, {dbgMenuMenuTestWazaMenu, 0},      {dbgMenuMenuTestD2Present, 0},
    {dbgMenuMenuTestEvolution, 0},
};

constexpr Menu kMenus[] = {
    menu(kRoot, kRootRows),
    menu(kBattle, kBattleRows),
    menu(kBattleEnd, kBattleEndRows),
    menu(kBattleSide, kBattleSideRows),
    menu(kBattleTrainer, kBattleTrainerRows),
    menu(kBattleCreature, kBattleCreatureRows),
    menu(kBattleAddSub, kBattleAddSubRows),
    menu(kBattleAddSubMoves, kBattleAddSubMovesRows),
    menu(kBattleAddSubSwitch, kBattleAddSubSwitchRows),
    menu(kBattleTrainerMessages, kBattleTrainerMessagesRows),
    menu(kHero, kHeroRows),
    menu(kField, kFieldRows),
    menu(kWarpRooms, kWarpRoomsRows),
    menu(kSystem, kSystemRows),
    menu(kSound, kSoundRows),
    menu(kCameraTypes, kCameraTypesRows),
    menu(kLinkModes, kLinkModesRows),
    menu(kMessageTests, kMessageTestsRows),
    menu(kMoveViewer, kMoveViewerRows),
    menu(kDisplay, kDisplayRows),
    menu(kWindows, kWindowsRows),
    menu(kVolumes, kVolumesRows),
    menu(kMemoryCard, kMemoryCardRows),
    menu(kScreens, kScreensRows),
};

// Each menu ends before the next begins and inside the table.
constexpr bool layout_fits() {
  for (size_t i = 0; i < sizeof kMenus / sizeof kMenus[0]; ++i) {
    const s32 end = kMenus[i].start + s32(kMenus[i].count);
    if (end > DBG_MENU_PROVIDER_ENTRIES) return false;
    if (i + 1 < sizeof kMenus / sizeof kMenus[0] && end > kMenus[i + 1].start) return false;
  }
  return true;
}
static_assert(layout_fits(), "the debug menus overlap or pass the table's end");
static_assert(kDisplay + 4 == 184 && kScreens + 2 == 272 && kWarpRooms + 3 == 99 && kVolumes == 209,
              "entries read by their index");

EffectUtilEntry g_entries[DBG_MENU_PROVIDER_ENTRIES];
// One slot a menu ordinal; the table has fewer menus than entries.
s32 g_cursors[DBG_MENU_PROVIDER_ENTRIES];
bool g_built = false;

void build() {
  for (EffectUtilEntry& e : g_entries) e = EffectUtilEntry{0x80, 0, 0, 0, nullptr};
  for (const Menu& m : kMenus) {
    for (u32 r = 0; r < m.count; ++r) {
      EffectUtilEntry& e = g_entries[m.start + s32(r)];
      e.flags = r + 1 == m.count ? 0x80 : 0x00;
      e.link = m.rows[r].link;
      e.value = 0;
      e.callback = m.rows[r].action;
    }
  }
  g_built = true;
}

u32 code_address(const void* p) { return u32(uintptr_t(p)); }

// The start-up installs the table only with the debug tools on; it learns of it from here.
__attribute__((constructor)) void offer_installer() { mainDebugMenuInstall = dbgMenuProviderInstall; }

}  // namespace

extern "C" {

s32 dbgMenuProviderCount(void) { return g_built ? DBG_MENU_PROVIDER_ENTRIES : 0; }

const EffectUtilEntry* dbgMenuProviderEntry(s32 index) {
  if (!g_built || index < 0 || index >= DBG_MENU_PROVIDER_ENTRIES) return nullptr;
  return &g_entries[index];
}

void dbgMenuProviderInstall(void) {
  if (!g_built) build();
  for (s32& c : g_cursors) c = 0;
  debugMenuDataGetNum = code_address(reinterpret_cast<const void*>(&dbgMenuProviderCount));
  debugMenuDataGetPtr = code_address(reinterpret_cast<const void*>(&dbgMenuProviderEntry));
  dbgMenuCursorMemory = code_address(g_cursors);
}

}  // extern "C"
