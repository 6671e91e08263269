// The studio's commands: every clickable element's id runs its action here, whether the
// click came from the mouse, a key, a menu or a test script.
#pragma once

namespace studio {

// Runs the command of element `id`.
void click(int id);

}  // namespace studio
