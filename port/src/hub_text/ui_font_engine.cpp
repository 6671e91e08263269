// The UI font engine: its users, its loads, and the program's one install.
#include "ui_font_engine.h"

#include <fribidi.h>
#include <hb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_text.h"

namespace vask::ui_text {

// Shares one FontProvider among its users by counting them: the first successful initialize
// creates it, and the shutdown that brings the count to zero destroys it. The load and lookup
// calls forward to that provider and answer false or null while there is none. A FontEngineInstall
// for the whole process decides once whether an engine exists at all, and installed_font_engine
// and the C entry points read that decision. Nothing here takes a lock.
FontEngine::~FontEngine() = default;

bool FontEngine::initialize() {
  if (!m_provider) {
    auto provider = std::make_unique<FontProvider>();
    // A provider that failed to start is dropped before the user is counted, so a failed
    // initialize needs no shutdown and a later call tries afresh.
    if (!provider->ok()) return false;
    m_provider = std::move(provider);
  }
  ++m_users;
  return true;
}

void FontEngine::shutdown() {
  if (m_users == 0) return;
  if (--m_users > 0) return;
  m_provider.reset();
  // A new generation tells users that the handles they remember died with the provider.
  ++m_generation;
}

bool FontEngine::load_font_face(const std::string& file, int face_index, bool fallback, int weight) {
  return m_provider && m_provider->load_font_face(file, face_index, fallback, weight);
}

bool FontEngine::load_font_face(const uint8_t* data, size_t size, int face_index, const std::string& family,
                                FontStyle style, int weight, bool fallback) {
  return m_provider && m_provider->load_font_face(data, size, face_index, family, style, weight, fallback);
}

FaceHandle* FontEngine::font_face_handle(const std::string& family, FontStyle style, int weight, int size) {
  return m_provider ? m_provider->font_face_handle(family, style, weight, size) : nullptr;
}

void FontEngine::release_font_resources() {
  if (!m_provider) return;
  m_provider->release_font_resources();
  ++m_generation;
}

std::string fribidi_version() {
  // "(GNU FriBidi) 1.0.8\ninterface version ...": the number after the name.
  const char* info = fribidi_version_info != nullptr ? fribidi_version_info : "";
  const char* start = std::strchr(info, ')');
  // With no ')' in the text, the scan starts at its first character. For the text above, start
  // reaches "1.0.8" and n ends at 5.
  start = start != nullptr ? start + 1 : info;
  while (*start == ' ') ++start;
  size_t n = 0;
  while (start[n] != '\0' && start[n] != '\n' && start[n] != ' ' && n < 32) ++n;
  return n > 0 ? std::string(start, n) : std::string("unknown");
}

void FontEngineInstall::install(const char* shaping) {
  if (m_done) return;
  // Set before the choice is made, so that choosing the plain path is final too.
  m_done = true;
  if (shaping != nullptr && shaping[0] == '0') {
    printf("[ui] VASK_UI_SHAPING=0: Dear ImGui's own font path (no shaping, no bidi)\n");
    return;
  }
  m_engine = std::make_unique<FontEngine>();
  printf("[ui] text shaping on: HarfBuzz %s, FriBidi %s, the UI's HarfBuzz font engine\n", hb_version_string(),
         fribidi_version().c_str());
}

namespace {

// The program's install lives for the run: canvases made at any time find its engine.
FontEngineInstall& program_install() {
  // Never deleted, so no destructor at exit takes the engine away from a canvas still in use.
  static FontEngineInstall* install = new FontEngineInstall;
  return *install;
}

}  // namespace

FontEngine* installed_font_engine() { return program_install().engine(); }

}  // namespace vask::ui_text

extern "C" {

void pc_ui_font_engine_install(void) { vask::ui_text::program_install().install(getenv("VASK_UI_SHAPING")); }

int pc_ui_text_shaped(void) { return vask::ui_text::program_install().shaped() ? 1 : 0; }

}  // extern "C"
