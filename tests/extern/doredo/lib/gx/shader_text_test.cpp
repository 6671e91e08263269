// The generator's formatting writes what the general formatter wrote for every format the
// generator uses, and ends the program on one it does not know.
#include "shader_text.hpp"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace doredo::gx::shader_text {
namespace {

TEST(ShaderText, WritesEachKindOfArgumentInPlace) {
  const std::string name = "tc";
  EXPECT_EQ(format("var {}{} = {};", name, 3u, "vec4f(0.0)"), "var tc3 = vec4f(0.0);");
  EXPECT_EQ(format("{0}_tmp = {0} * m[{1}];", std::string_view("tc1"), -20), "tc1_tmp = tc1 * m[-20];");
  EXPECT_EQ(format("rast{}.{}{}", 1, 'b', 'a'), "rast1.ba");
  EXPECT_EQ(format("0x{:X}u, {}", 0xF8u, uint8_t{255}), "0xF8u, 255");
  EXPECT_EQ(format("{:X}", int64_t{-0x1abc}), "-1ABC");
  EXPECT_EQ(format("fn f() {{ return {}; }}", 0), "fn f() { return 0; }");
  EXPECT_EQ(format("no slots"), "no slots");
  EXPECT_EQ(format(""), "");
  // Named again and again, an argument outgrows the room made for the piece at first.
  const std::string wide(100, 'w');
  EXPECT_EQ(format("{0}-{0}-{0}-{0}-{1}{1}", wide, 12345), wide + "-" + wide + "-" + wide + "-" + wide + "-1234512345");
  std::string grown(3000, 'g');
  add(grown, "{0}{0}{0}", std::string_view(wide));
  EXPECT_EQ(grown, std::string(3000, 'g') + wide + wide + wide);
  std::string out = "a";
  add(out, "{}{{", "b");
  add(out, "}}{}", 'c');
  EXPECT_EQ(out, "ab{}c");
}

// A format taken apart while compiling writes what the same format read when used writes,
// from one piece to more than are kept (which is then read when used as well).
template <typename... Args>
void expect_read_alike(const Format& compiled, const Args&... args) {
  const std::string text(compiled.text());
  EXPECT_EQ(format(compiled, args...), format(Format(text), args...)) << text;
  Text inArena;
  add(inArena, compiled, args...);
  EXPECT_EQ(inArena.view(), format(Format(text), args...)) << text;
}

TEST(ShaderText, AFormatTakenApartWritesWhatItReadWhenUsedWrites) {
  const Arena::Scope scope;
  EXPECT_TRUE(Format("a{}b").compiled());
  EXPECT_FALSE(Format(std::string("a{}b")).compiled());
  const std::string_view v = "tc";
  expect_read_alike("plain text, no argument at all");
  expect_read_alike("{}", 7u);
  expect_read_alike("\n    kcolor{}: vec4f,", 3u);
  expect_read_alike("{0}_tmp = {0} * m[{1}] + {{{1}}};", v, -20);
  expect_read_alike("0x{:X}u {} {:X}", 0xF8u, v, 0xABCDu);
  expect_read_alike("{}{}{}{}{}{}{}{}{}{}{}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, v);
  // Twelve pieces, the most kept, and thirteen and more, which are read when used.
  EXPECT_TRUE(Format("{}{}{}{}{}{}{}{}{}{}{}.").compiled());
  EXPECT_FALSE(Format("{}{}{}{}{}{}{}{}{}{}{}{}.").compiled());
  expect_read_alike("{}{}{}{}{}{}{}{}{}{}{}.", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 'x');
  expect_read_alike("[{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
  expect_read_alike("{0}{1}{0}{1}{0}{1}{0}{1}{0}{1}{0}{1}{0}{1}{0}{1}{0}", v, 1u);
}

// A format kept as a constant of the program ("..."_f) writes what the same format read
// when used writes: runs up to its padding and longer, copied whole over what the next
// piece writes; an argument named in every piece; and short pieces one after another
// into a text that starts inside and grows into the arena.
TEST(ShaderText, AConstantFormatWritesWhatItReadWhenUsedWrites) {
  using namespace literals;
  const Arena::Scope scope;
  const std::string_view v = "tc";
  const std::string wide(40, 'w');
  EXPECT_TRUE("a{}b"_f.compiled());
  EXPECT_TRUE("a{}b"_f.padded());
  EXPECT_FALSE(Format("a{}b").padded());
  EXPECT_TRUE("{0}{0}{1}"_f.counted());
  EXPECT_EQ("{0}{0}{1}"_f.uses(0), 2u);
  EXPECT_EQ("{0}{0}{1}"_f.named(), 2u);
  EXPECT_EQ("ab{}cd{{"_f.literal(), 5u);
  expect_read_alike("plain text, no argument at all"_f);
  expect_read_alike(""_f);
  expect_read_alike("{}"_f, 7u);
  expect_read_alike("\n    var sampled{0} = textureSampleBias(tex{1}, tex{1}_samp, {2}, ubuf.tex{1}_size_bias.z);"_f,
                    3u, 1u, v);
  expect_read_alike("exactly thirty-two bytes long...{}and this run is longer than that"_f, wide);
  expect_read_alike("{0}_tmp = {0} * m[{1}] + {{{1}}};"_f, v, -20);
  expect_read_alike("0x{:X}u {} {:X}"_f, 0xF8u, v, 0xABCDu);
  // One argument in every piece but the last, the most a format keeps.
  EXPECT_EQ("{0}{0}{0}{0}{0}{0}{0}{0}{0}{0}{0}"_f.uses(0), 11u);
  expect_read_alike("{0}{0}{0}{0}{0}{0}{0}{0}{0}{0}{0}"_f, wide);
  expect_read_alike("{0}{1}{0}{1}{0}{1}{0}{1}{0}{1}{0}{1}{0}{1}{0}{1}{0}"_f, v, 1u);
  // Short pieces one after another into one text, across its inside and into the arena.
  Text grown;
  std::string expected;
  for (uint32_t i = 0; i < 200; ++i) {
    add(grown, "\n    @location({}) tex{}_uv: vec2f,"_f, i, i % 8);
    expected += format("\n    @location({}) tex{}_uv: vec2f,", i, i % 8);
    ASSERT_EQ(grown.view(), expected) << i;
  }
}

// Moves between texts of every pair of places: inside (short) and in the arena (long).
TEST(ShaderText, AMovedTextReadsAsItWasWhereverBothLay) {
  const Arena::Scope scope;
  const std::string shortText = "\n    var prev: vec4f;";
  const std::string longText(200, 'L');
  for (const std::string* from : {&shortText, &longText}) {
    for (const std::string* to : {&shortText, &longText}) {
      Text target(std::string_view(*to) == shortText ? "\n    var rast0 = in.cc0;" : std::string_view(*to));
      Text source(*from);
      target = std::move(source);
      EXPECT_EQ(target.view(), *from) << from->size() << " into " << to->size();
      EXPECT_TRUE(source.empty());
      target += "!";
      EXPECT_EQ(target.view(), *from + "!");
      // What the generator does with its declarations: a new head joined before them.
      Text decl(*to);
      decl = Text(*from) + decl;
      EXPECT_EQ(decl.view(), *from + *to) << from->size() << " before " << to->size();
    }
  }
}

TEST(ShaderTextDeathTest, EndsTheProgramOnAFormatItDoesNotKnow) {
  EXPECT_DEATH(format("{:x}", 1), "shader text format");
  EXPECT_DEATH(format("{} {}", 1), "argument 1 missing");
  EXPECT_DEATH(format("a } b"), "a lone");
  EXPECT_DEATH(format("a { b", 1), "unclosed");
}

}  // namespace
}  // namespace doredo::gx::shader_text
