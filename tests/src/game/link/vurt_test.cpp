// The program uploader: image lengths and the stamped header, images read from a disc
// image the test writes, the probe of a port without a handheld, and a whole boot
// against a simulated boot loader that decodes what it gets, with a cancel in the middle.
#include "link/vurt.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"
#include "handheld_peer.h"
#include "link/tbx_comm.h"
#include "link/tbx_link.h"
#include "link/vurt_protocol.h"
#include "link_fixture.h"
#include "pelorin/dvd.h"
#include "pelorin/os_stubs.h"
#include "support/disc_image_fixture.h"

namespace {

using linktest::Handheld;
using linktest::LinkTest;
using linktest::Peer;
using linktest::Responder;
using namespace vurtproto;

// An upload runs in a fixed order: prepare reads one or two programs from the disc and stamps
// them, a probe looks for the boot loader, and the boot sends the image. These tests run those
// steps directly and also through the channel's worker, whose status combines the request with a
// failure flag. The far end is a small state machine that receives words, decodes the image with
// the same keystream helpers and answers as a loader would. Prepared images stay in two slots
// between calls, so a boot uses whatever the last preparation left there.
constexpr u8 kBootKey = 77;  // the simulated loader's final key byte
constexpr u16 kBootedKeys = 0x0208;

// The image files: a counting pattern, so that every word differs.
std::vector<u8> image_file(size_t size) {
  std::vector<u8> b(size);
  for (size_t i = 0; i < size; ++i) b[i] = u8(i * 13 + 5);
  return b;
}

class Vurt : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // The sizes sit at the edges of what is accepted: other.bin is taken, huge.bin is one byte
    // longer and refused, empty.bin has nothing to send. The game code matters too, because the
    // handshake word is derived from it.
    nodtest::ImageOptions opt;
    opt.game_code = "GVKE";
    opt.files = {{"brekbtl.bin", image_file(100)},
                 {"other.bin", image_file(0x20000)},
                 {"huge.bin", image_file(0x20001)},
                 {"empty.bin", {}}};
    disc_ = nodtest::write_temp(nodtest::build_image(opt).flat(), ".iso");
    ASSERT_TRUE(doredo_dvd_open(disc_.c_str()));
  }
  void TearDown() override {
    // The disc is closed first because some systems do not delete a file that is still open.
    doredo_dvd_close();
    remove(disc_.c_str());
    LinkTest::TearDown();
  }
  std::string disc_;
};

TEST(VurtImage, LengthsRoundToEightThenThirtyTwoAndTheHeaderCarriesTheHandshake) {
  // 100 goes up to 104 and then to 128. 0x20000 already fits both steps, while 0x20001 becomes
  // 0x20008 and then 0x20020.
  EXPECT_EQ(vurtImageLength(100), 128u);
  EXPECT_EQ(vurtImageLength(0x20000), 0x20000u);
  EXPECT_EQ(vurtImageLength(0x20001), 0x20020u);
  std::vector<u8> image = image_file(256);
  vurtStampHeader(image.data(), 0x11223344);
  EXPECT_EQ(doredo::load_be32(&image[0xAC]), 0x11223344u);
  u8 sum = 0;
  // The range covers the handshake at 0xAC and the header's check byte at 0xBD, so the check byte
  // must be computed after the handshake is in place. The total, modulo 256, must be 0xE7.
  for (u32 i = 0xA0; i <= 0xBD; ++i) sum = u8(sum + image[i]);
  EXPECT_EQ(sum, 0xE7);
}

TEST_F(Vurt, PreparingReadsTheImagesFromTheDiscAndStampsThem) {
  ASSERT_EQ(vurtPrepare("brekbtl.bin", "other.bin"), 0);
  EXPECT_EQ(tbxLinkGetHandshake(), handshake_of("GVKE"));
  u32 length = 0;
  const u8* first = vurtImage(0, &length);
  EXPECT_EQ(length, 128u);
  const std::vector<u8> file = image_file(100);
  // Only the file's 100 bytes are compared. The stamp lies beyond them, from 0xAC on, so this part
  // must equal the file exactly.
  EXPECT_EQ(memcmp(first, file.data(), 100), 0);
  const u8* second = vurtImage(1, &length);
  EXPECT_EQ(length, 0x20000u);
  EXPECT_EQ(doredo::load_be32(second + 0xAC), handshake_of("GVKE"));
  // With the first name alone the second image stays as it was.
  ASSERT_EQ(vurtPrepare("brekbtl.bin", nullptr), 0);
  vurtImage(1, &length);
  EXPECT_EQ(length, 0x20000u);
}

TEST_F(Vurt, AProgramTheDiscLacksOrThatIsEmptyOrTooBigIsRefusedAndTheGameGoesOn) {
  const struct {
    const char* first;
    const char* second;
  } cases[] = {{"absent.bin", nullptr}, {"empty.bin", nullptr}, {"huge.bin", nullptr}, {"brekbtl.bin", "absent.bin"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(vurtPrepare(c.first, c.second), 1);
    // Starting from 1 shows that the call itself writes the zero. The slot looked at is the one
    // whose program was refused, which is the second one only when a second name was given.
    u32 length = 1;
    vurtImage(c.second != nullptr ? 1 : 0, &length);
    EXPECT_EQ(length, 0u) << "nothing prepared to upload";
  }
  // The channel reports the failed preparation as its status.
  ASSERT_EQ(tbxCommStartTransferFile(1, "absent.bin", nullptr), 1);
  EXPECT_EQ(tbxCommWait(1), TBX_STATUS_FAILED | TBX_REQ_PREPARE);
  EXPECT_EQ(vurtPrepare("brekbtl.bin", nullptr), 0);
}

// A handheld that is there, counting what reaches the link.
int g_vurt_calls = 0;
BOOL vurt_present(s32) { return TRUE; }
// One function fills two places in the table below. The status pointer may be null, so it is
// checked before the zero is written.
s32 vurt_count(s32, u8* status) {
  ++g_vurt_calls;
  if (status != nullptr) *status = 0;
  return 0;
}
// Returns 1 without filling its buffers, so the probe never sees a loader's word.
s32 vurt_read(s32, u8*, u8*) { return ++g_vurt_calls, 1; }
s32 vurt_write(s32, const u8*, u8*) { return ++g_vurt_calls, 0; }
constexpr TBXBackend kQuiet{vurt_present, vurt_count, vurt_count, vurt_read, vurt_write};

TEST_F(Vurt, TheProbeOfAPortWithoutAHandheldTouchesNothingAndAQuietOneTimesOut) {
  EXPECT_EQ(vurtProbe(1), TBX_LINK_NO_HANDHELD);
  // Key states are numbered one above the channel, so 2 belongs to channel 1. The probe must stop
  // key polling on that port even though it finds nobody there.
  tbxCommandSetKeyState(2, TBX_PORT_POLL_KEYS);
  EXPECT_EQ(vurtProbeChannel(1), TBX_LINK_NO_HANDHELD);
  EXPECT_EQ(tbxLinkGetKeyState(2), TBX_PORT_OFF);
  g_vurt_calls = 0;
  TBXSetBackend(&kQuiet);
  const OSTime t0 = OSGetTime();
  EXPECT_EQ(vurtProbe(1), 3);  // no boot loader within 100 ms
  EXPECT_GE(OSGetTime() - t0, OSTime(TBX_TICKS_100MS));
  EXPECT_GT(g_vurt_calls, 0);
  TBXSetBackend(nullptr);
}

// Steps of the simulated boot loader.
enum LoaderStep : u32 {
  kLoaderWantEcho,
  kLoaderWantSession,
  kLoaderWantLength,
  kLoaderBody,
  kLoaderWantFinal,
  kLoaderBootedPending,
  kLoaderBooted
};
enum LoaderMode : u32 { kLoaderAnswers = 0, kLoaderSilent = 1 };

Responder boot_loader(u32 handshake) {
  Responder r;
  // The handshake is captured by value because the handler runs after boot_loader has returned.
  // Before the boot a reset offers the loader's id and starts over; afterwards it offers the
  // handshake, as the started program would.
  r.on_reset = [handshake](Handheld& h) {
    if (h.step >= kLoaderBooted) {
      h.flags = 0;
      h.outbox.push_back(handshake);
      return true;
    }
    h.step = kLoaderWantEcho;
    h.flags = 0x10;
    h.outbox.push_back(kLoaderId);
    return true;
  };
  // Reports the handheld as gone exactly once after the final word, then as present again, which
  // is how the sender can notice that the program has taken over.
  r.on_present = [](Handheld& h) {
    if (h.step != kLoaderBootedPending) return true;
    h.step = kLoaderBooted;  // the program starts: the boot loader has left the port
    return false;
  };
  r.on_word = [](Handheld& h, u32 w) {
    switch (h.step) {
      case kLoaderWantEcho:
        if (w == kLoaderId) h.step = kLoaderWantSession;
        break;
      case kLoaderWantSession:
        // Leaves before anything is stored or queued, so the loader stays at this step and the
        // sender waits for an answer.
        if (h.mode == kLoaderSilent) break;
        h.session = w;
        h.answer = (u32(kAnswerTag) << 24) | 0x010100u;
        h.flags = kFlags;
        h.outbox.push_back(h.answer);
        h.step = kLoaderWantLength;
        break;
      case kLoaderWantLength:
        // The length word counts units of 8 bytes, less one: 128 bytes arrive as 15, and (15 + 1)
        // * 2 gives 32 words.
        h.words = (w + 1) * 2;
        h.body = 0;
        // The stream starts from both the session word and the answer, so it can be set up only
        // after they have been exchanged.
        h.key = keystream_start(h.session, h.answer);
        h.check = kCheckStart;
        h.step = kLoaderBody;
        break;
      case kLoaderBody: {
        // Header words travel as they are: they neither advance the key nor enter the check. After
        // them the key moves on before each word is decoded, and the check runs over the decoded
        // bytes.
        if (h.body * 4 >= kHeaderBytes) {
          h.key = keystream_next(h.key);
          u8 plain[4];
          doredo::store_be32(plain, w ^ h.key);
          h.check = check_word(h.check, plain);
        }
        ++h.body;
        // The flags alternate with each word received: 0x30 after the first, 0x20 after the
        // second.
        h.flags = (h.body & 1) != 0 ? 0x30 : 0x20;
        if (h.body == h.words) {
          h.flags_later = kFlags;
          h.outbox.push_back(u32(kProgressTag) << 24);
          // The key byte is sent mixed with the check value, so the sender can form the right
          // final word only if its own check over the image agrees.
          h.outbox.push_back((u32(kCheckTag) << 24) | check_key(h.check, kBootKey));
          h.step = kLoaderWantFinal;
        }
        break;
      }
      case kLoaderWantFinal:
        if (w == final_word(kBootKey)) h.step = kLoaderBootedPending;
        break;
      default:
        // The key bits go in the upper half of the reply and the command is repeated in the lower
        // half.
        if (w == TBX_CMD_READ_KEYS) h.outbox.push_back((u32(kBootedKeys) << 16) | TBX_CMD_READ_KEYS);
        break;
    }
  };
  return r;
}

TEST_F(Vurt, AHundredByteImageArrivesAsOneHundredTwentyEightWithItsStampedHeaderAndBoots) {
  ASSERT_EQ(vurtPrepare("brekbtl.bin", nullptr), 0);
  Peer peer(boot_loader(tbxLinkGetHandshake()));
  ASSERT_TRUE(peer.connected());
  // The port passes through three states: kept alive here, off after the probe, and polling keys
  // once the boot has succeeded.
  tbxCommandSetKeyState(2, TBX_PORT_KEEP_ALIVE);
  EXPECT_EQ(vurtProbeChannel(1), 0);
  EXPECT_EQ(tbxLinkGetKeyState(2), TBX_PORT_OFF);
  EXPECT_EQ(vurtBoot(1, 0), 0);
  EXPECT_EQ(tbxLinkGetKeyState(2), TBX_PORT_POLL_KEYS);

  // What the loader got: its word back, the session word, the length, the image, the
  // final word; then the started program's handshake echo and the key read.
  const std::vector<u32> words = peer.received_from(0);
  // 36 words must be there before the fixed positions up to 35 are read. More may follow, since
  // the started program is also spoken to.
  ASSERT_GE(words.size(), 3u + 32u + 1u);
  EXPECT_EQ(words[0], kLoaderId);
  const u32 session = words[1];
  EXPECT_EQ(session >> 24, kSessionTag);
  EXPECT_EQ(words[2], 128u / 8 - 1);
  u32 length = 0;
  const u8* image = vurtImage(0, &length);
  // Rebuilt from the session word that was actually sent and the same answer the loader gives, so
  // the decoding here is independent of the sender's own key.
  u32 key = keystream_start(session, (u32(kAnswerTag) << 24) | 0x010100u);
  for (u32 i = 0; i < 32; ++i) {
    u32 w = words[3 + i];
    if (i * 4 >= kHeaderBytes) {
      key = keystream_next(key);
      w ^= key;
    }
    // The comparison is with the prepared image, padding and stamp included, and not with the
    // 100-byte file.
    ASSERT_EQ(w, doredo::load_be32(image + 4 * i)) << i;
  }
  EXPECT_EQ(words[35], final_word(kBootKey));
  u16 keys = 0;
  EXPECT_EQ(tbxLinkReadKeys(1, &keys), 0);
  EXPECT_EQ(keys, kBootedKeys);
}

int g_cancel_polls = 0;
void cancel_after_some_polls(s32 channel, u64) {
  // Cancels on the third poll, when the boot is already waiting for the silent loader.
  if (++g_cancel_polls == 3) tbxLinkSetCancel(channel, 1);
}

TEST_F(Vurt, ACancelDuringTheBootGivesOneThousand) {
  ASSERT_EQ(vurtPrepare("brekbtl.bin", nullptr), 0);
  Peer peer(boot_loader(tbxLinkGetHandshake()));
  ASSERT_TRUE(peer.connected());
  peer.set_mode(kLoaderSilent);  // the loader takes the session word and never answers
  // The probe still succeeds in silent mode, because only the session step looks at the mode. The
  // hook is set after it, so the count covers the boot alone.
  ASSERT_EQ(vurtProbe(1), 0);
  g_cancel_polls = 0;
  tbxLinkSetPollHook(1, 0, cancel_after_some_polls);
  EXPECT_EQ(vurtBoot(1, 0), TBX_LINK_CANCELLED);
  // Exactly three polls mean that the boot gave up at once and did not poll again after the
  // cancel.
  EXPECT_EQ(g_cancel_polls, 3);
}

// Preparing needs only the disc, so it succeeds with nobody on the port; the boot is the first
// step that fails.
TEST_F(Vurt, WithoutAHandheldTheChannelPreparesAndTheBootFails) {
  ASSERT_EQ(tbxCommStartTransferFile(1, "brekbtl.bin", nullptr), 1);
  EXPECT_EQ(tbxCommWait(1), u32(TBX_REQ_PREPARE));
  u32 length = 0;
  vurtImage(0, &length);
  EXPECT_EQ(length, 128u);
  ASSERT_EQ(tbxCommStartTransferC(1, 0), 1);
  EXPECT_EQ(tbxCommWait(1), TBX_STATUS_FAILED | TBX_REQ_BOOT);
}

TEST_F(Vurt, TheChannelPreparesAndBootsThroughItsWorker) {
  // The handshake is worked out from the game code here because the peer is made before the
  // preparation that sets it in the link.
  Peer peer(boot_loader(handshake_of("GVKE")));
  ASSERT_TRUE(peer.connected());
  ASSERT_EQ(tbxCommStartTransferFile(1, "brekbtl.bin", nullptr), 1);
  EXPECT_EQ(tbxCommWait(1), u32(TBX_REQ_PREPARE));
  ASSERT_EQ(tbxCommStartTransferC(1, 0), 1);
  EXPECT_EQ(tbxCommWait(1), u32(TBX_REQ_BOOT));
  EXPECT_EQ(tbxCommEnd(1), 1);
}

}  // namespace
