#pragma once

#include <cstdint>

namespace trovik::mapdata {

// Colours cross the interfaces as 0x00BBGGRR and are held as ARGB with alpha 0xFF. The top
// byte of an interface colour is ignored, so system-colour values are not translated.
using OleColor = uint32_t;
using Argb = uint32_t;

constexpr Argb ArgbFromOleColor(OleColor c) {
    return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

constexpr OleColor OleColorFromArgb(Argb c) {
    return (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

}  // namespace trovik::mapdata
