// A kept language disc's archives standing in for the supported disc's: with German
// chosen and a European disc kept, the regional texts' own start puts the disc's German
// archive in place of the US disc's archive of that path, so that the game's reads of the
// file give the German bytes, while each read is timed as the same piece of the US file
// and the archive cache reserves the US file's room for it. An archive whose id is not the
// US file's is left out with its line; damaged heads are refused whole.
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"
#include "pc_lang.h"
#include "pc_lang_files.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_settings.h"
#include "pelorin/dvd.h"
#include "support/fsys_test_writer.h"
#include "support/language_disc_writer.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "vask/bridge/hooks.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kCommon = 0x0A, kField = 0x0C, kGroup = 0x0777;
const uint32_t kBankId = langdisc::entry_id(langdisc::kBank, 1);
const uint32_t kPictureId = langdisc::entry_id(langdisc::kTexture, 2);
const uint32_t kGermanOnlyId = langdisc::entry_id(langdisc::kTexture, 3);

// An entry's place and stored size in an archive the writer made, by its table position.
struct Place {
  uint32_t offset, stored;
};
Place place_of(const Bytes& archive, const fsys_test::Layout& l, size_t i) {
  return {doredo::load_be32(&archive[l.records[i] + 4]), doredo::load_be32(&archive[l.records[i] + 0x14])};
}

uint32_t round32(uint32_t v) { return (v + 31) & ~31u; }

// The game's read of a whole disc file, as it reads an archive: 32-byte lengths into a
// 32-byte aligned buffer.
Bytes read_file(const char* path, DVDFileInfo* fi) {
  if (!DVDOpen(path, fi)) return {};
  const uint32_t length = fi->length;
  alignas(32) static uint8_t buffer[1 << 16];
  if (round32(length) > sizeof buffer || DVDRead(fi, buffer, s32(round32(length)), 0) < s32(length)) return {};
  return Bytes(buffer, buffer + length);
}

class LangFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"VASK_PRESET", "VASK_PAD_SCRIPT", "VASK_WINDOW", "VASK_LANG", "VASK_DVD_TRACE_LOG"}) {
      env_.set(v, nullptr);
    }
    folder_ = std::make_unique<vask_test::TempFolder>("vask_lang_files");
    env_.set("VASK_ROOT", folder_->path().c_str());
    pc_paths_reset();
    pc_settings_reset();
    pc_settings_load(folder_->path().c_str());
    char out[1400];
    rom_ = pc_paths_get(PC_PLACE_ROM, nullptr, out, sizeof out);
    other_ = pc_paths_get(PC_PLACE_ROM_OTHER, nullptr, out, sizeof out);
    fs::create_directories(rom_);
    fs::create_directories(other_);
    pc_game_text_reset();

    us_common_ = fsys_test::build_archive(
        kCommon, {{kBankId, kGroup, langdisc::bank(1, {{5, u"Voltik"}})}, {kPictureId, kGroup, Bytes(200, 0x11)}},
        false, &us_layout_);
    de_common_ = fsys_test::build_archive(kCommon,
                                          {{kGermanOnlyId, kGroup, Bytes(40, 0x33)},
                                           {kPictureId, kGroup, Bytes(330, 0x22)},
                                           {kBankId, kGroup, langdisc::bank(1, {{5, u"Voltikus"}})}},
                                          false, &de_layout_);
    langdisc::Disc us;
    us.id = "RQ4E01";
    us.files = {{"common.fsys", us_common_},
                {"field/field.fsys", fsys_test::build_archive(kField, {{kPictureId, 0, Bytes(64, 1)}})}};
    write(rom_ + "vexlorn.iso", us);
  }
  void TearDown() override {
    pc_game_text_reset();
    doredo_dvd_close();
    pc_settings_reset();
    env_.restore();
    pc_paths_reset();
  }
  static void write(const std::string& path, const langdisc::Disc& d) {
    const Bytes b = d.image();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  // A European disc: English beside German, and a German field archive whose id is not
  // the US file's.
  void keep_europe() {
    langdisc::Disc eu;
    eu.id = "RQ4P01";
    eu.files = {{"common.fsys", us_common_},
                {"common_de.fsys", de_common_},
                {"field/field_de.fsys", fsys_test::build_archive(kField + 1, {{kPictureId, 0, Bytes(96, 2)}})}};
    write(other_ + "europe.iso", eu);
  }
  // The program's start: the ROM folder's disc found and opened, then the texts' start.
  std::string start() {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int found = pc_platform_disc_scan(nullptr, 0);
    pc_game_text_start();
    pc_region_text_finish();
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(found, 1) << log;
    return log;
  }
  vasktest::ScopedEnv env_;
  std::unique_ptr<vask_test::TempFolder> folder_;
  std::string rom_, other_;
  Bytes us_common_, de_common_;
  fsys_test::Layout us_layout_, de_layout_;
};

TEST_F(LangFiles, TheChosenLanguagesArchiveIsReadInPlaceOfTheUsDiscsAndTimedAndCachedAsIt) {
  keep_europe();
  pc_settings_set_string("game_language", "de");
  const std::string log = start();
  ASSERT_STREQ(pc_game_text_language(), "de") << log;
  EXPECT_NE(log.find("[lang_files] 1 archive of europe.iso stands in for the US disc's (de)"), std::string::npos)
      << log;
  EXPECT_NE(log.find("[lang_files] /field/field_de.fsys of europe.iso: its archive id is not the US file's: the "
                     "game keeps its own"),
            std::string::npos)
      << log;

  // The game's read of the file gives the German archive; the other keeps the US bytes.
  DVDFileInfo fi{};
  EXPECT_EQ(read_file("/common.fsys", &fi), de_common_);
  void* overlay = doredo_dvd_overlay_handle(&fi);
  ASSERT_NE(overlay, nullptr);
  DVDFileInfo field{};
  EXPECT_EQ(read_file("/field/field.fsys", &field).size(), field.length);
  EXPECT_EQ(doredo_dvd_overlay_handle(&field), nullptr);

  // A read of a piece is timed as the same piece of the US file, the head as it is.
  const Place de_picture = place_of(de_common_, de_layout_, 1), us_picture = place_of(us_common_, us_layout_, 1);
  const Place de_bank = place_of(de_common_, de_layout_, 2), us_bank = place_of(us_common_, us_layout_, 0);
  env_.set("VASK_DVD_TRACE_LOG", "1");
  testing::internal::CaptureStderr();
  uint32_t offset = de_picture.offset, length = round32(de_picture.stored);
  EXPECT_EQ(pc_lang_files_disc_timing(overlay, &offset, &length), 1);
  EXPECT_EQ(offset, us_picture.offset);
  EXPECT_EQ(length, us_picture.stored);
  const std::string timed = testing::internal::GetCapturedStderr();
  char line[160];
  snprintf(line, sizeof line, "[lang_files] read of /common.fsys at 0x%X+%u timed as the US file's 0x%X+%u\n",
           de_picture.offset, round32(de_picture.stored), us_picture.offset, us_picture.stored);
  EXPECT_NE(timed.find(line), std::string::npos) << timed;
  offset = de_bank.offset + 4, length = 8;
  EXPECT_EQ(pc_lang_files_disc_timing(overlay, &offset, &length), 1);
  EXPECT_EQ(offset, us_bank.offset + 4);
  EXPECT_EQ(length, 8u);
  for (uint32_t head : {0u, 0x40u}) {
    offset = head, length = 0x20;
    EXPECT_EQ(pc_lang_files_disc_timing(overlay, &offset, &length), 0);
    EXPECT_EQ(offset, head);
    EXPECT_EQ(length, 0x20u);
  }
  offset = place_of(de_common_, de_layout_, 0).offset, length = 64;
  EXPECT_EQ(pc_lang_files_disc_timing(overlay, &offset, &length), 0) << "German alone: its own place";
  offset = de_picture.offset, length = 32;
  int stranger = 0;
  EXPECT_EQ(pc_lang_files_disc_timing(&stranger, &offset, &length), 0) << "a handle not handed out here";

  // The archive cache reserves the US file's room for the German pieces.
  ASSERT_NE(VaskHook_FsysCacheRoom, nullptr);
  EXPECT_EQ(VaskHook_FsysCacheRoom(u32(de_common_.size()), kCommon, ~0u, ~0u), u32(us_common_.size()));
  EXPECT_EQ(VaskHook_FsysCacheRoom(round32(de_picture.stored), kCommon, kGroup, kPictureId),
            round32(us_picture.stored));
  EXPECT_EQ(VaskHook_FsysCacheRoom(de_bank.stored, kCommon, kGroup, kBankId), us_bank.stored);
  EXPECT_EQ(VaskHook_FsysCacheRoom(u32(de_layout_.region), kCommon, 0, 1), u32(us_layout_.region));
  EXPECT_EQ(VaskHook_FsysCacheRoom(77, kCommon, kGroup, kPictureId), 77u) << "another size: as asked";
  EXPECT_EQ(VaskHook_FsysCacheRoom(40, kCommon, kGroup, kGermanOnlyId), 40u);
  EXPECT_EQ(VaskHook_FsysCacheRoom(0x1000, kField, ~0u, ~0u), 0x1000u);

  // The reset takes the overlay away: the disc's own file again.
  EXPECT_TRUE(DVDClose(&fi));
  pc_game_text_reset();
  EXPECT_EQ(read_file("/common.fsys", &fi), us_common_);
  EXPECT_EQ(doredo_dvd_overlay_handle(&fi), nullptr);
  DVDClose(&fi);
  DVDClose(&field);
}

// English keeps the US files; so does French from a European disc that has no French
// archives.
TEST_F(LangFiles, EnglishOrADiscWithoutTheLanguagesArchivesKeepsTheUsFiles) {
  for (const char* language : {"en", "fr"}) {
    SCOPED_TRACE(language);
    const bool french = std::string(language) == "fr";
    if (french) keep_europe();
    pc_settings_set_string("game_language", language);
    const std::string log = start();
    EXPECT_STREQ(pc_game_text_language(), language);
    EXPECT_EQ(log.find("[lang_files]") == std::string::npos, !french) << log;
    if (french)
      EXPECT_NE(log.find("[lang_files] 0 archives of europe.iso stand in for the US disc's (fr)"), std::string::npos)
          << log;
    DVDFileInfo fi{};
    EXPECT_EQ(read_file("/common.fsys", &fi), us_common_);
    EXPECT_EQ(doredo_dvd_overlay_handle(&fi), nullptr);
    DVDClose(&fi);
    pc_game_text_reset();
  }
}

// The pairing of two heads: damage anywhere refuses the whole file.
TEST(LangFilesPairing, DamagedOrStrangeHeadsAreRefusedWhole) {
  fsys_test::Layout ul, dl;
  const Bytes us = fsys_test::build_archive(kCommon, {{kPictureId, kGroup, Bytes(100, 1)}}, false, &ul);
  const Bytes de = fsys_test::build_archive(kCommon, {{kPictureId, kGroup, Bytes(150, 2)}}, false, &dl);
  struct Case {
    const char* what;
    std::function<void(Bytes&, Bytes&, pc_lang_files::File&)> damage;
    const char* why;  // null: paired
  };
  const std::vector<Case> cases = {
      {"whole", [](Bytes&, Bytes&, pc_lang_files::File&) {}, nullptr},
      {"an entry past its file",
       [&](Bytes& d, Bytes&, pc_lang_files::File&) { fsys_test::put32(d, dl.records[0] + 0x14, 0x7FFFFFFF); },
       "its head or the US file's is no archive whose entries lie inside its file"},
      {"a US entry past its file",
       [&](Bytes&, Bytes& u, pc_lang_files::File&) { fsys_test::put32(u, ul.records[0] + 4, 0xFFFFFFF0); },
       "its head or the US file's is no archive whose entries lie inside its file"},
      {"no magic", [](Bytes& d, Bytes&, pc_lang_files::File&) { d[0] = 'X'; },
       "its head or the US file's is no archive whose entries lie inside its file"},
      {"a head cut short", [](Bytes& d, Bytes&, pc_lang_files::File&) { d.resize(0x20); },
       "its head or the US file's is no archive whose entries lie inside its file"},
      {"a file shorter than its head says", [](Bytes&, Bytes&, pc_lang_files::File& f) { f.size = 0x40; },
       "its head claims more than its file holds"},
      {"another archive's id", [](Bytes&, Bytes& u, pc_lang_files::File&) { fsys_test::put32(u, 8, kField); },
       "its archive id is not the US file's"},
      {"a region past the file", [](Bytes& d, Bytes&, pc_lang_files::File&) { fsys_test::put32(d, 0x1C, 0x10000000); },
       "its head claims more than its file holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes d = de, u = us;
    pc_lang_files::File f;
    f.size = uint32_t(de.size());
    f.us_size = uint32_t(us.size());
    c.damage(d, u, f);
    std::string why;
    const bool paired =
        pc_lang_files::pair_archive(d.data(), std::min<size_t>(d.size(), f.size), u.data(), u.size(), f, &why);
    if (c.why == nullptr) {
      EXPECT_TRUE(paired) << why;
      ASSERT_EQ(f.pieces.size(), 1u);
      EXPECT_EQ(f.pieces[0].stored, 150u);
      EXPECT_EQ(f.pieces[0].us_stored, 100u);
    } else {
      EXPECT_FALSE(paired);
      EXPECT_EQ(why, c.why);
      EXPECT_TRUE(f.pieces.empty());
      EXPECT_EQ(pc_lang_files::room(f, 150, kGroup, kPictureId), 150u);
    }
  }
}

}  // namespace
