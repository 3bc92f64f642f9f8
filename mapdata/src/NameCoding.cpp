/*
 * Encodes map names as a 32-bit byte length followed by the raw char16_t units, and decodes them
 * back through a ByteReader. A null name and an empty one are both written with length 0, so
 * reading never yields null.
 */
#include "NameCoding.h"

#include <cstring>
#include <string>

namespace trovik::mapdata::detail {

size_t NameBytes(const Name& name) {
    return name ? name->size() * sizeof(char16_t) : 0;
}

// The caller sizes the buffer for 4 + NameBytes(name) bytes past position. For example, u"ab"
// writes the length 4 and returns position + 8.
size_t WriteName(std::span<uint8_t> buffer, size_t position, const Name& name) {
    const size_t bytes = NameBytes(name);
    platform::StoreU32(buffer.data() + position, static_cast<uint32_t>(bytes));
    if (bytes != 0) {
        std::memcpy(buffer.data() + position + 4, name->data(), bytes);
    }
    return position + 4 + bytes;
}

std::u16string ReadName(platform::ByteReader& reader, const char* field) {
    const size_t at = reader.position();
    const int32_t bytes = reader.I32(field);
    // An odd length would split a code unit; the error names the field and the offset of its
    // length.
    if (bytes < 0 || bytes % 2 != 0) {
        throw platform::FormatError(std::string(field) + " " + std::to_string(bytes) +
                                    " at offset " + std::to_string(at) +
                                    ": a name length is an even number of bytes, at least 0");
    }
    const auto units = reader.Bytes(static_cast<size_t>(bytes), field);
    std::u16string name(units.size() / 2, u'\0');
    // The copy is skipped for an empty name.
    if (!units.empty()) {
        std::memcpy(name.data(), units.data(), units.size());
    }
    return name;
}

}  // namespace trovik::mapdata::detail
