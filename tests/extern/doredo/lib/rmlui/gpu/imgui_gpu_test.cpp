// Dear ImGui on the headless device: frozen frames keep their own content, a display scale
// change rebuilds the renderer's objects once, the input layer takes keys while a text
// field has focus and lets them go on focus loss, the cursor flag, and panel textures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <SDL3/SDL.h>

#include "doredo/config.h"
#include "doredo/imgui.hpp"
#include "imgui_internal.h"
#include "doredo/input/router.hpp"
#include "doredo/rmlui/render_interface.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/window.hpp"
#include "support/gpu_wait.h"
#include "support/temp_folder.h"
#include "ui_gpu_support.hpp"

namespace {

namespace imgui = doredo::imgui;
namespace input = doredo::input;
using namespace doredo::webgpu;

// Logical, framebuffer and native sizes are all 64 by 48, so the coordinates a test draws at are
// also the pixels it reads back.
DoredoWindowSize window_size(float scale = 1.0f) {
  DoredoWindowSize size{};
  size.width = size.fb_width = size.native_fb_width = 64;
  size.height = size.fb_height = size.native_fb_height = 48;
  size.scale = scale;
  return size;
}

// Each test gets its own ImGui context, whose settings live in a temporary folder. A test that
// shuts the panel down itself must keep started_ in step, since TearDown goes by that flag alone.
class ImguiGpuTest : public ui_gpu::UiGpuTest {
 protected:
  void SetUp() override {
    ui_gpu::UiGpuTest::SetUp();
    // The base SetUp can skip, but that only returns from the base call, so the check is needed to
    // stop here too.
    if (IsSkipped()) return;
    if (graphics_config().surfaceConfiguration.format == WGPUTextureFormat_Undefined)
      GTEST_SKIP() << "no surface format";
    savedUser_ = doredo::g_config.userPath;
    savedCache_ = doredo::g_config.cachePath;
    // These are plain pointers that refer to folder_'s path, so the former ones are saved and put
    // back before the fixture and its folder go away.
    doredo::g_config.userPath = folder_.path().c_str();
    doredo::g_config.cachePath = folder_.path().c_str();
    imgui::create_context();
    imgui::initialize();
    started_ = true;
  }
  void TearDown() override {
    // Shutdown writes imgui.ini, so it has to run while the paths still name the temporary folder.
    if (started_) imgui::shutdown();
    if (started_) doredo::g_config.userPath = savedUser_, doredo::g_config.cachePath = savedCache_;
  }

  // Draws a frozen frame into a fresh target of the surface's format and reads it back.
  ui_gpu::Pixels draw(const imgui::DrawData& data) {
    TextureWithSampler target;
    WGPUTextureDescriptor desc{};
    desc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
    desc.dimension = WGPUTextureDimension_2D;
    desc.size = {64, 48, 1};
    desc.format = graphics_config().surfaceConfiguration.format;
    desc.mipLevelCount = 1;
    desc.sampleCount = 1;
    target.texture = wgpu::Texture::Acquire(api().wgpuDeviceCreateTexture(device().Get(), &desc));
    target.view = wgpu::TextureView::Acquire(api().wgpuTextureCreateView(target.texture.Get(), nullptr));
    // ui_gpu::read takes the extent of its copy from this field, not from the texture.
    target.size = desc.size;
    // The pass clears to the zeroed clear value, transparent black, so a pixel nothing was drawn
    // on reads back with alpha 0. Several tests rely on that.
    ui_gpu::run_pass(target.view.Get(), nullptr, WGPULoadOp_Clear,
                     [&](WGPURenderPassEncoder pass) { imgui::render(pass, data); });
    ui_gpu::Pixels px = ui_gpu::read(target);
    // The surface format may be BGRA: give the test red, green, blue, alpha.
    if (desc.format == WGPUTextureFormat_BGRA8Unorm || desc.format == WGPUTextureFormat_BGRA8UnormSrgb) {
      // Swapping bytes 0 and 2 turns a red pixel stored as 0, 0, 255, 255 into 255, 0, 0, 255.
      for (size_t i = 0; i + 3 < px.rgba.size(); i += 4) std::swap(px.rgba[i], px.rgba[i + 2]);
    }
    return px;
  }

  // The foreground list needs no window. The rectangle covers pixels 8 to 23 on both axes, so (16,
  // 16) lies inside it and (40, 40) outside.
  imgui::DrawData frame_with_rect(ImU32 colour) {
    imgui::new_frame(window_size());
    ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(8, 8), ImVec2(24, 24), colour);
    return imgui::freeze();
  }

  vask_test::TempFolder folder_{"velmaris-imgui"};
  const char* savedUser_ = nullptr;
  const char* savedCache_ = nullptr;
  // True while the context is up. A test that calls imgui::shutdown clears it, or TearDown would
  // shut down a second time.
  bool started_ = false;
};

// The log callback is a plain function pointer, so its lambda can capture nothing and reaches the
// collected lines through this static.
std::vector<std::string>& context_lines() {
  static std::vector<std::string> lines;
  return lines;
}

// Making the context writes no line of its own: the toolkit's start is silent at every level.
TEST_F(ImguiGpuTest, AContextIsMadeWithoutALineOfItsOwn) {
  // SetUp has already made a context, so it is taken down and made again with the callback in
  // place.
  imgui::shutdown();
  started_ = false;
  const DoredoLogLevel level = doredo::g_config.logLevel;
  context_lines().clear();
  doredo::g_config.logLevel = LOG_DEBUG;
  doredo::g_config.logCallback = [](DoredoLogLevel, const char* module, const char* message, uint32_t length) {
    context_lines().push_back(std::string(module) + ": " + std::string(message, length));
  };
  imgui::create_context();
  imgui::initialize();
  started_ = true;
  doredo::g_config.logCallback = nullptr;
  doredo::g_config.logLevel = level;
  // Lines from other modules are allowed; only text naming the toolkit fails.
  for (const std::string& line : context_lines()) EXPECT_EQ(line.find("Dear ImGui"), std::string::npos) << line;
}

TEST_F(ImguiGpuTest, TwoFramesFrozenBackToBackDrawTheirOwnContent) {
  const imgui::DrawData red = frame_with_rect(IM_COL32(255, 0, 0, 255));
  const imgui::DrawData green = frame_with_rect(IM_COL32(0, 255, 0, 255));
  ASSERT_TRUE(red);
  ASSERT_TRUE(green);
  // The first is drawn after the second was frozen: each keeps its own lists and the
  // first brings the font atlas's upload with it.
  const ui_gpu::Pixels first = draw(red);
  const ui_gpu::Pixels second = draw(green);
  ASSERT_FALSE(first.rgba.empty());
  ASSERT_FALSE(second.rgba.empty());
  EXPECT_EQ(first.at(16, 16)[0], 255);
  EXPECT_EQ(first.at(16, 16)[1], 0);
  EXPECT_EQ(second.at(16, 16)[0], 0);
  EXPECT_EQ(second.at(16, 16)[1], 255);
  EXPECT_EQ(first.at(40, 40)[3], 0) << "nothing outside the rectangle";
}

// Shapes name the font atlas for its white texel; replayed, they draw without the texture,
// and give the bytes the atlas gives them (solid, translucent, anti-aliased edges), alone
// or beside text, on plain and sRGB targets.
TEST_F(ImguiGpuTest, ShapesOnTheAtlasWhiteTexelGiveTheBytesTheAtlasGives) {
  namespace rml = doredo::rmlui;
  for (const WGPUTextureFormat format : {WGPUTextureFormat_RGBA8Unorm, WGPUTextureFormat_RGBA8UnormSrgb}) {
    SCOPED_TRACE(format == WGPUTextureFormat_RGBA8Unorm ? "plain" : "sRGB");
    // Each renderer makes its own atlas texture.
    rml::RenderInterface r;
    // The atlas data belongs to the ImGui context and outlives a renderer, so the id it carries
    // may be another renderer's. Dropping the id and asking for creation makes the next replay
    // upload the atlas into r.
    if (ImTextureData* atlas = ImGui::GetIO().Fonts->TexData; atlas != nullptr) {
      atlas->SetTexID(ImTextureID_Invalid);
      atlas->SetStatus(ImTextureStatus_WantCreate);
    }
    for (const bool text : {false, true}) {
      SCOPED_TRACE(text ? "beside text" : "shapes alone");
      imgui::new_frame(window_size());
      ImDrawList* list = ImGui::GetForegroundDrawList();
      list->AddRectFilled({3.5f, 2.25f}, {30, 20}, IM_COL32(200, 40, 90, 255));
      list->AddRectFilled({10, 10}, {50, 40}, IM_COL32(20, 200, 90, 120));
      list->AddCircleFilled({40, 24}, 9.3f, IM_COL32(250, 250, 10, 200));
      list->AddTriangleFilled({2, 46}, {20.7f, 30.2f}, {33, 47}, IM_COL32(90, 10, 250, 255));
      if (text) list->AddText({4, 30}, IM_COL32(255, 255, 255, 255), "Velmaris");
      // The live frame, as the program's painter hands it over.
      ImGui::Render();
      ASSERT_NE(ImGui::GetDrawData(), nullptr);
      // This is ImGui's own draw data, valid only until the next new frame, so both drawings below
      // are made from it within this pass of the loop.
      const ImDrawData& data = *ImGui::GetDrawData();
      const auto target = ui_gpu::make_target(64, 48, format);
      ui_gpu::begin(r, target);
      rml::replay(r, data);
      ASSERT_TRUE(ui_gpu::end(r));
      const ui_gpu::Pixels replayed = ui_gpu::read(target);
      // The same vertices drawn with the atlas itself.
      ui_gpu::begin(r, target);
      r.EnableScissorRegion(true);
      // The commands' own clip rectangles are not applied here; the whole target is open, and the
      // shapes all lie within it.
      r.SetScissorRegion({0, 0, 64, 48});
      for (const ImDrawList* drawn : data.CmdLists) {
        for (const ImDrawCmd& cmd : drawn->CmdBuffer) {
          // A callback command carries no triangles to draw, and an empty one would give no
          // indices.
          if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) continue;
          ASSERT_NE(cmd.TexRef._TexData, nullptr);
          const auto atlas = static_cast<rml::TextureHandle>(cmd.TexRef._TexData->TexID);
          // Shows that the replay uploaded the atlas into this renderer, so the handle can be used
          // for the second drawing.
          ASSERT_TRUE(r.OwnsTexture(atlas));
          std::vector<rml::Vertex> vertices(size_t(drawn->VtxBuffer.Size));
          for (size_t i = 0; i < vertices.size(); ++i) {
            const ImDrawVert& in = drawn->VtxBuffer[int(i)];
            const uint32_t a = (in.col >> IM_COL32_A_SHIFT) & 0xFF;
            vertices[i].position[0] = in.pos.x, vertices[i].position[1] = in.pos.y;
            vertices[i].texCoord[0] = in.uv.x, vertices[i].texCoord[1] = in.uv.y;
            for (int c = 0; c < 3; ++c) {
              const int shift = c == 0 ? IM_COL32_R_SHIFT : c == 1 ? IM_COL32_G_SHIFT : IM_COL32_B_SHIFT;
              // Colours are premultiplied with truncating division: (20, 200, 90) at alpha 120
              // becomes (9, 94, 42). The images are compared byte for byte, so the rounding
              // matters.
              vertices[i].colour[c] = uint8_t(((in.col >> shift) & 0xFF) * a / 255);
            }
            vertices[i].colour[3] = uint8_t(a);
          }
          std::vector<uint32_t> indices;
          // A draw list shares one index buffer among its commands: IdxOffset is where this
          // command starts, and VtxOffset is added because the stored indices count from it.
          for (uint32_t i = 0; i < cmd.ElemCount; ++i)
            indices.push_back(cmd.VtxOffset + drawn->IdxBuffer[int(cmd.IdxOffset + i)]);
          const float origin[2] = {0, 0};
          r.RenderVertices(vertices, indices, origin, atlas);
        }
      }
      r.EnableScissorRegion(false);
      ASSERT_TRUE(ui_gpu::end(r));
      const ui_gpu::Pixels atlased = ui_gpu::read(target);
      ASSERT_FALSE(replayed.rgba.empty());
      // Two blank images would compare equal too, so one pixel that both rectangles cover must
      // have been drawn.
      EXPECT_GT(replayed.at(15, 12)[3], 0) << "the shapes drew";
      EXPECT_EQ(replayed.rgba, atlased.rgba);
    }
  }
}

TEST_F(ImguiGpuTest, AFrameWithoutWindowsDrawsNothing) {
  imgui::new_frame(window_size());
  const imgui::DrawData data = imgui::freeze();
  // A frame without geometry still freezes to valid data, and rendering it must leave the cleared
  // target as it was.
  ASSERT_TRUE(data);
  EXPECT_EQ(data.total_vertices(), 0);
  const ui_gpu::Pixels px = draw(data);
  ASSERT_FALSE(px.rgba.empty());
  EXPECT_EQ(px.at(16, 16)[3], 0);
}

TEST_F(ImguiGpuTest, ScaleChangeRebuildsOnceAndStartUpNever) {
  // The counter is compared with its value at the start, so rebuilds made by earlier tests do not
  // matter.
  const uint32_t before = imgui::device_object_rebuilds();
  imgui::new_frame(window_size(1.0f));
  imgui::freeze();
  EXPECT_EQ(imgui::device_object_rebuilds(), before) << "the first scale seen is no change";
  imgui::new_frame(window_size(1.5f));
  imgui::freeze();
  // The same scale again must not count: the scales 1.0, 1.5, 1.5 give one rebuild in all.
  imgui::new_frame(window_size(1.5f));
  imgui::freeze();
  EXPECT_EQ(imgui::device_object_rebuilds(), before + 1);
}

struct Seen {
  int keys = 0;
};
// Stands for a game's input layer: it counts the key events that reach it and passes everything
// on, so it never consumes one itself.
input::EventResult below(const input::InputEvent& event, void* user) {
  if (event.payload.is<input::KeyChanged>()) ++static_cast<Seen*>(user)->keys;
  return input::EventResult::Pass;
}

TEST_F(ImguiGpuTest, FocusedTextFieldTakesKeysAndFocusLossClearsThem) {
  Seen seen;
  input::LayerDescriptor game;
  game.label = "test.game";
  game.priority = 10;
  game.onEvent = &below;
  game.userdata = &seen;
  const input::LayerId layer = input::register_layer(game);
  char text[32] = "";
  // The focus request made in the second frame applies to the next widget, and ImGui acts on it in
  // a later frame. The remaining frames let the field become active and WantTextInput be set.
  for (int frame = 0; frame < 4; ++frame) {
    imgui::new_frame(window_size());
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(64, 48));
    ImGui::Begin("panel");
    if (frame == 1) ImGui::SetKeyboardFocusHere();
    ImGui::InputText("name", text, sizeof text);
    ImGui::End();
    imgui::freeze();
  }
  ASSERT_TRUE(ImGui::GetIO().WantTextInput);
  // The raw SDL event and the payload below describe the same key press, as dispatch is given
  // both.
  SDL_Event raw{};
  raw.type = SDL_EVENT_KEY_DOWN;
  raw.key.windowID = SDL_GetWindowID(doredo::window::get_sdl_window());
  raw.key.scancode = SDL_SCANCODE_A;
  raw.key.key = SDLK_A;
  raw.key.down = true;
  input::InputEvent event;
  event.source = input::keyboard_source();
  event.payload = input::KeyChanged{SDL_SCANCODE_A, SDLK_A, SDL_KMOD_NONE, true, false};
  input::detail::dispatch(event, &raw);
  EXPECT_EQ(seen.keys, 0) << "the panel consumed the key";
  // ImGui queues key events and applies them when a frame starts, so the key reads as down only
  // after this call.
  imgui::new_frame(window_size());
  EXPECT_TRUE(ImGui::IsKeyDown(ImGuiKey_A));
  imgui::freeze();
  input::detail::focus_lost();
  // The stored state is read directly, with no new frame in between, so the focus loss itself must
  // have released the key. KeysData starts at the first named key, hence the subtraction.
  EXPECT_FALSE(ImGui::GetIO().KeysData[ImGuiKey_A - ImGuiKey_NamedKey_BEGIN].Down);
  // The layer holds a pointer to the local seen, so it must be gone before the test returns.
  input::unregister_layer(layer);
}

TEST_F(ImguiGpuTest, CursorFlagOfTheApplicationIsKept) {
  ImGuiIO& io = ImGui::GetIO();
  // First half: the application set the flag beforehand, so a managed period that ends must not
  // clear it. Second half: the flag is off beforehand, so managing sets it and ending removes it
  // again.
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  imgui::set_cursor_managed(true);
  imgui::set_cursor_managed(false);
  EXPECT_NE(io.ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange, 0) << "the application's own flag stays";
  io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
  imgui::set_cursor_managed(true);
  EXPECT_NE(io.ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange, 0);
  imgui::set_cursor_managed(false);
  EXPECT_EQ(io.ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange, 0);
}

TEST_F(ImguiGpuTest, PanelTexturesOfNoSizeOrPastTheLimitAreRefused) {
  // The four bytes hold a single pixel. A texture 1048576 wide would need 4194304 bytes, so the
  // refusal has to come before the pixels are read.
  const uint8_t pixel[4] = {1, 2, 3, 4};
  EXPECT_EQ(imgui::add_texture(0, 4, pixel), ImTextureID_Invalid);
  EXPECT_EQ(imgui::add_texture(1 << 20, 1, pixel), ImTextureID_Invalid);
  // The C entry point takes signed sizes; a negative width must be refused and not wrap to a large
  // unsigned one.
  EXPECT_EQ(doredo_imgui_add_texture(-3, 2, pixel), ImTextureID_Invalid);
  EXPECT_NE(imgui::add_texture(1, 1, pixel), ImTextureID_Invalid);
}

// "imgui.ini" is read at start and written whole under a new name at the end, never
// rewritten in place, where a crash mid-write would leave half a file.
TEST_F(ImguiGpuTest, PanelSettingsAreReadAtStartAndReplacedWhole) {
  const std::filesystem::path ini = folder_.path() + "/imgui.ini";
  // Shutdown writes the settings file, so the first context has to end before the test puts its
  // own file there.
  imgui::shutdown();
  started_ = false;
  {
    // The inner block closes the stream, so the whole text is on disk before the file is examined
    // and read.
    std::ofstream out(ini, std::ios::binary);
    out << "[Window][Panel]\nPos=17,23\nSize=40,30\nCollapsed=0\n\n";
  }
  struct stat before {};
  ASSERT_EQ(stat(ini.c_str(), &before), 0);
  imgui::create_context();
  imgui::initialize();
  started_ = true;
  imgui::new_frame(window_size());
  // The name must match the section in the file, since ImGui finds a window's saved settings by
  // its name.
  ImGui::Begin("Panel");
  EXPECT_EQ(ImGui::GetWindowPos().x, 17.0f);
  EXPECT_EQ(ImGui::GetWindowPos().y, 23.0f);
  ImGui::SetWindowPos(ImVec2(5, 6));
  ImGui::End();
  (void)imgui::freeze();
  imgui::shutdown();
  started_ = false;
  std::ifstream in(ini, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[Window][Panel]\nPos=5,6\n"), std::string::npos) << text;
  struct stat after {};
  ASSERT_EQ(stat(ini.c_str(), &after), 0);
  // The old file still exists while its replacement is written, so the two cannot share an inode
  // number. An equal number would mean the file was rewritten in place.
  EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the name";
  size_t files = 0;
  // Each regular file adds 1. The cache path names this folder too, so a cache file left here
  // would also be counted.
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u) << "no temporary file is left";
  // started_ is false by now, so TearDown leaves the paths alone and they are restored here.
  doredo::g_config.userPath = savedUser_, doredo::g_config.cachePath = savedCache_;
}

}  // namespace
