// The species list column's fixed geometry and its scroll: the rows start below the top
// bar and the search field, one fixed height each, so a row's place follows from its
// position in the filtered list alone. Window thread only.
#pragma once

namespace studio {

// Where the first row starts and how tall each row is, in DIPs.
inline constexpr float kListTop = 140;
inline constexpr float kRow = 50;

// Scrolls the current window's list so that the selected species' row lies between the
// list's top and the window's bottom; nothing when that species is not in the list.
void ensure_visible();
// The rows the list shows at once less one (at least 1): a Page Up or Down step.
int list_page_rows();

}  // namespace studio
