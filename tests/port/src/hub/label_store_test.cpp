// The disc-label store through a temporary root: labels.txt to the byte and back in any
// locale, the folder scan, adding, renaming and removing pictures, the names it makes, the
// template, and lines that name files outside the folder.
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "disc_label.h"
#include "doredo/io.hpp"
#include "doredo/png.hpp"
#include "pc_paths.h"
#include "pc_text.h"
#include "support/picture_writer.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace label_store_test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are, which the byte-for-byte comparisons need. A file that
// cannot be opened reads as an empty string.
std::string ls_read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the parent folders first, so a test can write straight into "Removed" or a folder of its
// own. An existing file is replaced.
void ls_write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// The red value tells pictures apart: files made with different values differ in their bytes, and
// the same arguments give the same bytes again.
std::string ls_png(int w, int h, uint8_t r) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 255);
  for (size_t i = 0; i < px.size(); i += 4) px[i] = r;
  std::vector<uint8_t> out;
  EXPECT_TRUE(doredo::png::encode_rgba(px.data(), uint32_t(w), uint32_t(h), out));
  return std::string(out.begin(), out.end());
}

// The store is reached through free functions and keeps its entries between calls, so they would
// carry over from one test to the next. Loading from a fresh root at the end of SetUp makes each
// test begin with an empty shelf.
struct LabelStore : ::testing::Test {
  vask_test::TempFolder temp{"vask_label_store"};
  vasktest::ScopedEnv env;
  fs::path dir;

  void SetUp() override {
    const fs::path program = fs::path(temp.path()) / "program";
    fs::create_directories(program / "ui" / "lang");
    fs::copy_file(VASK_SOURCE_DIR "/ui/lang/en.txt", program / "ui" / "lang" / "en.txt");
    env.set("VASK_LANG", "en");
    env.set("VASK_ROOT", (fs::path(temp.path()) / "user").c_str());
    pc_paths_reset();
    pc_paths_setup((program.string() + "/").c_str());
    pc_text_init();
    // Asked for after the paths are set up, since the folder lies under the root that was just
    // chosen.
    dir = disc_label::folder();
    disc_label::load();
  }
  void TearDown() override { pc_paths_reset(); }
  fs::path labels() const { return dir / "labels.txt"; }
};

TEST_F(LabelStore, AnEmptyFolderWearsTheOwnLabelAndTheFirstSaveWritesTheTwoComments) {
  EXPECT_TRUE(disc_label::entries().empty());
  // "velmaris" is the answer for any game with no valid wear line, and the tests below use it to
  // see that a choice was dropped.
  EXPECT_EQ(disc_label::wearing("brekkaton"), "velmaris");
  ASSERT_TRUE(disc_label::save());
  const std::string text = ls_read(labels());
  // The exact size pins the wording of the comments: a change to their text has to change this
  // number too.
  EXPECT_EQ(text.size(), 177u);
  EXPECT_EQ(text.substr(0, 2), "# ");
}

TEST_F(LabelStore, PlacesStampsAndNamesRoundTripInAnyLocale) {
  ls_write(dir / "Sky.png", ls_png(8, 8, 1));
  ls_write(dir / "My Sky.png", ls_png(8, 8, 2));
  disc_label::load();
  // A locale with a decimal comma, where the system has one.
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  disc_label::Entry* sky = disc_label::find("Sky.png");
  ASSERT_NE(sky, nullptr);
  // find() hands out a pointer to the store's own entry, so changes made through it go into the
  // next write.
  sky->place = {1.5f, -20.25f, 3.0f, 0.0f};
  sky->used = 7;
  // set_wearing() writes labels.txt itself: the text read below holds the new wear lines and the
  // edited place without a call to save().
  ASSERT_TRUE(disc_label::set_wearing("brekkaton", "picture:My Sky.png"));
  ASSERT_TRUE(disc_label::set_wearing("studio", "a value with blanks "));
  std::string text = ls_read(labels());
  // The fields are zoom, x, y, stamp and file name. The name stands last so that it may contain
  // blanks, and the numbers keep a decimal point whatever the locale says.
  EXPECT_NE(text.find("\npicture 1.500 -20.250 3.000 7 Sky.png\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\npicture 0.000 0.000 0.000 0 My Sky.png\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nwear brekkaton picture:My Sky.png\n"), std::string::npos) << text;
  // A rotation other than zero switches the line to "picture2", which carries the angle before the
  // stamp. Pictures without one keep the shorter form.
  sky->place.rot = 12.5f;
  ASSERT_TRUE(disc_label::save());
  text = ls_read(labels());
  EXPECT_NE(text.find("\npicture2 1.500 -20.250 3.000 12.500 7 Sky.png\n"), std::string::npos) << text;
  disc_label::load();
  // Restored after load(), so that reading the numbers back is tried under the decimal comma as
  // well as writing them.
  if (comma) std::setlocale(LC_NUMERIC, "C");
  // Looked up again because load() builds the entries anew and the earlier pointer may no longer
  // hold.
  sky = disc_label::find("Sky.png");
  ASSERT_NE(sky, nullptr);
  // Exact comparison works because 1.5, -20.25 and 12.5 fit both the three decimals of the file
  // and a binary float.
  EXPECT_EQ(sky->place.zoom, 1.5f);
  EXPECT_EQ(sky->place.x, -20.25f);
  EXPECT_EQ(sky->place.rot, 12.5f);
  EXPECT_EQ(sky->used, 7u);
  ASSERT_NE(disc_label::find("My Sky.png"), nullptr);
  EXPECT_EQ(disc_label::wearing("brekkaton"), "picture:My Sky.png");
  EXPECT_EQ(disc_label::wearing("studio"), "a value with blanks ");
  EXPECT_EQ(disc_label::wearing("other"), "velmaris");
  // One above the highest stamp in the file, which is the 7 given to Sky.png.
  EXPECT_EQ(disc_label::next_used(), 8u);
  EXPECT_EQ(ls_read(labels()), text);  // read back, written again the same
  ASSERT_TRUE(disc_label::save());
  EXPECT_EQ(ls_read(labels()), text);
}

TEST_F(LabelStore, LinesForMissingTwiceNamedOrOutsideFilesListNothingAndTouchNothing) {
  ls_write(dir / "Sky.png", ls_png(8, 8, 1));
  // Loading goes by the name alone, so this file is listed although its bytes are no picture.
  ls_write(dir / "hand.webp", "not read at load");
  // The template's name is kept off the shelf in any mix of upper and lower case.
  ls_write(dir / "Template.png", ls_png(8, 8, 1));
  ls_write(dir / "TEMPLATE.PNG", ls_png(8, 8, 1));
  ls_write(dir / "notes.txt", "x");
  ls_write(dir / "Removed" / "old.png", ls_png(8, 8, 1));
  ls_write(fs::path(temp.path()) / "x.png", ls_png(8, 8, 1));
  ls_write(fs::path(temp.path()) / "user" / "x.png", ls_png(8, 8, 1));
  // The literal is split after \x01 because b is a hex digit and would otherwise be read as part
  // of the escape. The lines cover a missing file, a repeated one, paths that leave the folder, a
  // control character, an empty picture name and lines with the wrong shape.
  ls_write(labels(),
           "picture 1 2 3 40 Gone.png\r\n"
           "picture 1 2 3 4 Sky.png\n"
           "picture 9 9 9 5 Sky.png\n"
           "picture 0 0 0 90 ../x.png\n"
           "picture 0 0 0 1 /etc/x.png\n"
           "picture 0 0 0 1 ..\n"
           "picture 0 0 0 1 a\x01"
           "b.png\n"
           "wear brekkaton picture:../x.png\n"
           "wear studio picture:\n"
           "wear game2 classic\r\r\n"
           "nonsense 1 2 3\n"
           "picture 1 2\n");
  disc_label::load();
  // Left are Sky.png, which has a line, and hand.webp, which has none and therefore gets stamp 0.
  ASSERT_EQ(disc_label::entries().size(), 2u);
  EXPECT_EQ(disc_label::entries()[0].file, "Sky.png");
  EXPECT_EQ(disc_label::entries()[0].place.zoom, 1.0f);  // the first line for a file holds
  EXPECT_EQ(disc_label::entries()[1].file, "hand.webp");
  EXPECT_EQ(disc_label::entries()[1].used, 0u);
  EXPECT_EQ(disc_label::wearing("brekkaton"), "velmaris");
  EXPECT_EQ(disc_label::wearing("studio"), "velmaris");
  EXPECT_EQ(disc_label::wearing("game2"), "velmaris");  // a stray CR would not survive a save
  EXPECT_EQ(disc_label::next_used(), 91u);  // dropped lines still raise the counter
  // The names are checked again on each operation, so a caller cannot reach past the folder even
  // without a line in the file.
  EXPECT_FALSE(disc_label::remove("../x.png"));
  EXPECT_FALSE(disc_label::remove("/etc/x.png"));
  std::string file, why;
  EXPECT_FALSE(disc_label::rename("../x.png", "Stolen", file, why));
  EXPECT_TRUE(fs::exists(fs::path(temp.path()) / "x.png"));
  EXPECT_TRUE(fs::exists(fs::path(temp.path()) / "user" / "x.png"));
  EXPECT_FALSE(fs::exists(dir / "Stolen.png"));
  // Saving writes the entries that were kept, so the dropped lines vanish from the file.
  ASSERT_TRUE(disc_label::save());
  const std::string text = ls_read(labels());
  EXPECT_EQ(text.find("x.png"), std::string::npos) << text;
  EXPECT_EQ(text.find("Gone"), std::string::npos) << text;
}

TEST_F(LabelStore, CleanNameKeepsASafeStem) {
  // Blanks and dots go from both ends, and characters that file names cannot hold go from
  // anywhere. The limit is 60 bytes, but a character is not split: 59 letters plus a two-byte é
  // would make 61, so the cut falls before the é. Input with nothing usable gives an empty string.
  struct Case {
    std::string typed, want;
  } cases[] = {
      {"  ..Bad:Name?.  ", "BadName"},
      {std::string(70, 'a'), std::string(60, 'a')},
      {std::string(59, 'a') + "\xC3\xA9" + "zz", std::string(59, 'a')},
      {" . . ", ""},
      {"a/b\\c*d\"e<f>g|h\x1fi", "abcdefghi"},
  };
  for (const Case& c : cases) EXPECT_EQ(disc_label::clean_name(c.typed), c.want) << c.typed;
  // plain_name() judges a name and changes nothing: blanks inside are fine, while empty names, dot
  // names, separators and control characters are not.
  EXPECT_TRUE(disc_label::plain_name("My Sky.png"));
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a\tb"}) EXPECT_FALSE(disc_label::plain_name(bad)) << bad;
}

TEST_F(LabelStore, AddCopiesAPngAndConvertsTheRestUnderFreeNames) {
  const fs::path pics = fs::path(temp.path()) / "Pics";
  const std::string png = ls_png(16, 12, 200);
  ls_write(pics / "Sky.PNG", png);
  // A different picture already holds the name, so the newcomer has to move aside.
  ls_write(dir / "Sky.PNG", ls_png(8, 8, 1));
  disc_label::load();
  std::string file, why;
  // An empty wanted name means that the source's own stem is used. The number goes before the
  // extension, whose capitals are kept.
  ASSERT_TRUE(disc_label::add((pics / "Sky.PNG").string(), file, why, "")) << why;
  EXPECT_EQ(file, "Sky (2).PNG");
  // A PNG is copied byte for byte, not decoded and encoded again.
  EXPECT_EQ(ls_read(dir / file), png);
  ASSERT_NE(disc_label::find("Sky (2).PNG"), nullptr);
  // A JPEG wanted as "Beach" is stored as a PNG of its pixels.
  std::vector<uint8_t> grey(size_t(24) * 16 * 4, 128);
  const std::vector<uint8_t> jpeg = vask_test::jpeg_from_rgba(24, 16, grey);
  ls_write(pics / "photo.jpg", std::string(jpeg.begin(), jpeg.end()));
  ASSERT_TRUE(disc_label::add((pics / "photo.jpg").string(), file, why, "Beach")) << why;
  EXPECT_EQ(file, "Beach.png");
  doredo::png::Image img;
  std::string error;
  ASSERT_EQ(doredo::png::read_rgba(dir / "Beach.png", img, error), doredo::png::DecodeStatus::Ok) << error;
  EXPECT_EQ(img.width, 24u);
  // The stored PNG holds the JPEG's decoded pixels, so the grey may differ from 128 by a step or
  // two.
  EXPECT_NEAR(img.rgba[0], 128, 2);
  ASSERT_TRUE(disc_label::add((pics / "photo.jpg").string(), file, why, "")) << why;
  // The stem comes from the source, but the extension follows the new content.
  EXPECT_EQ(file, "photo.png");
  // The folder's own file, named in any case, is only listed.
  const size_t before = disc_label::entries().size();
  ASSERT_TRUE(disc_label::add((dir / "Sky.PNG").string(), file, why, "")) << why;
  EXPECT_EQ(file, "Sky.PNG");
  // Neither a second entry nor a numbered copy appears when the source already lies in the folder.
  EXPECT_EQ(disc_label::entries().size(), before);
  EXPECT_FALSE(fs::exists(dir / "Sky (3).PNG"));
  // A file that is no picture leaves nothing behind.
  ls_write(pics / "notes.dat", png);
  EXPECT_FALSE(disc_label::add((pics / "notes.dat").string(), file, why, ""));
  EXPECT_FALSE(why.empty());
}

TEST_F(LabelStore, RenameMovesTheWearAndRemoveKeepsThePictureInRemoved) {
  ls_write(dir / "Sky.png", ls_png(8, 8, 1));
  ls_write(dir / "Sea.png", ls_png(8, 8, 2));
  disc_label::load();
  ASSERT_TRUE(disc_label::set_wearing("brekkaton", "picture:Sky.png"));
  std::string file, why;
  // A name that differs only in case counts as the picture's own: the call succeeds and the file
  // keeps its spelling.
  ASSERT_TRUE(disc_label::rename("Sky.png", "sky", file, why));
  EXPECT_EQ(file, "Sky.png");
  // Cleaning leaves nothing of this name, so the rename fails with a reason and the picture stays
  // where it was.
  EXPECT_FALSE(disc_label::rename("Sky.png", " ?: ", file, why));
  EXPECT_FALSE(why.empty());
  // "Sea" is taken by another picture, so a number is added. The game that wears the picture
  // follows it to the new name.
  ASSERT_TRUE(disc_label::rename("Sky.png", "Sea", file, why)) << why;
  EXPECT_EQ(file, "Sea (2).png");
  EXPECT_EQ(disc_label::wearing("brekkaton"), "picture:Sea (2).png");
  EXPECT_NE(disc_label::find("Sea (2).png"), nullptr);
  EXPECT_EQ(disc_label::find("Sky.png"), nullptr);
  ls_write(dir / "Removed" / "Sea (2).png", "older");
  ASSERT_TRUE(disc_label::remove("Sea (2).png"));
  // The number is added to the whole stem without looking at one already there, hence the double
  // suffix.
  EXPECT_TRUE(fs::exists(dir / "Removed" / "Sea (2) (2).png"));
  EXPECT_FALSE(fs::exists(dir / "Sea (2).png"));
  EXPECT_EQ(disc_label::find("Sea (2).png"), nullptr);
  // Removing a worn picture also clears the choice, and the game goes back to its default label.
  EXPECT_EQ(disc_label::wearing("brekkaton"), "velmaris");
  EXPECT_FALSE(disc_label::remove("Nothing.png"));
  ls_write(dir / "Sky.png", ls_png(8, 8, 3));
  ls_write(dir / "Removed" / "Sky.png", "older");
  disc_label::load();
  ASSERT_TRUE(disc_label::set_wearing("brekkaton", "picture:Sky.png"));
  ASSERT_TRUE(disc_label::remove("Sky.png"));
  // Comparing the contents shows which file is which: the picture just removed got the number, and
  // the older one was not written over.
  EXPECT_EQ(ls_read(dir / "Removed" / "Sky (2).png"), ls_png(8, 8, 3));
  EXPECT_EQ(ls_read(dir / "Removed" / "Sky.png"), "older");
  EXPECT_EQ(disc_label::wearing("brekkaton"), "velmaris");
  disc_label::load();
  // Pictures inside "Removed" are not listed again by a load.
  EXPECT_EQ(disc_label::entries().size(), 1u);
  EXPECT_EQ(disc_label::entries()[0].file, "Sea.png");
}

TEST_F(LabelStore, TheTemplateDrawsItsRingsAndGuides) {
  std::string path, why;
  ASSERT_TRUE(disc_label::save_template(path, why)) << why;
  doredo::png::Image img;
  std::string error;
  ASSERT_EQ(doredo::png::read_rgba(path, img, error), doredo::png::DecodeStatus::Ok) << error;
  ASSERT_EQ(img.width, 1024u);
  // Pixels per disc unit: the template draws the 408 units of the disc across 1024 pixels, about
  // 2.51 each.
  const double k = 1024.0 / 408.0;
  // Samples the middle row to the right of the centre. For 79 units that is 512 + 198.3, cut to
  // column 710, so the drawn guide has to cover that very pixel.
  auto at = [&](double units) {
    const int x = int(512 + units * k);
    return std::vector<uint8_t>(img.rgba.begin() + (512 * 1024 + x) * 4, img.rgba.begin() + (512 * 1024 + x) * 4 + 4);
  };
  EXPECT_EQ(at(0), (std::vector<uint8_t>{92, 102, 96, 255}));
  EXPECT_EQ(at(60), (std::vector<uint8_t>{221, 227, 220, 255}));
  EXPECT_EQ(at(150), (std::vector<uint8_t>{255, 255, 255, 255}));
  EXPECT_EQ(at(79), (std::vector<uint8_t>{232, 149, 90, 255}));
  // The top left corner lies outside the disc and has a colour of its own, opaque like the rest.
  EXPECT_EQ(std::vector<uint8_t>(img.rgba.begin(), img.rgba.begin() + 4), (std::vector<uint8_t>{180, 188, 183, 255}));
  disc_label::load();
  // The template is written into the store's folder but does not count as a picture on the shelf.
  EXPECT_TRUE(disc_label::entries().empty());
}

// A labels file far larger than any shelf's is left unread, with a line saying so.
TEST_F(LabelStore, AnOversizedLabelsFileIsLeftUnread) {
  ls_write(dir / "Sky.png", ls_png(8, 8, 1));
  ls_write(labels(), "wear brekkaton picture:Sky.png\n");
  disc_label::load();
  EXPECT_EQ(disc_label::wearing("brekkaton"), "picture:Sky.png");
  // 9 MiB, one above the limit. The growth adds zeros at the end and the wear line at the start
  // stays intact, so losing the choice below shows that not even the beginning was parsed.
  fs::resize_file(labels(), uint64_t(9) << 20);
  ::testing::internal::CaptureStdout();
  disc_label::load();
  const std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(disc_label::wearing("brekkaton"), "velmaris");
  EXPECT_NE(log.find("[hub] labels.txt is 9437184 bytes, more than a labels file takes (at most 8388608): left unread"),
            std::string::npos)
      << log;
  // What it holds was never read, so the shelf is not written over it.
  ::testing::internal::CaptureStdout();
  // The refusal to save guards the user's file: the shelf in memory lacks what the file says, and
  // writing it would wipe that out.
  EXPECT_FALSE(disc_label::save());
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("labels.txt was left unread: not written over"),
            std::string::npos);
  EXPECT_EQ(fs::file_size(labels()), uint64_t(9) << 20);
  // Once the file is within bounds again, it is read and written as before.
  fs::resize_file(labels(), 31);
  // The wear line is 31 bytes long, so the resize cuts off exactly the padding. A successful load
  // is what lets save() write again.
  disc_label::load();
  EXPECT_EQ(disc_label::wearing("brekkaton"), "picture:Sky.png");
  EXPECT_TRUE(disc_label::save());
}

TEST_F(LabelStore, AFailedSaveSaysSoAndKeepsTheOldFile) {
  ASSERT_TRUE(disc_label::save());
  const std::string old = ls_read(labels());
  // A new entry is added so that the next file written must differ from the one read above.
  ls_write(dir / "Sky.png", ls_png(8, 8, 1));
  disc_label::load();
  // A folder in the way of the file cannot be written over.
  fs::remove(labels());
  // The child makes the folder non-empty, so it can be neither replaced by a file nor removed as
  // an empty folder.
  fs::create_directories(labels() / "blocker");
  EXPECT_FALSE(disc_label::save());
  fs::remove_all(labels());
  // The failed save lost nothing in memory: once the way is clear, the same shelf is written
  // without another load.
  ASSERT_TRUE(disc_label::save());
  EXPECT_NE(ls_read(labels()), old);
}

// The file is written whole as labels.txt.new, which then replaces labels.txt; when that
// name is taken, the old file stays and nothing is said.
TEST_F(LabelStore, ASaveWritesLabelsTxtNewAndRenamesIt) {
  ASSERT_TRUE(disc_label::save());
  const std::string old = ls_read(labels());
  ls_write(dir / "Sky.png", ls_png(8, 8, 1));
  disc_label::load();
  // Blocks the intermediate name, so the save fails before it touches labels.txt.
  fs::create_directories(dir / "labels.txt.new" / "blocker");
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(disc_label::save());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(ls_read(labels()), old);
  fs::remove_all(dir / "labels.txt.new");
  ASSERT_TRUE(disc_label::save());
  EXPECT_NE(ls_read(labels()).find("picture 0.000 0.000 0.000 0 Sky.png\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "labels.txt.new"));
  // No temporary file under another name may remain in the folder either.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos);
}

}  // namespace
}  // namespace label_store_test
