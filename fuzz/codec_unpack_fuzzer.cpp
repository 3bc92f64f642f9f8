// Unpack on arbitrary bytes: every input either unpacks within the limit or is refused with a
// CodecError, without reading or writing outside any buffer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "codec/CHaffmanCodec.h"

namespace {

// Small enough that a claimed size near it still decodes quickly.
constexpr size_t kLimit = size_t{16} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static trovik::codec::CHaffmanCodec codec(2);
    try {
        if (codec.Unpack({data, size}, kLimit).size() > kLimit) {
            std::abort();
        }
    } catch (const trovik::codec::CodecError&) {
    }
    return 0;
}
