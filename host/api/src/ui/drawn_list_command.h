// -DRAWNLIST: what the current view draws (as REGEN draws it), one line per primitive with its traits
// and selection marker, as the graphics journal describes them.
#pragma once

namespace cadhost::detail {

void registerDrawnListCommand();

} // namespace cadhost::detail
