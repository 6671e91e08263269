// The UI's input rules (mapping, modifiers, keys, buttons, the text-input area) and its
// file reader's paths and failure lines.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "doredo/config.h"
#include "doredo/rmlui/file_interface.hpp"
#include "doredo/rmlui/ui_input.hpp"
#include "support/temp_folder.h"

namespace {

using namespace doredo::rmlui;

// 800 x 600 points on a 1600 x 1200 frame buffer: 1280 x 720 content sits in a band of
// 1600 x 900 pixels from native y 150.
constexpr DoredoWindowSize kWindow{800, 600, 1600, 1200, 1600, 1200, 2.0f};

// kWindow scales the content by min(1600 / 1280, 1200 / 720) = 1.25 and leaves (1200 - 900) / 2 =
// 150 pixels above it. The point (400, 50) is native (800, 100), so its content y is (100 - 150) /
// 1.25 = -40: a point on a bar still gets coordinates, only inside is false.
TEST(UiInputMapping, LetterboxedWindowToContent) {
  struct Case {
    float x, y;
    float cx, cy;
    bool inside;
  };
  const Case cases[] = {
      {400, 300, 640, 360, true},  // the centre
      {0, 75, 0, 0, true},  // the band's top left corner
      {400, 50, 640, -40, false},  // on the top bar
      {400, 525, 640, 720, false},  // the band's bottom edge lies outside
      {799.5f, 524.5f, 1279.2f, 719.2f, true},
  };
  // The range is half open: y 525 maps to exactly 720 and counts as outside, while 524.5 gives
  // (1049 - 150) / 1.25 = 719.2 and is inside.
  for (const Case& c : cases) {
    const MappedPoint p = map_window_point_to_content(kWindow, 1280, 720, c.x, c.y);
    EXPECT_TRUE(p.valid);
    EXPECT_NEAR(p.x, c.cx, 0.01) << c.x << "," << c.y;
    EXPECT_NEAR(p.y, c.cy, 0.01) << c.x << "," << c.y;
    EXPECT_EQ(p.inside, c.inside) << c.x << "," << c.y;
  }
  // A zero in the window's width, in a pixel width or in the content's width would leave nothing
  // to scale by, so the answer is marked not valid.
  EXPECT_FALSE(map_window_point_to_content({0, 600, 1600, 1200, 1600, 1200, 2}, 1280, 720, 1, 1).valid);
  EXPECT_FALSE(map_window_point_to_content({800, 600, 1600, 1200, 0, 1200, 2}, 1280, 720, 1, 1).valid);
  EXPECT_FALSE(map_window_point_to_content(kWindow, 0, 720, 1, 1).valid);
}

TEST(UiInputMapping, ModifiersKeysAndButtons) {
  const std::pair<SDL_Keymod, int> mods[] = {
      {SDL_KMOD_LCTRL, KM_CTRL},
      {SDL_KMOD_RCTRL, KM_CTRL},
      {SDL_KMOD_LSHIFT, KM_SHIFT},
      {SDL_KMOD_RSHIFT, KM_SHIFT},
      {SDL_KMOD_LALT, KM_ALT},
      {SDL_KMOD_RALT, KM_ALT},
      {SDL_KMOD_LGUI, KM_META},
      {SDL_KMOD_RGUI, KM_META},
      {SDL_KMOD_CAPS, KM_CAPSLOCK},
      {SDL_KMOD_NUM, KM_NUMLOCK},
      {SDL_KMOD_SCROLL, KM_SCROLLLOCK},
      {SDL_KMOD_MODE, 0},
      {SDL_KMOD_LCTRL | SDL_KMOD_RSHIFT | SDL_KMOD_CAPS, KM_CTRL | KM_SHIFT | KM_CAPSLOCK},
  };
  // The left and right variants fold into one flag, combined modifiers are or-ed together, and
  // SDL_KMOD_MODE has no counterpart, so it adds no bit.
  for (const auto& [sdl, km] : mods) EXPECT_EQ(key_modifiers(sdl), km) << sdl;

  EXPECT_EQ(imgui_key(SDLK_A), ImGuiKey_A);
  EXPECT_EQ(imgui_key(SDLK_Z), ImGuiKey_Z);
  EXPECT_EQ(imgui_key(SDLK_7), ImGuiKey_7);
  EXPECT_EQ(imgui_key(SDLK_F12), ImGuiKey_F12);
  EXPECT_EQ(imgui_key(SDLK_RETURN), ImGuiKey_Enter);
  EXPECT_EQ(imgui_key(SDLK_KP_ENTER), ImGuiKey_KeypadEnter);
  EXPECT_EQ(imgui_key(SDLK_KP_9), ImGuiKey_Keypad9);
  EXPECT_EQ(imgui_key(SDLK_BACKSPACE), ImGuiKey_Backspace);
  EXPECT_EQ(imgui_key(SDLK_RGUI), ImGuiKey_RightSuper);
  // A key without a counterpart gives ImGuiKey_None and not a neighbouring key.
  EXPECT_EQ(imgui_key(SDLK_VOLUMEUP), ImGuiKey_None);

  // Only the five buttons the presenter tracks pass, pressed or released alike.
  EXPECT_EQ(imgui_mouse_button(SDL_BUTTON_LEFT), 0);
  // SDL counts left, middle, right as 1, 2, 3 and Dear ImGui left, right, middle as 0, 1, 2, so
  // subtracting one would swap these two.
  EXPECT_EQ(imgui_mouse_button(SDL_BUTTON_RIGHT), 1);
  EXPECT_EQ(imgui_mouse_button(SDL_BUTTON_MIDDLE), 2);
  EXPECT_EQ(imgui_mouse_button(SDL_BUTTON_X1), 3);
  EXPECT_EQ(imgui_mouse_button(SDL_BUTTON_X2), 4);
  // Zero lies below SDL's first button and 6 just past the last one; 31 to 33 straddle the width
  // of a 32-bit mask, where a shift without a range check would go astray.
  for (int b : {0, 6, 31, 32, 33, 255}) EXPECT_FALSE(imgui_mouse_button(b)) << b;
}

TEST(UiInputMapping, TextInputAreaOneLineUnderTheCaret) {
  // A plain window of the content's shape: points are half pixels.
  const DoredoWindowSize plain{640, 360, 1280, 720, 1280, 720, 2};
  // The area starts at the caret's lower end: y is (200 + 20) / 2 = 110 and the height 20 / 2 =
  // 10. In the letterboxed window the same sum is 75 + (360 + 32) * 0.625 = 320.
  EXPECT_EQ(text_input_area(plain, 1280, 720, 100, 200, 20), (TextInputArea{50, 110, 1, 10}));
  // Letterboxed: the band starts 75 points down, content pixels are 0.625 points.
  EXPECT_EQ(text_input_area(kWindow, 1280, 720, 640, 360, 32), (TextInputArea{400, 320, 1, 20}));
  // A line too thin to see is still one point high.
  EXPECT_EQ(text_input_area(kWindow, 1280, 720, 0, 0, 0.1f), (TextInputArea{0, 76, 1, 1}));
  // Without a window size or a content width there is no scale, so no area comes back.
  EXPECT_FALSE(text_input_area({0, 0, 0, 0, 0, 0, 1}, 1280, 720, 1, 1, 10));
  EXPECT_FALSE(text_input_area(kWindow, 0, 720, 1, 1, 10));
}

// Collects log lines as "level module: message" while an object of it lives. The callback is
// global, so two of them at once would share one list, and the first to go would end the capture
// for both.
struct Lines {
  // The callback is a plain function without a user pointer, so the list has to be reachable
  // statically.
  static std::vector<std::string>& all() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void capture(DoredoLogLevel level, const char* module, const char* message, uint32_t length) {
    all().push_back(std::to_string(int(level)) + " " + module + ": " + std::string(message, length));
  }
  Lines() {
    all().clear();
    doredo::g_config.logCallback = &capture;
    doredo::g_config.logLevel = LOG_DEBUG;
  }
  ~Lines() { doredo::g_config.logCallback = nullptr; }
};

TEST(UiFiles, PathsUnderTheResourcesFolder) {
  const char* saved = doredo::g_config.resourcesPath;
  doredo::g_config.resourcesPath = "/res/";
  const std::pair<const char*, const char*> cases[] = {
      {"ui/hub.rml", "/res/ui/hub.rml"},
      {"file://ui/hub.rml", "/res/ui/hub.rml"},
      {"C:/x", "C:/x"},
      {"C:\\x", "C:\\x"},
      {"C:x", "/res/C:x"},
      {"\\x", "\\x"},
      {"/abs/a.png", "/abs/a.png"},
      {"file:///abs/a.png", "/abs/a.png"},
      {"file://", "/res/"},
      {"", "/res/"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(resolve_ui_path(in), out) << in;
  doredo::g_config.resourcesPath = "";
  EXPECT_EQ(resolve_ui_path("file://ui/a"), "ui/a");
  doredo::g_config.resourcesPath = nullptr;
  EXPECT_EQ(resolve_ui_path("ui/a"), "ui/a");
  // The folder is global state that other tests read too, so the old pointer goes back.
  doredo::g_config.resourcesPath = saved;
}

// A file far larger than any document is refused with its line before anything is read.
TEST(UiFiles, AFileLargerThanAnyDocumentIsNotRead) {
  vask_test::TempFolder folder("ui_files_big");
  const std::string path = folder.path() + "/huge.rml";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Sparse: the size without the bytes.
    ASSERT_EQ(std::fseek(f, long(MaxUiFileBytes), SEEK_SET), 0);
    // One byte written at offset MaxUiFileBytes makes the file one byte longer than the limit,
    // 16777216 + 1 = 16777217, the size the log line must name.
    ASSERT_EQ(std::fputc('x', f), 'x');
    std::fclose(f);
  }
  Lines lines;
  FileInterface_SDL files;
  // The text starts non-empty so that the check below proves a refused load clears it.
  std::string text = "before";
  EXPECT_FALSE(files.LoadFile(path, text));
  EXPECT_TRUE(text.empty());
  ASSERT_EQ(lines.all().size(), 1u);
  EXPECT_EQ(lines.all()[0].rfind("3 doredo::rmlui::FileInterface: UI file '" + path + "' is 16777217 bytes", 0), 0u)
      << lines.all()[0];
}

TEST(UiFiles, ReadsAndFailureLines) {
  vask_test::TempFolder folder("ui_files");
  const std::string root = folder.path() + "/";
  folder.write("doc.rml", {'<', 'b', '>', 'x'});
  const char* saved = doredo::g_config.resourcesPath;
  // The configuration keeps only the pointer, so root must stay alive and unchanged until the old
  // folder is put back.
  doredo::g_config.resourcesPath = root.c_str();
  Lines lines;
  FileInterface_SDL files;
  std::string text;
  EXPECT_TRUE(files.LoadFile("file://doc.rml", text));
  EXPECT_EQ(text, "<b>x");
  const FileHandle f = files.Open("doc.rml");
  ASSERT_NE(f, 0u);
  char buf[16];
  EXPECT_EQ(files.Read(buf, 16, f), 4u) << "a short read at the end of the file is no failure";
  EXPECT_TRUE(files.Seek(f, 1, 0));
  EXPECT_EQ(files.Tell(f), 1u);
  EXPECT_EQ(files.Length(f), 4u);
  EXPECT_EQ(files.Read(buf, 0, f), 0u);
  // So far neither the short read nor the read of zero bytes has logged a line; the null buffer
  // below is the first to do so.
  EXPECT_TRUE(lines.all().empty());
  EXPECT_EQ(files.Read(nullptr, 3, f), 0u);
  files.Close(f);

  EXPECT_EQ(files.Open("missing.rml"), 0u);
  EXPECT_FALSE(files.LoadFile("missing.rml", text));
  EXPECT_EQ(files.Read(buf, 1, 0), 0u);
  EXPECT_FALSE(files.Seek(0, 0, 0));
  EXPECT_EQ(files.Tell(0), 0u);
  EXPECT_EQ(files.Length(0), 0u);
  files.Close(0);
  const std::string mod = " doredo::rmlui::FileInterface: ";
  // The seven are the null buffer, the missing file twice (Open, then LoadFile), and read, seek,
  // tell and length on handle 0. Closing handle 0 logs nothing.
  ASSERT_EQ(lines.all().size(), 7u);
  EXPECT_EQ(lines.all()[0], "2" + mod + "Attempted to read 3 bytes into null buffer");
  // Only the start is compared, because the reason after the colon comes from the system.
  EXPECT_EQ(lines.all()[1].rfind("3" + mod + "Failed to open file '" + root + "missing.rml': ", 0), 0u)
      << lines.all()[1];
  EXPECT_EQ(lines.all()[3], "2" + mod + "Attempted to read with null file handle");
  EXPECT_EQ(lines.all()[4], "2" + mod + "Attempted to seek null file handle");
  EXPECT_EQ(lines.all()[5], "2" + mod + "Attempted to tell with null file handle");
  EXPECT_EQ(lines.all()[6], "2" + mod + "Attempted to get length with null file handle");
  doredo::g_config.resourcesPath = saved;
}

}  // namespace
