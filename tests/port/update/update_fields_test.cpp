// The update client's readers of the texts it is given: version comparison and form, the
// manifest's fields and the status file. Every one of them reads outside data.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "pc_update_internal.h"

namespace {

TEST(UpdateFields, VersionsCompareNumberByNumber) {
  struct Case {
    const char* a;
    const char* b;
    // 1 only when a is strictly newer; equal and older both give 0, so an equal version never
    // counts as an update.
    int newer;
  };
  const Case cases[] = {
      {"1.2.4", "1.2.3", 1},
      {"1.2.3", "1.2.4", 0},
      {"1.2.3", "1.2.3", 0},
      {"1.2", "1.2.0", 0},
      {"1.2.0.1", "1.2", 1},
      {"1.10", "1.9", 1},
      {"2", "1.99.99", 1},
      {"0.1.1", "0.1.10", 0},
      {"007", "7", 0},
      // Numbers beyond a long are all the largest one, as the console's reading makes them.
      {"99999999999999999999", "99999999999999999998", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(pc_update_newer(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

// Texts that are no versions are refused before any comparison; the comparison itself
// still ends on them (it once stood still on the first character after equal numbers).
TEST(UpdateFields, TextsThatAreNoVersionsAreRefusedAndEndAComparison) {
  struct Case {
    const char* text;
    bool version;
  };
  // The last two rows pin the length limit: 31 digits pass, 32 do not, although both are plain
  // numbers.
  const Case cases[] = {
      {"1", true},
      {"0.1.1", true},
      {"1.2.3.4.5", true},
      {"1.0-dev", false},
      {"1.2.3 beta", false},
      {"1..2", false},
      {".1", false},
      {"1.", false},
      {"", false},
      {"v1.2", false},
      {"1.2/3", false},
      {"../x", false},
      {"1234567890123456789012345678901", true},
      {"12345678901234567890123456789012", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc_update_version_ok(c.text), c.version) << c.text;
    // "1.0-dev" meets "1.0" here in both orders: the numbers are equal and text that is no number
    // is left over, on one side or the other.
    for (const char* other : {"1.0", "1.2.3", "", "1.0-dev"}) {
      const int ab = pc_update_newer(c.text, other);
      const int ba = pc_update_newer(other, c.text);
      // No order is promised for texts that are no versions, only a result of 0 or 1. The main
      // check is that both calls return at all.
      EXPECT_TRUE((ab == 0 || ab == 1) && (ba == 0 || ba == 1)) << c.text << " vs " << other;
    }
  }
}

TEST(UpdateFields, FieldsAreTakenWholeOrNotAtAll) {
  const char* text = "version = 1.2.4\n  file=rel.zip  \nempty =\nlong = 0123456789\n";
  // Eleven bytes hold the ten characters of "long" and the terminator, an exact fit.
  char out[11];
  EXPECT_TRUE(pc_update_ini_field(text, "version", out, sizeof out));
  EXPECT_STREQ(out, "1.2.4");
  EXPECT_TRUE(pc_update_ini_field(text, "file", out, sizeof out));
  EXPECT_STREQ(out, "rel.zip") << "blanks around it are no part of it";
  EXPECT_TRUE(pc_update_ini_field(text, "empty", out, sizeof out));
  EXPECT_STREQ(out, "");
  EXPECT_TRUE(pc_update_ini_field(text, "long", out, sizeof out)) << "ten bytes fit in eleven";
  EXPECT_STREQ(out, "0123456789");
  // One byte less than "long" needs: only nine characters and the terminator would fit.
  char small[10];
  EXPECT_FALSE(pc_update_ini_field(text, "long", small, sizeof small)) << "cut it would read as another value";
  // A refused read still writes an empty string; the buffer had no value before the call.
  EXPECT_STREQ(small, "");
  // An absent key gives false, unlike "empty" above, which is present with no value and gives
  // true.
  EXPECT_FALSE(pc_update_ini_field(text, "missing", out, sizeof out));
  // The cutting reader keeps its own contract.
  EXPECT_TRUE(pc_update_ini_get(text, "long", small, sizeof small));
  EXPECT_STREQ(small, "012345678");

  // The 7 is a marker: if it is still there after a refusal, the output was not touched.
  uint64_t v = 7;
  EXPECT_TRUE(pc_update_decimal("18446744073709551615", &v));
  EXPECT_EQ(v, UINT64_MAX);
  // The first text is UINT64_MAX plus one, which would wrap to 0. Signs, blanks and a hexadecimal
  // prefix are refused too, so only plain digits pass.
  for (const char* bad : {"18446744073709551616", "", "-1", "1 2", "0x10", "+5"}) {
    v = 7;
    EXPECT_FALSE(pc_update_decimal(bad, &v)) << bad;
    EXPECT_EQ(v, 7u) << bad;
  }
}

TEST(UpdateFields, AManifestGivesAllItsFieldsOrNone) {
  // 128 hexadecimal digits make 64 bytes, and each pair "aa" reads as 0xAA.
  const std::string sha(128, 'a');
  const std::string good = "version = 1.2.4\nsize = 1234\nfile = release.zip\nsha512 = " + sha + "\n";
  PcUpdateManifest m{};
  ASSERT_TRUE(pc_update_manifest_read(good.c_str(), &m));
  EXPECT_STREQ(m.version, "1.2.4");
  EXPECT_STREQ(m.file, "release.zip");
  EXPECT_EQ(m.size, 1234u);
  for (uint8_t byte : m.sha512) EXPECT_EQ(byte, 0xAA);
  // Swaps one field's value in the good manifest, so a refusal can only come from that field. The
  // key must be in the text, or replace throws; the "no size" case is therefore written out by
  // hand.
  auto with = [&](const std::string& key, const std::string& value) {
    std::string text = good;
    const size_t at = text.find(key + " = ");
    // Stops before the newline, which keeps the next field on its own line.
    const size_t end = text.find('\n', at);
    text.replace(at, end - at, key + " = " + value);
    return text;
  };
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"version of 32 characters", with("version", "1.2.4.00000000000000000000000001")},
      {"version text", with("version", "1.2.4 beta")},
      {"file of 256 characters", with("file", std::string(256, 'r'))},
      {"file in a folder", with("file", "a/release.zip")},
      {"file that is a folder's name", with("file", "..")},
      {"sha512 of 127 digits", with("sha512", sha.substr(1))},
      {"sha512 of 129 digits", with("sha512", sha + "a")},
      {"sha512 not hexadecimal", with("sha512", "g" + sha.substr(1))},
      {"size past 64 bits", with("size", "18446744073709551616")},
      {"size with text", with("size", "12 bytes")},
      {"no size", "version = 1.2.4\nfile = release.zip\nsha512 = " + sha + "\n"},
      {"nothing", ""},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(pc_update_manifest_read(c.text.c_str(), &m)) << c.what;
  }
  // Only the 256-byte file field was longer than its place; 255 bytes fit.
  EXPECT_TRUE(pc_update_manifest_read(with("file", std::string(255, 'r')).c_str(), &m));
}

TEST(UpdateFields, TheStatusFileIsReadOnlyWithAVersionForItsNewest) {
  const char* good = "state = 6\nlatest = 1.2.4\nsize = 99\ndone = 50\nerror = \nlast_check = 13300000000\n";
  PcUpdateStateFile f = pc_update_state_parse(good);
  EXPECT_TRUE(f.present);
  EXPECT_EQ(f.state, PC_UPDATE_READY);
  EXPECT_STREQ(f.latest, "1.2.4");
  EXPECT_EQ(f.size, 99u);
  EXPECT_EQ(f.done, 50u);
  EXPECT_STREQ(f.last_check, "13300000000");
  // An empty newest version is valid, as after a check that found nothing published; only a text
  // that is no version spoils the file.
  f = pc_update_state_parse("state = 3\nlatest = \n");
  EXPECT_TRUE(f.present);
  EXPECT_STREQ(f.latest, "");
  for (const char* bad : {"state = 4\nlatest = 1.2.3 beta\n", "state = 4\nlatest = 1.0-dev\n",
                          "state = 6\nlatest = 1.2.4.00000000000000000000000001\n"}) {
    // One bad version discards the whole file: the state of 4 or 6 beside it is dropped for
    // PC_UPDATE_IDLE, so no update is shown as available or ready without a usable version.
    f = pc_update_state_parse(bad);
    EXPECT_FALSE(f.present) << bad;
    EXPECT_EQ(f.state, PC_UPDATE_IDLE) << bad;
    EXPECT_STREQ(f.latest, "") << bad;
  }
  // Numbers outside the known states, above or below, become PC_UPDATE_IDLE instead of being cast
  // as they stand.
  EXPECT_EQ(pc_update_state_parse("state = 77\n").state, PC_UPDATE_IDLE) << "no such state";
  EXPECT_EQ(pc_update_state_parse("state = -2\n").state, PC_UPDATE_IDLE);
}

}  // namespace
