#include "codec/CHaffmanCodec.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "Chunk.h"
#include "platform/AutoResetEvent.h"
#include "platform/LargeBlocks.h"

namespace trovik::codec {

namespace {

// Blocks of at least this many bytes are split over the workers.
constexpr size_t kParallelBytes = size_t{1} << 20;
constexpr int kMinWorkers = 2;
constexpr int kMaxWorkers = 4;

int WorkersForThisMachine() {
    const auto processors = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(processors, kMinWorkers, kMaxWorkers);
}

std::vector<std::span<const uint8_t>> SliceInput(std::span<const uint8_t> input,
                                                 const std::vector<size_t>& lengths) {
    std::vector<std::span<const uint8_t>> slices;
    size_t offset = 0;
    for (size_t length : lengths) {
        slices.push_back(input.subspan(offset, length));
        offset += length;
    }
    return slices;
}

// The chunks of a container, checked against its length; bytes after the last chunk are
// ignored, since the chunk lengths only locate the chunks.
std::vector<std::span<const uint8_t>> LocateChunks(std::span<const uint8_t> container) {
    platform::ByteReader r(container);
    const size_t chunkCount = r.U8("chunk count");
    if (chunkCount == 0) {
        throw CodecError("chunk count 0 at offset 0: a container has at least one chunk");
    }
    if (chunkCount == 1) {
        return {container.subspan(1)};
    }
    std::vector<size_t> lengths(chunkCount);
    uint64_t total = 0;
    for (size_t& length : lengths) {
        length = r.U32("chunk length");
        total += length;
    }
    if (total > r.remaining()) {
        throw CodecError("chunk lengths add up to " + std::to_string(total) + " bytes, " +
                         std::to_string(r.remaining()) + " left after offset " +
                         std::to_string(r.position()));
    }
    return SliceInput(container.subspan(r.position()), lengths);
}

std::string ChunkName(size_t chunk) {
    return "chunk " + std::to_string(chunk) + ": ";
}

}  // namespace

// The worker threads. The owner sets a record's job before its start signal and reads what the
// job wrote only after its done signal, so the two signals order every access.
struct CHaffmanCodec::Workers {
    struct Record {
        std::function<void()> job;  // written by the owner; empty tells the worker to quit
        platform::AutoResetEvent start;
        platform::AutoResetEvent done;
        std::thread thread;
    };

    explicit Workers(int count) {
        records.reserve(count);
        try {
            for (int w = 0; w < count; ++w) {
                records.push_back(std::make_unique<Record>());
                records.back()->thread = std::thread(Serve, std::ref(*records.back()));
            }
        } catch (...) {
            Stop();
            throw;
        }
    }

    ~Workers() { Stop(); }

    static void Serve(Record& record) {
        for (;;) {
            record.start.Wait();
            if (!record.job) {
                record.done.Set();
                return;
            }
            record.job();
            record.done.Set();
        }
    }

    void Stop() {
        for (auto& record : records) {
            if (record->thread.joinable()) {
                record->job = nullptr;
                record->start.Set();
                record->done.Wait();
                record->thread.join();
            }
        }
    }

    // Runs task(j) for every chunk j < chunkCount: on the calling thread for one chunk,
    // otherwise worker w takes chunks w, w + n, w + 2n ... of n workers in use. Rethrows the
    // error of the lowest chunk that failed once every worker is done.
    void ForEachChunk(size_t chunkCount, const std::function<void(size_t)>& task) {
        if (chunkCount == 1) {
            task(0);
            return;
        }
        std::vector<std::exception_ptr> errors(chunkCount);
        const size_t used = std::min(chunkCount, records.size());
        for (size_t w = 0; w < used; ++w) {
            records[w]->job = [&, w] {
                for (size_t j = w; j < chunkCount; j += used) {
                    try {
                        task(j);
                    } catch (...) {
                        errors[j] = std::current_exception();
                        return;
                    }
                }
            };
        }
        // Every job is in place before any worker starts, so a failure above leaves none running.
        for (size_t w = 0; w < used; ++w) {
            records[w]->start.Set();
        }
        for (size_t w = 0; w < used; ++w) {
            records[w]->done.Wait();
            records[w]->job = nullptr;
        }
        for (const std::exception_ptr& error : errors) {
            if (error) {
                std::rethrow_exception(error);
            }
        }
    }

    std::vector<std::unique_ptr<Record>> records;
};

CHaffmanCodec::CHaffmanCodec() : workers_(std::make_unique<Workers>(WorkersForThisMachine())) {}

CHaffmanCodec::CHaffmanCodec(int workerCount) {
    if (workerCount < kMinWorkers || workerCount > kMaxWorkers) {
        throw std::invalid_argument("worker count " + std::to_string(workerCount) +
                                    ": must be 2 to 4");
    }
    workers_ = std::make_unique<Workers>(workerCount);
}

CHaffmanCodec::~CHaffmanCodec() = default;

int CHaffmanCodec::workerCount() const {
    return static_cast<int>(workers_->records.size());
}

std::vector<uint8_t> CHaffmanCodec::Pack(std::span<const uint8_t> input) {
    const size_t chunkCount = input.size() < kParallelBytes ? 1 : workers_->records.size();
    const auto slices = SliceInput(input, SplitIntoChunks(input.size(), chunkCount));
    std::vector<PackedChunk> packed(chunkCount);
    workers_->ForEachChunk(chunkCount, [&](size_t j) { packed[j] = PackChunk(slices[j]); });

    return WriteContainer(packed, slices);
}

size_t CHaffmanCodec::PackedOutputLimit(std::span<const uint8_t> container, size_t limit) {
    const bool oneChunk = !container.empty() && container[0] == 1;
    return oneChunk ? std::min(limit, kParallelBytes - 1) : limit;
}

std::vector<uint8_t> CHaffmanCodec::Unpack(std::span<const uint8_t> container,
                                           size_t maxOutputBytes) {
    const auto chunks = InContext("container: ", [&] { return LocateChunks(container); });

    // First every chunk is taken down to its first pass, which tells its length, so that the
    // output is allocated once and only when it fits; then the first passes decode into it.
    UnpackBudget budget(maxOutputBytes);
    std::vector<ChunkTail> tails(chunks.size());
    workers_->ForEachChunk(chunks.size(), [&](size_t j) {
        tails[j] = InContext(ChunkName(j), [&] { return UndoOuterPasses(chunks[j], budget); });
    });
    std::vector<size_t> offsets(chunks.size());
    uint64_t total = 0;
    for (size_t j = 0; j < chunks.size(); ++j) {
        offsets[j] = total;
        total += tails[j].size();
    }
    InContext("container: ", [&] { CheckWithinLimit(total, maxOutputBytes); });

    std::vector<uint8_t> out = platform::ReservedBytes(total);
    out.resize(total);
    workers_->ForEachChunk(chunks.size(), [&](size_t j) {
        InContext(ChunkName(j),
                  [&] { tails[j].Decode(std::span(out).subspan(offsets[j], tails[j].size())); });
    });
    return out;
}

}  // namespace trovik::codec
