// What both card back ends share through their base: the current game and maker codes and
// moving a file's position, with one behaviour for null.
#include "doredo/card/ICard.hpp"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "card_test_support.hpp"
#include "doredo/card/CardGciFolder.hpp"
#include "doredo/card/CardRawFile.hpp"

namespace {

using namespace doredo::card;
using cardtest::CardTest;
namespace fs = std::filesystem;

// One row per card implementation, so that each test runs the same checks on both through ICard.
struct BackEnd {
  const char* name;
  // Only constructs the object: no codes, no path, nothing opened.
  std::function<std::unique_ptr<ICard>()> blank;
  // A card opened (formatted when it must be) at `where`, with codes RQ4E / 01.
  std::function<std::unique_ptr<ICard>(const fs::path& where)> make;
};

const BackEnd kBackEnds[] = {
    {"GCI folder", [] { return std::unique_ptr<ICard>(std::make_unique<CardGciFolder>()); },
     [](const fs::path& where) -> std::unique_ptr<ICard> {
       auto card = std::make_unique<CardGciFolder>();
       card->InitCard("RQ4E", "01");
       // The folder has to exist before it is opened; an empty one is enough for open to succeed.
       fs::create_directories(where);
       EXPECT_TRUE(card->open(where));
       return card;
     }},
    {"raw image", [] { return std::unique_ptr<ICard>(std::make_unique<CardRawFile>()); },
     [](const fs::path& where) -> std::unique_ptr<ICard> {
       auto card = std::make_unique<CardRawFile>();
       card->InitCard("RQ4E", "01");
       // No image exists at the path yet, so open is expected to fail, and format must then make
       // the card usable.
       EXPECT_FALSE(card->open(where));
       EXPECT_EQ(card->format(ECardSlot::SlotA), ECardResult::READY);
       return card;
     }},
};

// The length is passed because the codes are read as fixed-size bytes, with no terminator assumed.
// Null becomes a readable word, as a std::string must not be built from a null pointer.
std::string code(const uint8_t* c, size_t n) {
  return c != nullptr ? std::string(reinterpret_cast<const char*>(c), n) : "(unset)";
}

using CardBase = CardTest;

TEST_F(CardBase, NullOrMalformedCodesKeepTheCurrentOnes) {
  struct Case {
    const char* game;
    const char* maker;
    const char* expectGame;
    const char* expectMaker;
  };
  // A game code has four characters and a maker code two, so shorter or longer ones must change
  // nothing. The last two rows show that one code can change while null keeps the other.
  const Case cases[] = {
      {nullptr, nullptr, "RQ4E", "01"}, {"RQ4", "1", "RQ4E", "01"},    {"RQ4EX", "011", "RQ4E", "01"},
      {"GZ2E", nullptr, "GZ2E", "01"},  {nullptr, "8P", "RQ4E", "8P"},
  };
  int n = 0;
  for (const BackEnd& b : kBackEnds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(b.name) + ", case " + std::to_string(&c - cases));
      // Each case gets a new card at its own path, so codes set by one row cannot reach the next.
      std::unique_ptr<ICard> card = b.make(m_dir / ("card" + std::to_string(n++)));
      card->setCurrentGame(c.game);
      card->setCurrentMaker(c.maker);
      EXPECT_EQ(code(card->getCurrentGame(), 4), c.expectGame);
      EXPECT_EQ(code(card->getCurrentMaker(), 2), c.expectMaker);
    }
    // A fresh back end has no codes until it is given them.
    std::unique_ptr<ICard> blank = b.blank();
    blank->InitCard(nullptr, nullptr);
    EXPECT_EQ(blank->getCurrentGame(), nullptr) << b.name;
    EXPECT_EQ(blank->getCurrentMaker(), nullptr) << b.name;
  }
}

TEST_F(CardBase, SeekingANullOrClosedHandleLeavesItQuietly) {
  int n = 0;
  for (const BackEnd& b : kBackEnds) {
    SCOPED_TRACE(b.name);
    std::unique_ptr<ICard> card = b.make(m_dir / ("card" + std::to_string(n++)));
    FileHandle open;
    ASSERT_EQ(card->createFile("save", 8192, open), ECardResult::READY);
    // 100 from the start, then 40 back, gives 60. From the end the offset counts backwards: 1 in a
    // file of 8192 bytes gives 8191.
    card->seek(open, 100, SeekOrigin::Begin);
    card->seek(open, -40, SeekOrigin::Current);
    EXPECT_EQ(open.getOffset(), 60);
    card->seek(open, 1, SeekOrigin::End);
    EXPECT_EQ(open.getOffset(), 8191);

    testing::internal::CaptureStderr();
    for (const SeekOrigin whence : {SeekOrigin::Begin, SeekOrigin::Current, SeekOrigin::End}) {
      // Offset 17 is a marker: a seek that went ahead would give 5 from the start or 22 from the
      // current position.
      FileHandle none(FileHandle::NoFile, 17);
      card->seek(none, 5, whence);
      EXPECT_FALSE(none);
      EXPECT_EQ(none.getOffset(), 17);
      FileHandle stray(200, 17);  // past every directory entry
      card->seek(stray, 5, whence);
      EXPECT_EQ(stray.getOffset(), 17);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

}  // namespace
