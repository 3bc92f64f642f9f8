// The map array reader on arbitrary bytes: every input is either refused with a FormatError or
// CodecError, or read; and what is read, the writer writes back to the same bytes. The
// comparison is between inner blocks (a packed input is unpacked first: the packer may choose
// other passes for the same block) and leaves out what the reader takes no meaning from:
//   - the 256 reserved bytes, which readers skip and the writer writes as zero;
//   - a picture flag other than 1 (no picture), which the writer writes as 0;
//   - the padding bytes at the end of picture rows, which the writer writes as zero;
//   - a stored payload's length field, which readers do not use, and a flag other than 1;
//   - bytes after the map.
// The packed array the writer makes reads back to the same map too.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "codec/CHaffmanCodec.h"
#include "mapdata/MapArray.h"
#include "platform/ByteReader.h"

namespace {

using trovik::mapdata::CMapPicture;
using trovik::mapdata::MapContent;
using trovik::mapdata::Packing;

constexpr size_t kReservedBytes = 256;

std::vector<uint8_t> InnerBlock(std::span<const uint8_t> array) {
    trovik::platform::ByteReader header(array);
    header.Skip(4, "magic");
    const uint8_t flag = header.U8("packed flag");
    const uint32_t length = header.U32("payload length");
    if (flag != 1) {
        const auto payload = array.subspan(trovik::mapdata::kMapArrayHeaderSize);
        return {payload.begin(), payload.end()};
    }
    const auto packed = header.Bytes(length, "packed payload");
    return trovik::codec::CHaffmanCodec{}.Unpack(
        packed, trovik::codec::CHaffmanCodec::PackedOutputLimit(
                    packed, trovik::mapdata::kMaxInnerBlockBytes));
}

// Whether byte `at` of a written inner block carries meaning the reader took from the input.
bool Meaningful(const MapContent& map, size_t innerSize, size_t at) {
    if (at < kReservedBytes) {
        return false;
    }
    if (!map.picture) {
        return at != innerSize - 1;
    }
    const CMapPicture& picture = *map.picture;
    const size_t rowsStart = innerSize - picture.rows().size();
    if (at < rowsStart) {
        return true;
    }
    const size_t pixelBytes = 3 * static_cast<size_t>(picture.width());
    return (at - rowsStart) % picture.stride() < pixelBytes;
}

void CheckWrittenBack(std::span<const uint8_t> input, const MapContent& map) {
    const std::vector<uint8_t> written = trovik::mapdata::WriteMapArray(map, Packing::Stored);
    const auto inner = std::span(written).subspan(trovik::mapdata::kMapArrayHeaderSize);
    const std::vector<uint8_t> original = InnerBlock(input);
    if (original.size() < inner.size()) {
        std::abort();
    }
    for (size_t at = 0; at < inner.size(); ++at) {
        if (Meaningful(map, inner.size(), at) && inner[at] != original[at]) {
            std::abort();
        }
    }
    const MapContent repacked =
        trovik::mapdata::ReadMapArray(trovik::mapdata::WriteMapArray(map, Packing::Packed));
    if (trovik::mapdata::WriteMapArray(repacked, Packing::Stored) != written) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    MapContent map;
    try {
        map = trovik::mapdata::ReadMapArray(input);
    } catch (const trovik::platform::FormatError&) {
        return 0;
    } catch (const trovik::codec::CodecError&) {
        return 0;
    }
    CheckWrittenBack(input, map);
    return 0;
}
