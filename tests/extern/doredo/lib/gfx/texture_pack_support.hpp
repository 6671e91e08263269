// What the texture-pack tests share: a fixture that leaves the service empty and stopped,
// with the configuration it changed put back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/config.h"
#include "doredo/gfx/texture_replacement.hpp"
#include "support/dds_test_writer.h"

namespace texture_pack_test {

using vask_test::chain_bytes;
using vask_test::DdsSpec;
using vask_test::write_dds;

// Every test starts and ends with an empty, stopped service and report mode off.
class TexturePackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doredo::gfx::texture_replacement::shutdown();
    m_dumps = doredo::g_config.allowTextureDumps;
    m_cache = doredo::g_config.cachePath;
    doredo::g_config.allowTextureDumps = false;
  }
  void TearDown() override {
    doredo::gfx::texture_replacement::testing::set_workers_paused(false);
    doredo::gfx::texture_replacement::shutdown();
    doredo::gfx::texture_replacement::testing::set_worker_count(0);
    doredo::gfx::texture_replacement::set_cache_hooks({});
    doredo::g_config.allowTextureDumps = m_dumps;
    doredo::g_config.cachePath = m_cache;
  }

 private:
  bool m_dumps = false;
  const char* m_cache = nullptr;
};

}  // namespace texture_pack_test
