// The move viewer's file mode on files in the test's own temporary folder: a command file
// loads slot 0 (owner resource, sequence, colour file) once; short command files and paths
// without their end are refused with a line; and the failure bits the sequences report are
// collected only in the file mode's engine.
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "sequence/waza_viewer.h"
#include "sequence_fixture.h"

namespace {

using namespace seqtest;
namespace fs = std::filesystem;

class WazaViewer : public SequenceFixture {
 protected:
  void SetUp() override {
    SequenceFixture::SetUp();
    std::string tmpl = (fs::temp_directory_path() / "vask_viewer_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    wazaViewerState = WazaViewerState{};
    wazaViewerWork = WazaViewerWork{};
    fakes().version_minor = 2;
  }
  void TearDown() override {
    wazaViewerWork = WazaViewerWork{};
    memset(wazaViewerCommandPath, 0, sizeof wazaViewerCommandPath);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    SequenceFixture::TearDown();
  }

  std::string put(const std::string& name, const Bytes& b) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return p.string();
  }
  static void text(Bytes& b, size_t at, const std::string& s) { memcpy(b.data() + at, s.c_str(), s.size() + 1); }
  // A command file in native order: the flag, the three paths and the options word.
  std::string command(u32 flag, const std::string& sequence, const std::string& model, const std::string& colour,
                      size_t size = WAZA_VIEWER_COMMAND_BYTES) {
    Bytes b(WAZA_VIEWER_COMMAND_BYTES, 0);
    memcpy(b.data(), &flag, 4);
    text(b, 8, sequence);
    text(b, 520, model);
    text(b, 1032, colour);
    b.resize(size);
    const std::string path = put("command.bin", b);
    strcpy(wazaViewerCommandPath, path.c_str());
    return path;
  }

  fs::path dir_;
};

TEST_F(WazaViewer, TheFileModeLoadsSlotZeroFromTheCommandFile) {
  File f;
  f.mode = 6;
  f.entries = {at_tick(1, value(0, 4), 0)};
  const std::string sequence = put("move.wzx", write(f));
  const std::string model = put("owner.bin", owner_file(0));
  Bytes colour(20, 0);
  const u32 words[5] = {2, 1, 0, 3, 0xFF10207Fu};  // swap red and blue; modulation red 127, green 32, blue 16
  memcpy(colour.data(), words, sizeof words);
  const std::string colours = put("colour.bin", colour);
  command(1, sequence, model, colours);
  fakes().calls.clear();
  wazaViewerPollCommandFile();
  auto* o = reinterpret_cast<WazaEffect*>(uintptr_t(wazaViewerWork.owner[0]));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(wazaViewerState.loadState, 2);
  EXPECT_NE(wazaSequenceGetWaza(o, 0, 0), nullptr) << "the sequence is on the owner as id 0, part 0";
  EXPECT_EQ(o->facing, -1);
  EXPECT_EQ(wazaSequenceOwnerIsVisible(o), 1);
  EXPECT_EQ(wazaViewerState.attachPoint, -1);
  const std::string m = name_of(reinterpret_cast<void*>(uintptr_t(o->model)));
  const std::vector<std::string> colour_calls = {"colour swap " + m + " 2103", "modulation " + m + " 127,32,16,255"};
  std::vector<std::string> seen;
  for (const std::string& c : fakes().calls) {
    if (c.rfind("colour swap", 0) == 0 || c.rfind("modulation", 0) == 0) seen.push_back(c);
  }
  EXPECT_EQ(seen, colour_calls);
  EXPECT_TRUE(kxtest::logged("wazaViewer: the command file cannot be written back on this platform"));
  EXPECT_STREQ(wazaViewerState.sequencePath, sequence.c_str());

  // The flag is not set: nothing new is loaded.
  command(0, sequence, model, colours);
  wazaViewerPollCommandFile();
  EXPECT_EQ(wazaViewerWork.owner[0], u32(uintptr_t(o)));
}

TEST_F(WazaViewer, ABrokenCommandFileIsRefused) {
  const std::string model = put("owner.bin", owner_file(0));
  struct Case {
    const char* name;
    size_t size;
    bool unended;
    const char* line;
  } cases[] = {
      {"shorter than its layout", 1000, false, "fewer than 1552"},
      {"a path without its end", WAZA_VIEWER_COMMAND_BYTES, true, "the sequence path of the command file has no end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    command(1, "", model, "", c.size);
    if (c.unended) {
      Bytes b(WAZA_VIEWER_COMMAND_BYTES, 'a');
      const u32 flag = 1;
      memcpy(b.data(), &flag, 4);
      strcpy(wazaViewerCommandPath, put("command.bin", b).c_str());
    }
    wazaViewerPollCommandFile();
    EXPECT_TRUE(kxtest::logged(c.line));
    EXPECT_EQ(wazaViewerWork.owner[0], 0u) << "nothing loaded";
  }
  strcpy(wazaViewerCommandPath, (dir_ / "missing.bin").string().c_str());
  wazaViewerPollCommandFile();
  EXPECT_TRUE(kxtest::logged("wazaViewer: cannot open the command file"));
}

TEST_F(WazaViewer, FailureBitsAreCollectedInTheFileModeOnly) {
  WazaEffect* o = creature(7);
  ASSERT_NE(o, nullptr);
  place_sequence(5, {at_tick(5, sound(90, 0, 1), 0), at_tick(5, sound(91, 0, 1), 0)});
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  wazaSequenceSysStartWaza(o, 5, 4);
  EXPECT_EQ(wazaViewerState.errors, u32(WAZA_VIEWER_ERROR_SOUND)) << "the second fanfare";
  wazaSequenceSysStopWaza(o, 5, 4);
  fakes().version_minor = 0;
  wazaViewerState.errors = 0;
  wazaViewerSetErrorFlag(WAZA_VIEWER_ERROR_KIND);
  EXPECT_EQ(wazaViewerState.errors, 0u);
}

}  // namespace
