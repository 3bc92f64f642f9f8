#pragma once

#include <QString>

#include <optional>

#include "mapdata/CMapPicture.h"

namespace trovik::plotara {

// Decodes a JPEG, PNG or BMP file (or any other format the image plugins read) into 24-bit
// rows, dropping alpha. Nothing when the file is missing, cannot be decoded, or has a side
// outside 1 ... CMapPicture::kMaxSide; the decoder never allocates more than such a picture
// needs.
std::optional<mapdata::CMapPicture> DecodePictureFile(const QString& fileName);

}  // namespace trovik::plotara
