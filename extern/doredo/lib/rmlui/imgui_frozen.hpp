// The frozen frame's insides and the panel renderer's entry points, shared by the panel's
// context code and its renderer (this library's own sources only).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "doredo/imgui.hpp"

namespace doredo::imgui {

// Texture work of one frame, applied by the renderer before it draws.
struct TextureOp {
  enum class Kind : uint8_t { Create, Update, Destroy };
  Kind kind = Kind::Create;
  uint64_t id = 0;
  int width = 0, height = 0;  // the whole texture
  int x = 0, y = 0, w = 0, h = 0;  // the rectangle the pixels cover
  std::vector<uint8_t> pixels;  // RGBA, straight alpha, w x h
};

// Frozen lists come from Dear ImGui's allocator and go back to it.
struct ListDeleter {
  void operator()(ImDrawList* list) const { IM_DELETE(list); }
};

struct DrawData::Impl {
  ImDrawData header;
  ImVector<ImDrawList*> listPointers;
  std::vector<std::unique_ptr<ImDrawList, ListDeleter>> lists;
  std::vector<TextureOp> textureOps;
  ~Impl();
};

namespace renderer {

// A new texture id of the renderer's registry (any thread).
uint64_t next_texture_id();
// Makes the registry entry of a texture at once (main thread or worker) and uploads it.
bool create_texture(uint64_t id, int width, int height, const uint8_t* rgba);
void apply(const std::vector<TextureOp>& ops);
void draw(WGPURenderPassEncoder pass, const ImDrawData& data);
// Render worker: drops the pipeline so that the next draw builds it again.
void invalidate();
// Releases every texture and buffer.
void shutdown();
// The device's largest texture side.
uint32_t max_texture_side();

}  // namespace renderer
}  // namespace doredo::imgui
