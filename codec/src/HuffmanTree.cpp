#include "HuffmanTree.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <queue>
#include <utility>

namespace trovik::codec {

namespace {

// A node of the code tree: a leaf has no children, an inner node has both.
struct CHNode {
    uint64_t weight = 0;
    int child0 = -1;
    int child1 = -1;
    uint8_t value = 0;
};

constexpr int kNoChild = -1;

// Merges nodes until one is left and returns the tree; the root is the last node. Picking the
// lightest node with ties to the lowest work-list position is a min-heap on (weight, position).
std::vector<CHNode> BuildTree(std::span<const CHistogramNode> table) {
    std::vector<CHNode> nodes;
    nodes.reserve(2 * table.size() - 1);
    using Key = std::pair<uint64_t, int>;
    std::priority_queue<Key, std::vector<Key>, std::greater<>> unmerged;
    for (const CHistogramNode& entry : table) {
        unmerged.emplace(entry.count, static_cast<int>(nodes.size()));
        nodes.push_back({entry.count, kNoChild, kNoChild, entry.value});
    }
    while (unmerged.size() > 1) {
        const auto [weight0, first] = unmerged.top();
        unmerged.pop();
        const auto [weight1, second] = unmerged.top();
        unmerged.pop();
        unmerged.emplace(weight0 + weight1, static_cast<int>(nodes.size()));
        nodes.push_back({weight0 + weight1, first, second, 0});
    }
    return nodes;
}

}  // namespace

namespace {

// Adds the counts of at most 2^32 - 1 bytes, the most that 32-bit counters hold.
void AddCounts(std::span<const uint8_t> bytes, Histogram& counts) {
    // Eight tables let runs of equal bytes update different counters, and 32-bit counters
    // keep all of them within 8 KiB.
    constexpr size_t kTables = 8;
    std::array<std::array<uint32_t, 256>, kTables> partial{};
    const uint8_t* at = bytes.data();
    const uint8_t* const end = at + bytes.size();
    for (; end - at >= static_cast<ptrdiff_t>(kTables); at += kTables) {
        for (size_t t = 0; t < kTables; ++t) {
            ++partial[t][at[t]];
        }
    }
    for (; at < end; ++at) {
        ++partial[0][*at];
    }
    for (int v = 0; v < 256; ++v) {
        for (const auto& table : partial) {
            counts[v] += table[v];
        }
    }
}

}  // namespace

Histogram CountValues(std::span<const uint8_t> bytes) {
    constexpr size_t kSliceBytes = size_t{1} << 31;
    Histogram counts(256);
    for (size_t start = 0; start < bytes.size(); start += kSliceBytes) {
        AddCounts(bytes.subspan(start, std::min(kSliceBytes, bytes.size() - start)), counts);
    }
    return counts;
}

std::vector<CHistogramNode> ListPresentValues(const Histogram& counts) {
    std::vector<CHistogramNode> present;
    for (int v = 0; v < 256; ++v) {
        if (counts[v] > 0) {
            present.push_back({static_cast<uint8_t>(v), counts[v]});
        }
    }
    return present;
}

std::vector<CHaffmanTableNode> BuildCodes(std::span<const CHistogramNode> table) {
    const std::vector<CHNode> nodes = BuildTree(table);
    std::vector<CHaffmanTableNode> codes(table.size());
    // Walk down from the root carrying each node's code; leaves are nodes [0, table.size()).
    struct Visit {
        int node;
        uint64_t code;
        uint8_t length;
    };
    std::vector<Visit> pending = {{static_cast<int>(nodes.size()) - 1, 0, 0}};
    while (!pending.empty()) {
        const Visit at = pending.back();
        pending.pop_back();
        const CHNode& node = nodes[at.node];
        if (node.child0 == kNoChild) {
            codes[at.node] = {node.value, at.length, at.code};
            continue;
        }
        const auto length = static_cast<uint8_t>(at.length + 1);
        pending.push_back({node.child0, at.code << 1, length});
        pending.push_back({node.child1, (at.code << 1) | 1, length});
    }
    return codes;
}

}  // namespace trovik::codec
