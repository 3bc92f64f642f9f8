#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace trovik::codec {

// One entry of a pass's frequency table: a byte value that occurs, and how often.
// Counts are 64-bit so that the tree of a block of any length is built from exact weights.
struct CHistogramNode {
    uint8_t value = 0;
    uint64_t count = 0;
};

// The code of one byte value: `length` bits, the first of them in the highest bit of `code`'s
// low `length` bits.
struct CHaffmanTableNode {
    uint8_t value = 0;
    uint8_t length = 0;
    uint64_t code = 0;
};

// Counts of all 256 byte values in a block.
using Histogram = std::vector<uint64_t>;
Histogram CountValues(std::span<const uint8_t> bytes);

// The values with a non-zero count, in increasing order of value.
std::vector<CHistogramNode> ListPresentValues(const Histogram& counts);

// Builds the code tree for a table of at least two entries and returns the code of each entry,
// in table order. The codes depend on the tree's tie-breaks: each merge joins the two lightest
// unmerged nodes, a lighter node always beating a heavier one and the earlier node in the work
// list (leaves in table order, then merged nodes in order of creation) winning a tie; the first
// node picked gets bit 0, the second bit 1.
//
// Counts that add up to less than 2^32 give codes of at most 44 bits: a longer code needs
// counts that grow at least like the Fibonacci numbers.
std::vector<CHaffmanTableNode> BuildCodes(std::span<const CHistogramNode> table);

}  // namespace trovik::codec
