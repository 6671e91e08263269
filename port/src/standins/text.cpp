// Stand-ins of the UI texts and fonts (pc_text.h). Until the language files are read every
// key stands for its own text, with the named values following it as " name=value" so
// that they are not lost; no font is set up.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "doredo/standin.h"
#include "pc_text.h"

extern "C" {

VASK_STANDIN void pc_text_init(void) {}

VASK_STANDIN const char* pc_text(const char* key) { return key; }

VASK_STANDIN char* pc_text_format(char* out, size_t size, const char* key, ...) {
  if (out == nullptr || size == 0) return out;
  snprintf(out, size, "%s", key != nullptr ? key : "");
  va_list args;
  va_start(args, key);
  for (const char* name = va_arg(args, const char*); name != nullptr; name = va_arg(args, const char*)) {
    const char* value = va_arg(args, const char*);
    const size_t used = strlen(out);
    snprintf(out + used, size - used, " %s=%s", name, value != nullptr ? value : "");
  }
  va_end(args);
  return out;
}

VASK_STANDIN void pc_ui_font_engine_install(void) {}
VASK_STANDIN void pc_font_render_start(void) {}

}  // extern "C"
