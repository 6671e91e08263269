// The UI font engine as a whole: what the presenter's canvas measures and draws its texts
// with once the program has installed it, so that the port's screens show shaped,
// bidirectional text over the fallback faces instead of Dear ImGui's unshaped letters. The
// program installs it once, before its UI starts, unless VASK_UI_SHAPING says "0"; the
// engine then lives for the run. Its provider (families, faces, fallbacks, shaping caches)
// lives while a canvas uses it, so that faces and glyphs are shared by every canvas of the
// run and go with the last one. One thread: the one that draws the UI.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ui_font_provider.h"

namespace vask::ui_text {

class FontEngine {
 public:
  FontEngine() = default;
  ~FontEngine();
  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

  // A user of the engine arrives: the first makes the provider. False when FreeType
  // could not start (the user then draws its texts the plain way).
  bool initialize();
  // A user leaves: the last one takes the provider with its faces and glyphs.
  void shutdown();
  // Null outside initialize/shutdown.
  FontProvider* provider() const { return m_provider.get(); }
  // Raised whenever faces or glyph pictures go, so that users drop what they made of them.
  uint64_t generation() const { return m_generation; }

  bool load_font_face(const std::string& file, int face_index, bool fallback, int weight);
  bool load_font_face(const uint8_t* data, size_t size, int face_index, const std::string& family, FontStyle style,
                      int weight, bool fallback);
  FaceHandle* font_face_handle(const std::string& family, FontStyle style, int weight, int size);
  // Drops every family's glyph pictures and handles, keeping the faces.
  void release_font_resources();

 private:
  std::unique_ptr<FontProvider> m_provider;
  int m_users = 0;
  uint64_t m_generation = 0;
};

// What the program's install decided, kept apart from the program's one instance so that
// tests can decide again.
class FontEngineInstall {
 public:
  // Runs once: `shaping` is VASK_UI_SHAPING's value (null when unset); one starting with
  // "0" keeps the plain path. Logs which it chose, with HarfBuzz's and FriBidi's versions.
  void install(const char* shaping);
  bool shaped() const { return m_engine != nullptr; }
  FontEngine* engine() const { return m_engine.get(); }

 private:
  bool m_done = false;
  std::unique_ptr<FontEngine> m_engine;
};

// The engine pc_ui_font_engine_install put in place; null before it or when shaping is off.
FontEngine* installed_font_engine();
// The version FriBidi reports at run time ("1.0.8"), taken from its version text.
std::string fribidi_version();

}  // namespace vask::ui_text
