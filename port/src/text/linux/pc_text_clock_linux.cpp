// The user's time format on Linux: LC_TIME's T_FMT, read through a locale object of its
// own so that the process's locale stays "C".
#include <langinfo.h>
#include <locale.h>
#include <stdio.h>

#include "pc_text_clock_sys.h"

bool pc_text_clock_sys_format(char* out, size_t size) {
  if (out == nullptr || size == 0) return false;
  locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;
  const char* format = nl_langinfo_l(T_FMT, locale);
  const bool ok = format != nullptr && *format != 0;
  if (ok) snprintf(out, size, "%s", format);
  freelocale(locale);
  return ok;
}
