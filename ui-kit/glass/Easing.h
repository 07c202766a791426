#pragma once

namespace rarozed::glass
{
// The kit's ease-out curve (a cubic Bezier timing curve through (0.16, 1) and (0.3, 1)); t is
// clamped to 0..1 and the result lies in 0..1.
float easeOut (float t);
} // namespace rarozed::glass
