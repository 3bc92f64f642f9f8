#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/ByteReader.h"

namespace trovik::codec {

// A container that cannot be unpacked: truncated, inconsistent, or larger than allowed.
// The message says which field was wrong and where.
class CodecError : public platform::FormatError {
public:
    using platform::FormatError::FormatError;
};

// Largest unpacked size accepted unless the caller sets another limit.
inline constexpr size_t kDefaultUnpackLimit = size_t{1} << 30;

// Byte-oriented Huffman coder with a chunked container. A codec owns 2 to 4 worker threads for
// blocks of 1 MiB or more, from its creation to its destruction. It serves any number of Pack
// and Unpack calls, one at a time: calls on the same codec must not overlap.
class CHaffmanCodec {
public:
    // Worker count from the processor count, clamped to 2 ... 4.
    CHaffmanCodec();
    // An explicit worker count (2 ... 4); the packed bytes depend on it. Throws
    // std::invalid_argument for any other count.
    explicit CHaffmanCodec(int workerCount);
    ~CHaffmanCodec();
    CHaffmanCodec(const CHaffmanCodec&) = delete;
    CHaffmanCodec& operator=(const CHaffmanCodec&) = delete;

    int workerCount() const;

    // Blocks of 1 MiB or more are split into one chunk per worker and packed in parallel.
    // Throws std::length_error for a block whose chunks would not fit the format's 32-bit
    // lengths (about 4 GiB per worker).
    std::vector<uint8_t> Pack(std::span<const uint8_t> input);
    // Throws CodecError for a damaged container or one that would unpack to more than
    // maxOutputBytes; nothing is allocated for the output before its size is known to fit.
    // Accepts 1 to 255 chunks whatever the worker count that packed them.
    std::vector<uint8_t> Unpack(std::span<const uint8_t> container,
                                size_t maxOutputBytes = kDefaultUnpackLimit);

    // The most a container that Pack wrote can unpack to, within `limit`: Pack keeps blocks
    // under 1 MiB in one chunk. Readers of formats that only Pack writes give this to Unpack,
    // so that a few bytes claiming one huge chunk are refused before anything is allocated.
    static size_t PackedOutputLimit(std::span<const uint8_t> container, size_t limit);

private:
    struct Workers;
    std::unique_ptr<Workers> workers_;
};

}  // namespace trovik::codec
