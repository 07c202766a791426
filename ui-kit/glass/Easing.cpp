#include "ui-kit/glass/Easing.h"

#include <algorithm>

namespace rarozed::glass
{
float easeOut (float t)
{
    t = std::clamp (t, 0.0f, 1.0f);

    // Invert the curve's horizontal coordinate with a fixed number of Newton steps.
    float u = t;
    for (int i = 0; i < 4; ++i)
    {
        const float x = ((0.58f * u - 0.06f) * u + 0.48f) * u;
        const float slope = (1.74f * u - 0.12f) * u + 0.48f;
        u -= (x - t) / slope;
    }

    u = std::clamp (u, 0.0f, 1.0f);
    const float rest = 1.0f - u;
    return 1.0f - rest * rest * rest;
}
} // namespace rarozed::glass
