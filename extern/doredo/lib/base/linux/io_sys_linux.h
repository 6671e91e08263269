// A test switch of the Linux half of the file layer: it makes rename_noreplace take the
// ways it takes on file systems that cannot rename without replacing in one step, so
// that tests on any file system reach them. Only tests include this header.
#pragma once

namespace doredo::io::sys {

enum class RenameFallback {
  None = 0,  // renameat2 with RENAME_NOREPLACE, as the system allows
  NoRenameFlag = 1,  // as if the file system refused RENAME_NOREPLACE
  NoRenameFlagNorLinks = 2,  // and also refused hard links
};
void force_rename_fallback(RenameFallback fallback);

}  // namespace doredo::io::sys
