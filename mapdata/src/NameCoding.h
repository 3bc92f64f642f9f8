#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "mapdata/MapElements.h"
#include "platform/ByteReader.h"

// Names in map arrays: a 32-bit byte length, then the UTF-16LE code units, no terminator.
namespace trovik::mapdata::detail {

size_t NameBytes(const Name& name);
// Writes the length field and the name; returns the position after them.
size_t WriteName(std::span<uint8_t> buffer, size_t position, const Name& name);
// Reads a length field and the name; a length of 0 gives an empty, not a null, name.
std::u16string ReadName(platform::ByteReader& reader, const char* field);

}  // namespace trovik::mapdata::detail
