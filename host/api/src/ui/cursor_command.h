// -CURSOR: what the cursor shows at its last position: the text the input point monitors added to the
// cursor tooltip and what they drew over the view (the cursor graphics), one line per primitive.
#pragma once

namespace cadhost::detail {

void registerCursorCommand();

} // namespace cadhost::detail
