#pragma once

namespace Galvet {

// Text size of every control. FLTK's sans font is wider than the one the
// layout was drawn for; at this size the longest text fits its control.
const int kFontSize = 10;

}  // namespace Galvet
