// Stored pipeline records are checked field by field before they can reach a shader
// generator.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/gfx/pipeline_cache.hpp"
#include "pipeline_records.hpp"
#include "support/param_name.h"

namespace {

using namespace doredo::gfx;
using gfx_test::put32;

// The checker gets stored pipeline records as raw bytes, and an empty string back means the record
// is accepted, any other text that it is refused. Tests start from a valid record of gfx_test,
// change bytes at fixed offsets and ask again, so the offsets here and in the record builders have
// to move together with the record layout. A table of single damages, run through one
// parameterized test, covers the field ranges. Further tests cover size, version and the extra
// check that a pipeline type's owner can install.
TEST(PipelineConfigCheck, ValidRecordsOfEveryType) {
  EXPECT_EQ(check_pipeline_config(ShaderType::GX, gfx_test::gx_record()), "");
  EXPECT_EQ(check_pipeline_config(ShaderType::Clear, gfx_test::clear_record(true, false, true)), "");
  for (uint32_t kind = 0; kind < RmlPipelineKindCount; ++kind) {
    EXPECT_EQ(check_pipeline_config(ShaderType::Rml, gfx_test::rml_record(kind)), "") << kind;
  }
  // An ubershader marker and a disabled texture map are values the GX side writes.
  std::vector<uint8_t> gx = gfx_test::gx_record();
  gx[8 + 3] = 181;
  // This is the texture map of the first stage. 0x100 passes here, as does the 0xFF that gx_record
  // writes, while the damage table has 8 refused.
  put32(gx, 8 + 276 + 84, 0x100);
  EXPECT_EQ(check_pipeline_config(ShaderType::GX, gx), "");
  // The marker byte set above has to stay in the record: without it a stage count of 0 is refused,
  // as the "gx without stages" row shows.
  put32(gx, 8 + 2388, 0);  // the ubershader needs no stages of its own
  EXPECT_EQ(check_pipeline_config(ShaderType::GX, gx), "");
  // Attribute counts are component counts, as the GX side fills them: 3 or 9 (NBT) for
  // normals, 4 for colours, 1 for a single texture coordinate.
  for (uint8_t cnt : {1, 2, 3, 4, 9}) {
    std::vector<uint8_t> counted = gfx_test::gx_record();
    // Attribute entries are 8 bytes each and start at byte 12, so this is byte 1 of entry 10, at 8
    // + 4 + 80 + 1 = 93.
    counted[8 + 4 + 10 * 8 + 1] = cnt;
    EXPECT_EQ(check_pipeline_config(ShaderType::GX, counted), "") << int{cnt};
  }
}

TEST(PipelineConfigCheck, TheOwnersCheckFollowsTheFieldChecks) {
  std::vector<std::vector<uint8_t>> asked;
  // The installed function is held outside this test and writes to a local by reference, so it has
  // to be taken out again before the test ends.
  set_pipeline_check_function(ShaderType::GX, [&](std::span<const uint8_t> config) {
    asked.emplace_back(config.begin(), config.end());
    return std::string("the generator cannot build it");
  });
  const std::vector<uint8_t> gx = gfx_test::gx_record();
  EXPECT_EQ(check_pipeline_config(ShaderType::GX, gx), "the generator cannot build it");
  std::vector<uint8_t> damaged = gx;
  put32(damaged, 2728, 8);  // a depth function out of range: refused before the owner is asked
  EXPECT_NE(check_pipeline_config(ShaderType::GX, damaged), "the generator cannot build it");
  EXPECT_EQ(check_pipeline_config(ShaderType::Clear, gfx_test::clear_record(true, false, true)), "");
  // Three checks ran since the function was installed, but only the undamaged GX record reached
  // it: the damaged one stopped at the field checks and the clear record is of another type.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], gx);
  // An empty function removes the owner's check, and the same record is accepted again.
  set_pipeline_check_function(ShaderType::GX, {});
  EXPECT_EQ(check_pipeline_config(ShaderType::GX, gx), "");
}

TEST(PipelineConfigCheck, SizeAndVersionMustMatch) {
  std::vector<uint8_t> gx = gfx_test::gx_record();
  gx.pop_back();
  EXPECT_NE(check_pipeline_config(ShaderType::GX, gx), "");
  std::vector<uint8_t> old = gfx_test::gx_record();
  // The version is the first u32 of the record; the size stays right here, so the refusal comes
  // from the version alone.
  put32(old, 0, 12);
  EXPECT_NE(check_pipeline_config(ShaderType::GX, old), "");
  EXPECT_NE(check_pipeline_config(ShaderType::Rml, gfx_test::clear_record(true, true, true)), "");
  EXPECT_NE(check_pipeline_config(static_cast<ShaderType>(7), gfx_test::clear_record(true, true, true)), "");
}

// One wrong value to write into an otherwise good record. The offset counts from the start of the
// whole record, so GX rows add the 8 bytes ahead of the shader configuration themselves.
struct Damage {
  const char* what;
  ShaderType type;
  size_t offset;
  uint32_t value;
  bool wide;  // a u32 field rather than a byte
};

class PipelineConfigDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(PipelineConfigDamage, IsRefused) {
  const Damage& d = GetParam();
  // Types other than GX and Rml fall through to a clear record with all flags off. Only one field
  // is changed afterwards, so a refusal can be put down to that field.
  std::vector<uint8_t> record = d.type == ShaderType::GX    ? gfx_test::gx_record()
                                : d.type == ShaderType::Rml ? gfx_test::rml_record(0)
                                                            : gfx_test::clear_record(false, false, false);
  // A wide value is stored as four little-endian bytes. Marking a byte field as wide would also
  // overwrite its three neighbours, and the row would no longer test one field.
  if (d.wide) {
    put32(record, d.offset, d.value);
  } else {
    record[d.offset] = static_cast<uint8_t>(d.value);
  }
  EXPECT_NE(check_pipeline_config(d.type, record), "") << d.what;
}

constexpr size_t S = 8;  // the shader configuration inside a GX record
constexpr size_t Stage0 = S + 276;  // the first TEV stage
// The last of 16 stages of 132 bytes, at 8 + 276 + 1980 = 2264. gx_record sets a stage count of 1,
// so damage here shows that stages beyond the count are checked as well. Its byte 131 is 2395,
// directly before the stage count at S + 2388 = 2396.
constexpr size_t Stage15 = S + 276 + 15 * 132;

// Many rows use the first value past a limit, such as RmlPipelineKindCount for the kind or 17 for
// the stage count. The polygon offset row stores 0x7FC00000, the bit pattern of a float NaN. Test
// names are made from the row texts, and GoogleTest needs them to be unique within the suite, so a
// new row needs a text of its own.
INSTANTIATE_TEST_SUITE_P(
    Fields, PipelineConfigDamage,
    ::testing::Values(
        Damage{"clear flag", ShaderType::Clear, 5, 2, false}, Damage{"clear pad", ShaderType::Clear, 7, 1, false},
        Damage{"ui kind", ShaderType::Rml, 4, RmlPipelineKindCount, true},
        Damage{"ui colour format", ShaderType::Rml, 8, 0, true},
        Damage{"ui sample count", ShaderType::Rml, 12, 2, true},
        Damage{"ui vertex layout", ShaderType::Rml, 16, 3, true},
        Damage{"ui stencil mode", ShaderType::Rml, 24, 5, true}, Damage{"ui write mask", ShaderType::Rml, 32, 16, true},
        Damage{"gx fog type", ShaderType::GX, S, 3, false}, Damage{"gx pad bits", ShaderType::GX, S + 2, 0x08, false},
        Damage{"gx attribute type", ShaderType::GX, S + 4, 4, false},
        Damage{"gx attribute count", ShaderType::GX, S + 4 + 9 * 8 + 1, 5, false},
        Damage{"gx attribute count zero", ShaderType::GX, S + 4 + 9 * 8 + 1, 0, false},
        Damage{"gx attribute bool", ShaderType::GX, S + 4 + 25 * 8 + 7, 2, false},
        Damage{"gx swap channel", ShaderType::GX, S + 212 + 60, 4, true},
        Damage{"gx colour argument", ShaderType::GX, Stage0, 16, true},
        Damage{"gx alpha argument", ShaderType::GX, Stage15 + 28, 8, true},
        Damage{"gx tev op", ShaderType::GX, Stage0 + 32, 2, true},
        Damage{"gx tev out register", ShaderType::GX, Stage0 + 52 + 12, 4, true},
        Damage{"gx konst colour", ShaderType::GX, Stage0 + 72, 9, true},
        Damage{"gx konst alpha", ShaderType::GX, Stage0 + 76, 0x0C, true},
        Damage{"gx texture map", ShaderType::GX, Stage0 + 84, 8, true},
        Damage{"gx channel", ShaderType::GX, Stage0 + 88, 9, true},
        Damage{"gx indirect matrix", ShaderType::GX, Stage0 + 116, 4, true},
        Damage{"gx stage pad", ShaderType::GX, Stage15 + 131, 1, false},
        Damage{"gx stage count", ShaderType::GX, S + 2388, 17, true},
        Damage{"gx without stages", ShaderType::GX, S + 2388, 0, true},
        Damage{"gx tev bias 3", ShaderType::GX, Stage0 + 32 + 4, 3, true},
        Damage{"gx alpha tev bias 3", ShaderType::GX, Stage15 + 52 + 4, 3, true},
        Damage{"gx attenuation", ShaderType::GX, S + 2392 + 12, 3, true},
        Damage{"gx texgen source", ShaderType::GX, S + 2472 + 4, 22, true},
        Damage{"gx texgen matrix", ShaderType::GX, S + 2472 + 8, 31, true},
        Damage{"gx texgen post matrix", ShaderType::GX, S + 2472 + 12, 122, true},
        Damage{"gx alpha reference", ShaderType::GX, S + 2632 + 4, 256, true},
        Damage{"gx indirect scale", ShaderType::GX, S + 2652 + 8, 9, true},
        Damage{"gx indirect stage count", ShaderType::GX, S + 2716, 5, true},
        Damage{"gx depth function", ShaderType::GX, 2728, 8, true},
        Damage{"gx blend factor", ShaderType::GX, 2744, 8, true},
        Damage{"gx destination alpha", ShaderType::GX, 2752, 256, true},
        Damage{"gx polygon offset", ShaderType::GX, 2756, 0x7FC00000, true},
        Damage{"gx colour update", ShaderType::GX, 2771, 2, false}),
    [](const ::testing::TestParamInfo<Damage>& info) { return vask_test::param_name(info.param.what); });

}  // namespace
