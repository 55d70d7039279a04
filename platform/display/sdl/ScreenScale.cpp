#include "ScreenScale.h"

#include <cmath>
#include <cstdlib>

namespace BPrivate {

// Screens run from about 50 dpi to a few hundred; beyond these, the number is a mistake.
static const float kLeastDpi = 24;
static const float kMostDpi = 2400;

float parse_dpi(const char* setting) {
    if (setting == NULL)
        return 0;
    char* end = NULL;
    float dpi = strtof(setting, &end);
    if (end == setting)
        return 0;
    while (*end == ' ' || *end == '\t')
        end++;
    return *end == '\0' ? dpi : 0;
}

bool sane_dpi(float dpi) {
    return std::isfinite(dpi) && dpi >= kLeastDpi && dpi <= kMostDpi;
}

int32 scale_for_dpi(float dpi) {
    if (!sane_dpi(dpi))
        return 1;
    int32 scale = static_cast<int32>(dpi / 96.0f + 0.25f);
    return scale < 1 ? 1 : (scale > 4 ? 4 : scale);
}

} // namespace BPrivate
