// What the model tests share: a model that frees itself, parsing of writer-made files,
// the model's private record for the checks that need it, and the standard-error capture
// of the debug switches.
#pragma once

#include <gtest/gtest.h>

#include "kpl_model.hpp"
#include "support/scoped_env.h"
#include "support/studio_model_writer.h"
#include "vask/formats.hpp"
#include "vask_core.h"

namespace vask_test {

struct Model {
  VaskModel m{};
  Model() = default;
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  ~Model() { vask_model_free(&m); }
  VaskModel* operator->() { return &m; }
  const VaskModel* operator->() const { return &m; }
  VaskModel* get() { return &m; }
  const vask::ModelInternal& in() const { return *static_cast<const vask::ModelInternal*>(m.internal); }
  bool parse(const std::vector<uint8_t>& bytes) { return vask::parse_kpl_model(bytes, &m); }
};

// The corners of a mesh as (x, y, z) triples.
inline std::vector<std::array<float, 3>> positions(const VaskMesh& me) {
  std::vector<std::array<float, 3>> out;
  for (int32_t i = 0; i < me.vertex_count; ++i)
    out.push_back({me.vertices[i].pos[0], me.vertices[i].pos[1], me.vertices[i].pos[2]});
  return out;
}

// Runs `body` with standard error captured and gives what it wrote.
template <typename F>
std::string stderr_of(F&& body) {
  ::testing::internal::CaptureStderr();
  body();
  return ::testing::internal::GetCapturedStderr();
}

}  // namespace vask_test
