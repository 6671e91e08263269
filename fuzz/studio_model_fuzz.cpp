// Scene-graph models, and every query on what the reader made, at a few animations and
// frames: survey, texture sources, texture and material frames, visibility, joint values,
// part chains, particle keys, posing with and without a view, and joint worlds.
#include <vector>

#include "vask/formats.hpp"
#include "vask_core.h"

namespace {

void query(const VaskModel& m) {
  VaskModelSurvey survey;
  vask_model_survey(&m, &survey);
  for (int i = -1; i <= m.texture_count; ++i) {
    VaskTextureSource src;
    vask_model_texture_source(&m, i, &src);
  }
  for (int i = 0; i < m.mesh_count; ++i) {
    int32_t joint = 0, dobj = 0;
    vask_model_mesh_owner(&m, i, &joint, &dobj);
  }
  const size_t meshes = size_t(m.mesh_count), joints = size_t(m.joint_count);
  std::vector<int32_t> texture(8 * meshes + 1);
  std::vector<float> blend(8 * meshes + 1), xform(32 * meshes + 1), material(104 * meshes + 1);
  std::vector<uint8_t> shown(meshes + 1);
  std::vector<float> values(9 * joints + 1), world(12 * joints + 1), scl(3 * joints + 1);
  std::vector<std::vector<VaskVertex>> buffers(meshes);
  std::vector<VaskVertex*> out(meshes + 1, nullptr);
  for (size_t i = 0; i < meshes; ++i) {
    buffers[i].resize(size_t(m.meshes[i].vertex_count));
    out[i] = buffers[i].data();
  }
  const float view[12] = {0, 0, 1, 0, 0, 1, 0, -2, -1, 0, 0, -30};
  for (int a : {-1, 0, 1, m.animation_count - 1}) {
    vask_model_animation_length(&m, a);
    vask_model_particle_keys(&m, a, nullptr, 0);
    for (float frame : {0.0f, 2.5f, 1000.0f}) {
      vask_model_texture_frame2(&m, a, frame, texture.data(), blend.data(), xform.data());
      vask_model_texture_frame(&m, a, frame, texture.data(), blend.data());
      vask_model_material_frame(&m, a, frame, material.data());
      vask_model_visibility(&m, a, frame, shown.data());
      vask_model_joint_values(&m, a, frame, values.data());
      if (m.joint_count > 0) {
        float rot[3], s[3];
        vask_model_part_chain(&m, a, frame, m.joint_count - 1, rot, s);
      }
      vask_model_pose_view(&m, a, frame, view, out.data());
      vask_model_pose_view(&m, a, frame, nullptr, out.data());
      vask_model_joint_world(&m, a, frame, world.data(), scl.data());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VaskModel m{};
  // A failed parse leaves a model the queries must take too.
  vask::parse_kpl_model(vask::Bytes(data, data + size), &m);
  query(m);
  vask_model_free(&m);
  return 0;
}
