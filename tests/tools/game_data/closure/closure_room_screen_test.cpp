// The room camera list's and the face lookup's log texts and the screen's restore word as the
// build placed them from the closure's disc: each at the console address the description
// gives, its bytes the disc's own words and not the text of the same shape beside it. The
// lines the game writes are then the disc's, and the screen's handler restores through the
// function the disc's word names: here one the program lacks, whose stand-in tells its first
// call.
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "field/camera_list.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "pc_lowmem.h"
#include "support/player_disc_facts.h"

namespace closure_room_screen {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const playerdisc::AddressText& text_at(uint32_t address) {
  static const std::vector<playerdisc::AddressText> texts = playerdisc::address_texts();
  for (const playerdisc::AddressText& t : texts)
    if (t.address == address) return t;
  ADD_FAILURE() << "no text of the disc's facts at " << address;
  return texts.front();
}

// The log line the call writes, into a log of its own in an engine heap of its own.
template <typename Call>
std::string line_of(Call&& call) {
  static uint8_t* const heap = static_cast<uint8_t*>(pc_lowmem_alloc(1u << 20));
  EXPECT_NE(heap, nullptr);
  KXmemInit(0, heap, heap + (1u << 20));
  EXPECT_EQ(KXlogInit(65536, 0), 1u);
  const u32 before = KXlogGetLineCount();
  call();
  EXPECT_EQ(KXlogGetLineCount(), before + 1);
  const char* line = KXlogGetLine(before);
  return line != nullptr ? line : "";
}

TEST(GameDataClosureRoomScreen, TheTextsAndTheRestoreWordArePlacedAtTheirConsoleAddresses) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  for (const char* line : {"\n  lbl_80272770: step 1, 0x80272770", "\n  lbl_80272000: step 1, 0x80272000",
                           "\n  lbl_8035B4E8: step 1, 0x8035B4E8", "\n  lbl_802727C8: step 1, 0x802727C8"})
    EXPECT_THAT(report, HasSubstr(line));
  EXPECT_THAT(report, Not(HasSubstr("lbl_80272770 (")));
  EXPECT_THAT(report, Not(HasSubstr("lbl_802727C8 (")));
}

TEST(GameDataClosureRoomScreen, ABlendWithNoPointsAndAFaceOutOfTheTableLogTheDiscsLines) {
  closure_relocate();
  // The disc's words, not the decoys beside them nor the program's own.
  for (const uint32_t address : {0x80272770u, 0x80272000u, 0x8035B4E8u}) {
    SCOPED_TRACE(address);
    const playerdisc::AddressText& t = text_at(address);
    const char* filled = address == 0x80272770u ? lbl_80272770 : address == 0x80272000u ? lbl_80272000 : lbl_8035B4E8;
    EXPECT_STREQ(filled, t.words.c_str());
    EXPECT_STRNE(filled, t.decoy_words.c_str());
  }

  // A room list with no points blends to nothing and writes the disc's line.
  fn_80117154();
  const KXvec target{0, 0, 0};
  f32 height = 5, distance = 50, rotY = 1;
  const std::string blend = line_of([&] { EXPECT_EQ(floorUpdateFieldCamera(&target, &height, &distance, &rotY), 0u); });
  EXPECT_EQ(blend, text_at(0x80272770).words);
  EXPECT_EQ(height, 5.0f);
  EXPECT_EQ(distance, 50.0f);

  // A face index past the face table writes the disc's format with the disc's name in it.
  const u32* count = lbl_80478E70;
  const u32 none = 0;
  lbl_80478E70 = &none;
  const std::string face = line_of([] { EXPECT_EQ(fn_8010C388(3), 0u); });
  lbl_80478E70 = count;
  char want[128];
  snprintf(want, sizeof want, text_at(0x80272000).words.c_str(), text_at(0x8035B4E8).words.c_str());
  EXPECT_EQ(face, want);
  EXPECT_THAT(face, Not(HasSubstr(text_at(0x8035B4E8).decoy_words)));
}

TEST(GameDataClosureRoomScreen, TheScreensRestoreIsTheFunctionTheDiscsWordNames) {
  closure_relocate();
  // The disc's word names code the program lacks: relocated, the slot holds the stand-in
  // that tells its first call, never 0 nor the console address.
  const uint32_t word = closure().unknown.at("lbl_802727C8+0x0");
  ASSERT_NE(lbl_802727C8[0], nullptr);
  EXPECT_NE(uint32_t(reinterpret_cast<uintptr_t>(lbl_802727C8[0])), word);
  char told[96];
  snprintf(told, sizeof told, "lbl_802727C8 row 0 slot +0x0 at 0x%08X", word);
  EXPECT_THAT(closure_text(VASK_CLOSURE_REPORT), HasSubstr("\n  lbl_802727C8 row 0 slot +0x0: 0x"));

  // Restoring the screen's room state runs it, with the nothing the screen saved: the
  // stand-in tells its call in the run's folder.
  char folder[] = "/tmp/closure_room_screen_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  testing::internal::CaptureStderr();
  lbl_802727C8[0](nullptr, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string log = closure_text("missing_functions.log");
  std::filesystem::current_path(was);
  std::filesystem::remove_all(folder);
  EXPECT_THAT(err, HasSubstr(told));
  EXPECT_THAT(log, HasSubstr(told));
}

}  // namespace
}  // namespace closure_room_screen
