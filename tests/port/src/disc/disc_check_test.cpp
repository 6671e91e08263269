// The disc identity check and the whole-disc check over a synthetic disc image, with
// the reference made from that image (or changed on purpose) and every box caught.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/key_texts.h"
#include "doredo/sha1.hpp"
#include "pc_disc_check.h"
#include "pelorin/dvd.h"
#include "support/disc_image_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// What the last box showed, and what the player answers.
struct Box {
  int shown = 0;
  // What catch_box returns: false plays a box that could not be put on the screen.
  bool can_show = true;
  // The button ID handed back; -1 is a box closed without choosing a button.
  int answer = -1;
  SDL_MessageBoxFlags flags = 0;
  std::string title, text;
  std::vector<SDL_MessageBoxButtonData> buttons;
  std::vector<std::string> button_texts;
};
Box g_box;

// Takes the place of SDL's message box: it copies what the box would show into g_box and answers
// at once, so no window opens and no test waits for a player.
bool catch_box(const SDL_MessageBoxData* data, int* button) {
  ++g_box.shown;
  g_box.flags = data->flags;
  g_box.title = data->title;
  g_box.text = data->message;
  g_box.buttons.assign(data->buttons, data->buttons + data->numbuttons);
  // The copied button records still point at the caller's texts, so the texts are kept as strings
  // of their own.
  g_box.button_texts.clear();
  for (int i = 0; i < data->numbuttons; ++i) g_box.button_texts.push_back(data->buttons[i].text);
  *button = g_box.answer;
  return g_box.can_show;
}

// Binary mode keeps line ends as they are in the file. A file that can't be opened reads as an
// empty text.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Output {
  int result;
  std::string out, err;
};

// The synthetic image is built once for the whole program; each test writes its own
// copy into its own folder, which it removes again.
const nodtest::Image& image() {
  // Never deleted, so references to the image stay good until the program ends.
  static const nodtest::Image* made = new nodtest::Image(nodtest::build_image());
  return *made;
}

class DiscCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // With these loaded the boxes show text keys followed by the listed placeholders and their
    // values, such as "check.files.more n=4", so the tests don't depend on the wording shown to
    // players.
    vask_test::load_key_texts({"check.files.table n usa", "check.files.more n", "check.files.count_missing n all",
                               "check.files.count_differ n all"});
    g_box = Box();
    pc_disc_set_message_box(catch_box);
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // literal.
    char dir_template[] = "/tmp/vask_disc_check_XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
    record_ = dir_ + "/disc-check.txt";
    image_path_ = dir_ + "/disc.iso";
    const nodtest::Bytes flat = image().flat();
    // The temporary stream closes at the end of this statement, so the whole image is on disk
    // before the disc is opened.
    std::ofstream(image_path_, std::ios::binary).write(reinterpret_cast<const char*>(flat.data()), flat.size());
    ASSERT_TRUE(doredo_dvd_open(image_path_.c_str()));
    for (const auto& f : image().files) {
      // The path stays null until install(), as the strings in paths_ may still move while rows
      // are added.
      PcDiscFile row{nullptr, uint32_t(f.data.size()), {}};
      const doredo::Sha1Digest d = doredo::Sha1::of(f.data.data(), f.data.size());
      std::copy(d.begin(), d.end(), row.sha1);
      paths_.push_back(f.path);
      rows_.push_back(row);
    }
    fst_entries_ = uint32_t(image().entries.size() + 1);  // and the root
    dol_sha1_ = doredo::sha1_hex(doredo::Sha1::of(image().dol.data(), image().dol.size()));
  }
  // The reference points into this fixture, so it is taken back before the members go. The disc is
  // closed before its image is removed.
  void TearDown() override {
    pc_disc_set_reference(nullptr);
    pc_disc_set_message_box(nullptr);
    doredo_dvd_close();
    std::filesystem::remove_all(dir_);
  }

  // Adds a row for a file the disc does not have.
  void add_absent(const std::string& path) {
    // paths_ and rows_ must grow together: install() pairs them by index.
    paths_.push_back(path);
    rows_.push_back({nullptr, 10, {}});
  }
  // Adds a row for a file of the disc with a digest it does not have.
  void add_changed(size_t file) {
    // The file's matching row stays, so the disc now has one row that agrees and one that differs
    // for the same path, which adds exactly one difference.
    paths_.push_back(paths_[file]);
    PcDiscFile row = rows_[file];
    // Flipping one bit of the true digest is certain to make it wrong, while the size still
    // agrees.
    row.sha1[0] ^= 1;
    rows_.push_back(row);
  }

  // Takes the pointers only now, after the test has made its changes, because adding rows or paths
  // can move them. ref_ is a member since the reference is handed over by address. Each verify()
  // and check_dol() calls this again.
  void install() {
    for (size_t i = 0; i < rows_.size(); ++i) rows_[i].path = paths_[i].c_str();
    ref_ = {dol_sha1_.c_str(), rows_.data(), uint32_t(rows_.size()), fst_entries_, kManifest};
    pc_disc_set_reference(&ref_);
  }

  // Installs the reference as the test left it, then keeps the two output streams apart, since the
  // tests expect progress on one and problems on the other.
  Output verify(const char* image, const char* record, int interactive) {
    install();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int r = pc_disc_verify_files(image, record, interactive);
    Output o{r, "", ""};
    o.out = ::testing::internal::GetCapturedStdout();
    o.err = ::testing::internal::GetCapturedStderr();
    return o;
  }
  Output verify(int interactive) { return verify(image_path_.c_str(), record_.c_str(), interactive); }

  Output check_dol(int show_box) {
    install();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int r = pc_disc_check_main_dol(show_box);
    Output o{r, "", ""};
    o.out = ::testing::internal::GetCapturedStdout();
    o.err = ::testing::internal::GetCapturedStderr();
    return o;
  }

  // Builds the first line expected in the record: manifest, image size and modification time in
  // nanoseconds, with spaces between. A time of 2 s and 5 ns gives 2000000005. It reads the
  // image's state at each call, so its value changes when a test changes the file's time.
  std::string key() const {
    struct stat st;
    EXPECT_EQ(stat(image_path_.c_str(), &st), 0);
    const long long ns = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return std::string(kManifest) + " " + std::to_string(st.st_size) + " " + std::to_string(ns);
  }

  // Forty characters long, which the test with another manifest relies on when it cuts this part
  // off the key.
  static constexpr const char* kManifest = "0123456789abcdef0123456789abcdef01234567";
  std::string dir_, record_, image_path_, dol_sha1_;
  std::vector<std::string> paths_;
  std::vector<PcDiscFile> rows_;
  uint32_t fst_entries_ = 0;
  PcDiscReference ref_{};
};

// ---- Identity check ---------------------------------------------------------------------

TEST_F(DiscCheck, IdentityAcceptsTheExpectedExecutable) {
  const Output o = check_dol(1);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.out, "[disc] main.dol is Vexlorn Brekkaton (USA): SHA-1 " + dol_sha1_ + ", " +
                       std::to_string(image().dol.size()) + " bytes\n");
  EXPECT_EQ(g_box.shown, 0);
}

TEST_F(DiscCheck, IdentityRefusesAnotherExecutableWithABoxWhenAllowed) {
  dol_sha1_ = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
  // Worked out from the image, because dol_sha1_ now holds the digest the reference expects.
  const std::string found = doredo::sha1_hex(doredo::Sha1::of(image().dol.data(), image().dol.size()));
  Output o = check_dol(0);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.err, "[disc] main.dol's SHA-1 is " + found + ", not the USA disc's " + dol_sha1_ +
                       ": another revision, region or a modified disc\n");
  EXPECT_EQ(g_box.shown, 0);

  o = check_dol(1);
  EXPECT_EQ(o.result, 0);
  ASSERT_EQ(g_box.shown, 1);
  // Only the error bit is compared, so other flags may be set beside it.
  EXPECT_EQ(g_box.flags & SDL_MESSAGEBOX_ERROR, SDL_MESSAGEBOX_ERROR);
  EXPECT_EQ(g_box.title, "check.dol.title");
  EXPECT_EQ(g_box.text, "check.dol.text\n\ncheck.verify_hint");
}

TEST_F(DiscCheck, IdentityWithoutABuildDigestRefusesAndNamesTheDisc) {
  dol_sha1_ = "";
  Output o = check_dol(0);
  EXPECT_EQ(o.result, 0);
  EXPECT_THAT(o.err, HasSubstr("no USA disc image at build time"));
  EXPECT_THAT(o.err, HasSubstr("RQ4E01"));
  EXPECT_THAT(o.err, HasSubstr("-DVASK_USA_DISC="));
  // The disc is not blamed for what the build lacks, and no empty digest is printed.
  EXPECT_THAT(o.err, Not(HasSubstr("not the USA disc's")));
  EXPECT_EQ(g_box.shown, 0);

  o = check_dol(1);
  EXPECT_EQ(o.result, 0);
  ASSERT_EQ(g_box.shown, 1);
  EXPECT_EQ(g_box.title, "check.build.title");
  EXPECT_EQ(g_box.text, "check.build.text");
}

TEST_F(DiscCheck, IdentityWithoutADiscRefuses) {
  // TearDown closes the disc once more after this.
  doredo_dvd_close();
  const Output o = check_dol(1);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.err, "[disc] the disc image has no readable main.dol\n");
  // No box comes up here, although this call allowed one.
  EXPECT_EQ(g_box.shown, 0);
}

// ---- Whole-disc check -------------------------------------------------------------------

TEST_F(DiscCheck, MatchingDiscPassesAndIsNotReadAgain) {
  Output o = verify(1);
  EXPECT_EQ(o.result, 1);
  // Compared in part only, as the text behind the last semicolon is left open.
  EXPECT_THAT(o.out, HasSubstr("[disc] whole-disc check: " + std::to_string(rows_.size()) +
                               " files, 0 missing, 0 differ, " + std::to_string(fst_entries_) +
                               " file table entries (the USA disc: " + std::to_string(fst_entries_) + "); "));
  EXPECT_EQ(read_text(record_), key() + "\nok\n");

  // The whole output is compared this time, so a second read of the disc would show as a line with
  // counts.
  o = verify(1);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.out, "[disc] whole-disc check: passed earlier for this image (" + record_ + ")\n");
  EXPECT_EQ(g_box.shown, 0);
}

TEST_F(DiscCheck, RecordedAcceptanceSkipsTheRead) {
  add_absent("not/on/the/disc.fsys");  // would stop the start-up if the disc were read
  // The line ends are CR LF here, and the record must still be recognised.
  std::ofstream(record_) << key() << "\r\naccepted\r\n";
  const Output o = verify(1);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.out,
            "[disc] whole-disc check: differences accepted by the player earlier for this image (" + record_ + ")\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(g_box.shown, 0);
}

TEST_F(DiscCheck, RecordOfAnotherKeyOrWordIsCheckedAgain) {
  // The same image with a new modification time no longer matches its old record.
  const std::string old_key = key();
  // The access time is left alone; only the modification time changes, to 1234567890 s and 5 ns,
  // which the key writes as 1234567890000000005.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 5}};
  ASSERT_EQ(utimensat(AT_FDCWD, image_path_.c_str(), times, 0), 0);
  ASSERT_NE(key(), old_key);
  struct Case {
    const char* what;
    // The cases after the first use the key with the new time, so each differs from a good record
    // in one thing only: the manifest, the word, or having no word.
    std::string record;
  } cases[] = {
      {"changed modification time", old_key + "\nok\n"},
      {"other manifest", "ffffffffffffffffffffffffffffffffffffffff" + key().substr(40) + "\nok\n"},
      {"other word", key() + "\nmaybe\n"},
      {"key only", key() + "\n"},
  };
  for (const Case& c : cases) {
    // Each pass leaves a good record behind, so it has to be overwritten before the next case.
    std::ofstream(record_, std::ios::trunc) << c.record;
    const Output o = verify(1);
    EXPECT_EQ(o.result, 1) << c.what;
    EXPECT_THAT(o.out, HasSubstr("[disc] whole-disc check: " + std::to_string(rows_.size()) + " files")) << c.what;
    EXPECT_EQ(read_text(record_), key() + "\nok\n") << c.what;
  }
}

TEST_F(DiscCheck, WithoutAnImageKeyNoRecordIsReadOrWritten) {
  std::ofstream(record_) << "\nok\n";  // an empty key would match an empty first line
  const std::string missing_image = dir_ + "/gone.iso";
  // Neither a null path nor a path to no file yields a size and time, so there is no key. The
  // check itself still runs, over the disc that SetUp opened.
  for (const char* image : {static_cast<const char*>(nullptr), missing_image.c_str()}) {
    const Output o = verify(image, record_.c_str(), 1);
    EXPECT_EQ(o.result, 1);
    EXPECT_THAT(o.out, HasSubstr("[disc] whole-disc check: " + std::to_string(rows_.size()) + " files"));
    EXPECT_EQ(read_text(record_), "\nok\n");
  }
  // Nor without a record path.
  std::filesystem::remove(record_);
  EXPECT_EQ(verify(image_path_.c_str(), nullptr, 1).result, 1);
  EXPECT_FALSE(std::filesystem::exists(record_));
}

TEST_F(DiscCheck, TwelveMissingFilesListEightAndTheRest) {
  for (int i = 0; i < 12; ++i) add_absent("gone/file" + std::to_string(i) + ".fsys");
  const size_t all = rows_.size();
  Output o = verify(1);
  EXPECT_EQ(o.result, 0);
  // The error output names the twelfth file too, though the box stops after eight.
  EXPECT_THAT(o.err, HasSubstr("[disc] gone/file11.fsys: missing\n"));
  ASSERT_EQ(g_box.shown, 1);
  EXPECT_EQ(g_box.flags & SDL_MESSAGEBOX_ERROR, SDL_MESSAGEBOX_ERROR);
  EXPECT_EQ(g_box.title, "check.files.title_missing");
  std::string names;
  for (int i = 0; i < 8; ++i) names += "\n  gone/file" + std::to_string(i) + ".fsys check.files.missing_tag";
  // Eight names are listed and 12 - 8 = 4 are left for the closing line. The total counts the
  // twelve added rows as well.
  EXPECT_EQ(g_box.text, "check.files.missing\n\ncheck.files.count_missing n=12 all=" + std::to_string(all) + names +
                            "\n  check.files.more n=4\n\ncheck.files.use_complete\n\ncheck.verify_hint");
  // A refusal is not recorded, so the next start checks the disc again.
  EXPECT_FALSE(std::filesystem::exists(record_));

  // An automated run stops too, without a box.
  g_box = Box();
  // Missing files stop a run that can't ask, unlike files that merely differ.
  o = verify(0);
  EXPECT_EQ(o.result, 0);
  EXPECT_THAT(o.err, HasSubstr("[disc] missing files: stopping\n"));
  EXPECT_EQ(g_box.shown, 0);
}

TEST_F(DiscCheck, MoreFileTableEntriesAskWithTheTableLine) {
  const uint32_t entries = fst_entries_;
  // The rows still match the disc, so the entry count is the only difference, and the box reports
  // n=0 files beside the table line.
  fst_entries_ = entries - 1;  // the reference disc had one entry fewer
  // The ID of the button that plays anyway.
  g_box.answer = 1;
  Output o = verify(1);
  EXPECT_EQ(o.result, 1);
  ASSERT_EQ(g_box.shown, 1);
  EXPECT_EQ(g_box.flags & SDL_MESSAGEBOX_WARNING, SDL_MESSAGEBOX_WARNING);
  EXPECT_EQ(g_box.title, "check.files.title_differ");
  EXPECT_EQ(g_box.text, "check.files.not_exact\n\ncheck.files.count_differ n=0 all=" + std::to_string(rows_.size()) +
                            "\n  (check.files.table n=" + std::to_string(entries) +
                            " usa=" + std::to_string(entries - 1) + ")\n\ncheck.files.modified\n\ncheck.verify_hint");
  // The IDs matter as well as the order: 0 quits and belongs to Escape, 1 plays and belongs to
  // Return.
  ASSERT_EQ(g_box.buttons.size(), 2u);
  EXPECT_EQ(g_box.buttons[0].buttonID, 0);
  EXPECT_EQ(g_box.button_texts[0], "check.files.quit");
  EXPECT_EQ(g_box.buttons[0].flags, SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
  EXPECT_EQ(g_box.buttons[1].buttonID, 1);
  EXPECT_EQ(g_box.button_texts[1], "check.files.play_anyway");
  EXPECT_EQ(g_box.buttons[1].flags, SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
  EXPECT_THAT(o.err, HasSubstr("[disc] the player chose to play anyway (remembered for this image)\n"));
  // The word differs from the "ok" of a clean pass, and a later start reports it differently.
  EXPECT_EQ(read_text(record_), key() + "\naccepted\n");
}

TEST_F(DiscCheck, DifferencesQuitUnlessThePlayerChoosesToPlay) {
  add_changed(0);
  struct Case {
    const char* what;
    bool can_show;
    int answer;
  } cases[] = {{"quit", true, 0}, {"box closed", true, -1}, {"no box", false, 1}};
  for (const Case& c : cases) {
    g_box = Box();
    g_box.can_show = c.can_show;
    g_box.answer = c.answer;
    const Output o = verify(1);
    EXPECT_EQ(o.result, 0) << c.what;
    EXPECT_EQ(g_box.shown, 1) << c.what;
    EXPECT_THAT(o.err, HasSubstr("[disc] " + paths_[0] + ": differs from the USA disc\n")) << c.what;
    EXPECT_THAT(o.err, HasSubstr("[disc] the player chose to quit\n")) << c.what;
    // Quitting leaves no record, so the player is asked again at the next start.
    EXPECT_FALSE(std::filesystem::exists(record_)) << c.what;
  }
}

TEST_F(DiscCheck, AutomatedRunsGoOnDespiteDifferences) {
  add_changed(1);
  const Output o = verify(0);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(g_box.shown, 0);
  EXPECT_THAT(o.err, HasSubstr("[disc] differences: going on (an automated run)\n"));
  // Going on without being asked is not an acceptance: with no record, a later interactive run
  // still checks the disc.
  EXPECT_FALSE(std::filesystem::exists(record_));
}

// Up to 50 differing files read as a modified disc, more as a damaged one; the list
// names the first eight (differing files carry no tag).
TEST_F(DiscCheck, ManyDifferencesReadAsDamage) {
  for (int changed : {50, 51}) {
    // Cuts both lists back to the image's own files, or the second pass would carry the 50 rows of
    // the first as well.
    rows_.resize(image().files.size());
    paths_.resize(rows_.size());
    // The same file is added each time; every row counts as a difference of its own, so the list
    // repeats one path.
    for (int i = 0; i < changed; ++i) add_changed(0);
    g_box = Box();
    // The box's answer is still -1, so the check ends as a quit and leaves no record that would
    // let the second pass skip the read.
    verify(1);
    ASSERT_EQ(g_box.shown, 1);
    EXPECT_THAT(g_box.text, HasSubstr("count_differ n=" + std::to_string(changed)));
    // The line break straight after the path shows that no tag follows it.
    EXPECT_THAT(g_box.text, HasSubstr("\n  " + paths_[0] + "\n"));
    // 50 differences leave 42 beyond the eight named, 51 leave 43.
    EXPECT_THAT(g_box.text, HasSubstr("check.files.more n=" + std::to_string(changed - 8)));
    EXPECT_THAT(g_box.text, HasSubstr(changed > 50 ? "check.files.damaged" : "check.files.modified"));
    EXPECT_THAT(g_box.text, Not(HasSubstr(changed > 50 ? "check.files.modified" : "check.files.damaged")));
  }
}

TEST_F(DiscCheck, EmptyReferenceSkipsTheCheck) {
  rows_.clear();
  paths_.clear();
  const Output o = verify(1);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.out,
            "[disc] this build has no reference list (no USA disc image at build time): whole-disc check skipped\n");
  // The start-up goes on, but a skipped check is not recorded as a passed one.
  EXPECT_FALSE(std::filesystem::exists(record_));
}

}  // namespace
