// Key-frame curves and animation objects: pack headers, value encodings, the start frame,
// linear and step keys, streams cut short, and the loop's rewind.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "kpl/aobj.h"
#include "kpl/archive.h"

namespace curve_test {
namespace {

void put32(uint8_t* b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}
void putf(uint8_t* b, size_t at, float f) {
  uint32_t v;
  memcpy(&v, &f, 4);
  put32(b, at, v);
}
// A float as the key streams store it: least significant byte first.
std::vector<uint8_t> le_float(float f) {
  uint32_t v;
  memcpy(&v, &f, 4);
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

alignas(32) uint8_t s_buffer[512];

void* test_alloc(u32 size, u32, u32) { return calloc(1, size); }
void test_free(void* p) { free(p); }

using Outputs = std::vector<std::pair<u32, f32>>;
void record(void* obj, u32 track, KPL_ObjData* value) { static_cast<Outputs*>(obj)->push_back({track, value->fv}); }

class KplCurve : public testing::Test {
 protected:
  void SetUp() override {
    const __mem_cb callbacks{test_alloc, test_free, nullptr, nullptr, nullptr};
    _KPL_MemSetCallbacks(&callbacks, sizeof callbacks);
    KPL_FObjInitAllocData();
    KPL_AObjInitAllocData();
  }
  void TearDown() override { KPL_FObjRemoveAll(fobj_); }

  // One curve description at data offset 0 (track 7, start frame `start`, value and
  // slope encodings) with its stream `length` bytes long (the stream's own size when
  // 0) at offset 32; parsed as an archive and loaded.
  KPL_FObj* load(const std::vector<uint8_t>& stream, u8 frac_value, f32 start = 0.0f, u8 frac_slope = 0,
                 u32 length = 0) {
    memset(s_buffer, 0, sizeof s_buffer);
    uint8_t* d = s_buffer + 32;
    const u32 data_size = 32 + u32(stream.size() + 3) / 4 * 4 + 4;
    put32(d, 4, length != 0 ? length : u32(stream.size()));
    putf(d, 8, start);
    d[12] = 7;
    d[13] = frac_value;
    d[14] = frac_slope;
    put32(d, 16, 32);
    memcpy(d + 32, stream.data(), stream.size());
    const u32 reloc_at = 32 + data_size;
    put32(s_buffer, reloc_at, 16);
    put32(s_buffer, 0, reloc_at + 4);
    put32(s_buffer, 4, data_size);
    put32(s_buffer, 8, 1);
    KPL_Archive archive;
    EXPECT_EQ(KPL_ArchiveParse(&archive, s_buffer, reloc_at + 4), 0);
    fobj_ = KPL_FObjLoadDesc(reinterpret_cast<const KPL_FObjDesc*>(archive.data));
    return fobj_;
  }

  // Requests frame 0 and interprets `calls` times at rate 1; the outputs of each call.
  std::vector<Outputs> run(int calls, f32 rate = 1.0f) {
    KPL_FObjReqAnimAll(fobj_, 0.0f);
    std::vector<Outputs> all;
    for (int i = 0; i < calls; ++i) {
      Outputs out;
      KPL_FObjInterpretAnimAll(fobj_, &out, record, i == 0 ? 0.0f : rate);
      all.push_back(out);
    }
    return all;
  }

  KPL_FObj* fobj_ = nullptr;
};

TEST_F(KplCurve, PackHeaderWithACountByteGivesTenKeys) {
  std::vector<uint8_t> stream = {0x92, 0x01};
  for (int k = 0; k < 10; ++k) {
    stream.push_back(uint8_t(k));  // value (unsigned byte)
    stream.push_back(1);  // wait
  }
  ASSERT_NE(load(stream, 0x80), nullptr);
  run(1);
  // The first interval needs its two ends: two keys read, eight left in the pack.
  EXPECT_EQ(fobj_->op, 2);
  EXPECT_EQ(fobj_->nb_pack, 8);
}

TEST_F(KplCurve, ValueEncodings) {
  struct Case {
    u8 frac;
    std::vector<uint8_t> bytes;
    f32 value;
  };
  const Case cases[] = {{0x45, {0x40, 0x00}, 2.0f},  // unsigned 16 bits / 32
                        {0x00, le_float(1.5f), 1.5f},
                        {0x25, {0xC0, 0xFF}, -2.0f},  // signed 16 bits / 32
                        {0x61, {0xFD}, -1.5f},  // signed byte / 2
                        {0xA0, {}, 0.0f}};  // reads nothing
  for (const Case& c : cases) {
    // Two constant keys: the first holds for its wait of 5 frames.
    std::vector<uint8_t> stream = {0x11};
    for (int k = 0; k < 2; ++k) {
      stream.insert(stream.end(), c.bytes.begin(), c.bytes.end());
      stream.push_back(5);
    }
    load(stream, c.frac);
    const auto out = run(1);
    ASSERT_EQ(out[0].size(), 1u) << int(c.frac);
    EXPECT_EQ(out[0][0].first, 7u);
    EXPECT_EQ(out[0][0].second, c.value) << int(c.frac);
    KPL_FObjRemoveAll(fobj_);
    fobj_ = nullptr;
  }
}

TEST_F(KplCurve, NegativeStartFrameWaitsItsFramesOut) {
  std::vector<uint8_t> stream = {0x11};  // two constant keys, 4 then 9
  for (f32 value : {4.0f, 9.0f}) {
    const auto v = le_float(value);
    stream.insert(stream.end(), v.begin(), v.end());
    stream.push_back(20);
  }
  load(stream, 0x00, -10.0f);
  KPL_FObjReqAnimAll(fobj_, 0.0f);
  for (int call = 1; call <= 10; ++call) {
    Outputs out;
    KPL_FObjInterpretAnimAll(fobj_, &out, record, 1.0f);
    if (call < 10) {
      EXPECT_TRUE(out.empty()) << call;
    } else {
      ASSERT_EQ(out.size(), 1u);
      EXPECT_EQ(out[0].second, 4.0f);
    }
  }
}

TEST_F(KplCurve, LinearKeysInterpolateAndTheLineContinuesPastTheLast) {
  std::vector<uint8_t> stream = {0x12};  // two linear keys
  auto v = le_float(0.0f);
  stream.insert(stream.end(), v.begin(), v.end());
  stream.push_back(10);
  v = le_float(10.0f);
  stream.insert(stream.end(), v.begin(), v.end());
  stream.push_back(10);
  load(stream, 0x00);
  const auto out = run(13);
  ASSERT_EQ(out[0].size(), 1u);
  EXPECT_FLOAT_EQ(out[0][0].second, 0.0f);
  ASSERT_EQ(out[5].size(), 1u);
  EXPECT_FLOAT_EQ(out[5][0].second, 5.0f);
  ASSERT_EQ(out[10].size(), 1u);
  EXPECT_FLOAT_EQ(out[10][0].second, 10.0f);
  ASSERT_EQ(out[12].size(), 1u);
  EXPECT_FLOAT_EQ(out[12][0].second, 12.0f);
}

TEST_F(KplCurve, StepKeyOutputsOncePerKey) {
  std::vector<uint8_t> stream = {0x16, 3, 4, 8, 4};  // two step keys: 3 for 4 frames, 8 for 4
  load(stream, 0x80);
  const auto out = run(8);
  std::vector<f32> seen;
  for (const Outputs& o : out) {
    for (const auto& e : o) seen.push_back(e.second);
  }
  EXPECT_EQ(seen, (std::vector<f32>{3.0f, 8.0f}));
}

TEST_F(KplCurve, StreamCutShortEndsTheCurveWithOneLine) {
  std::vector<uint8_t> stream = {0x12};
  auto v = le_float(2.0f);
  stream.insert(stream.end(), v.begin(), v.end());
  stream.push_back(4);
  v = le_float(6.0f);
  stream.insert(stream.end(), v.begin(), v.end());
  stream.push_back(4);
  // The length ends inside the second value: it is never read.
  load(stream, 0x00, 0.0f, 0, 8);
  testing::internal::CaptureStdout();
  const auto out = run(10);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("key stream out of range"), std::string::npos) << log;
  for (const Outputs& o : out) {
    for (const auto& e : o) EXPECT_NE(e.second, 6.0f);
  }
}

TEST_F(KplCurve, LoopRewindsToTheFrameItOvershot) {
  std::vector<uint8_t> stream = {0x01};
  const auto v = le_float(1.0f);
  stream.insert(stream.end(), v.begin(), v.end());
  stream.push_back(100);
  load(stream, 0x00);
  KPL_AObj* aobj = KPL_AObjAlloc();
  KPL_AObjSetFObj(aobj, fobj_);
  fobj_ = nullptr;
  KPL_AObjSetFlags(aobj, AOBJ_LOOP);
  KPL_AObjSetEndFrame(aobj, 30.0f);
  KPL_AObjSetRewindFrame(aobj, 10.0f);
  KPL_AObjReqAnim(aobj, 29.5f);
  Outputs out;
  KPL_AObjInterpretAnim(aobj, &out, record);  // the first play: rate 0 at 29.5
  out.clear();
  KPL_AObjInterpretAnim(aobj, &out, record);
  EXPECT_FLOAT_EQ(aobj->curr_frame, 10.5f);
  EXPECT_NE(KPL_AObjGetFlags(aobj) & AOBJ_REWINDED, 0u);
  EXPECT_FLOAT_EQ(aobj->fobj->time, 10.5f);  // restarted there and interpreted with rate 0
  KPL_AObjRemove(aobj);
}

int s_end_calls = 0;
void count_end() { ++s_end_calls; }

TEST_F(KplCurve, EndCallbacksWaitForEveryAnimationToStop) {
  KPL_AObj* ending = KPL_AObjAlloc();
  KPL_AObjSetEndFrame(ending, 0.0f);
  KPL_AObj* running = KPL_AObjAlloc();
  KPL_AObjSetEndFrame(running, 100.0f);
  KPL_AObjAddEndCallBack(count_end);
  s_end_calls = 0;

  KPL_AObjInitEndCallBack();
  KPL_AObjReqAnim(ending, 0.0f);
  KPL_AObjReqAnim(running, 0.0f);
  KPL_AObjInterpretAnim(ending, nullptr, nullptr);
  KPL_AObjInterpretAnim(running, nullptr, nullptr);
  KPL_AObjInvokeCallBacks();
  EXPECT_EQ(s_end_calls, 0);

  KPL_AObjInitEndCallBack();
  KPL_AObjReqAnim(ending, 0.0f);
  KPL_AObjInterpretAnim(ending, nullptr, nullptr);
  KPL_AObjInvokeCallBacks();
  EXPECT_EQ(s_end_calls, 1);

  _KPL_AObjForgetMemory();
  KPL_AObjRemove(ending);
  KPL_AObjRemove(running);
}

}  // namespace
}  // namespace curve_test
