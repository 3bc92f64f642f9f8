#include "HuffmanTree.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace trovik::codec {
namespace {

// Codes as bit strings, in table order.
std::vector<std::string> CodeStrings(std::span<const CHistogramNode> table) {
    std::vector<std::string> strings;
    for (const CHaffmanTableNode& c : BuildCodes(table)) {
        std::string bits;
        for (int i = c.length - 1; i >= 0; --i) {
            bits += ((c.code >> i) & 1) != 0 ? '1' : '0';
        }
        strings.push_back(bits);
    }
    return strings;
}

TEST(HuffmanTree, TieBreaksDecideTheCodes) {
    struct Case {
        const char* name;
        std::vector<CHistogramNode> table;
        std::vector<std::string> codes;
    };
    const std::vector<Case> cases = {
        // Equal weights: the earliest nodes merge first, a merged node comes after the leaves.
        {"three equal", {{'a', 500}, {'b', 500}, {'c', 500}}, {"10", "11", "0"}},
        {"merged node ties a leaf", {{'a', 1}, {'b', 1}, {'c', 2}}, {"10", "11", "0"}},
        {"merged node lighter", {{'a', 1}, {'b', 1}, {'c', 4}}, {"00", "01", "1"}},
        {"two values", {{0, 7}, {255, 3}}, {"1", "0"}},
        {"four equal", {{1, 5}, {2, 5}, {3, 5}, {4, 5}}, {"00", "01", "10", "11"}},
        // Weights the old 0x0FFFFFFF search bound could not see.
        {"heavy leaf", {{'x', 0x0FFFFFFF}, {'y', 1}, {'z', 1}}, {"1", "00", "01"}},
        {"heavy equal",
         {{'a', 0x40000000}, {'b', 0x40000000}, {'c', 0x40000000}},
         {"10", "11", "0"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodeStrings(c.table), c.codes) << c.name;
    }
}

// Multiplying every count by the same factor changes no comparison, so blocks above 2^28
// bytes get exactly the codes of the scaled-down block.
TEST(HuffmanTree, WideWeightsGiveTheCodesOfTheScaledDownTable) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        std::vector<CHistogramNode> small;
        std::vector<CHistogramNode> large;
        for (int v = 0; v < 256; ++v) {
            if (random() % 3 == 0) {
                const uint64_t count = 1 + random() % (round < 25 ? 4 : 5000);
                small.push_back({static_cast<uint8_t>(v), count});
                large.push_back({static_cast<uint8_t>(v), count << 22});
            }
        }
        if (small.size() < 2) {
            continue;
        }
        EXPECT_EQ(CodeStrings(small), CodeStrings(large)) << "round " << round;
    }
}

TEST(HuffmanTree, CodesFormACompletePrefixCode) {
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        std::vector<CHistogramNode> table;
        for (int v = 0; v < 256; ++v) {
            table.push_back({static_cast<uint8_t>(v), 1 + random() % 100000});
        }
        // The Kraft sum of a full binary tree is exactly 1.
        uint64_t kraft = 0;
        for (const CHaffmanTableNode& c : BuildCodes(table)) {
            kraft += uint64_t{1} << (63 - c.length);
        }
        EXPECT_EQ(kraft, uint64_t{1} << 63);
    }
}

// Counts growing like the Fibonacci numbers give the longest codes; with a total below 2^32,
// which every block has, they stay far inside the 56 bits the bit readers rely on.
TEST(HuffmanTree, LongestCodeOfAnyBlockIs44Bits) {
    std::vector<CHistogramNode> table;
    uint64_t previous = 0;
    uint64_t current = 1;
    uint64_t total = 0;
    while (total + current < (uint64_t{1} << 32)) {
        table.push_back({static_cast<uint8_t>(table.size()), current});
        total += current;
        const uint64_t next = previous + current;
        previous = current;
        current = next;
    }
    unsigned longest = 0;
    for (const CHaffmanTableNode& c : BuildCodes(table)) {
        longest = std::max<unsigned>(longest, c.length);
    }
    EXPECT_EQ(longest, 44u);
}

}  // namespace
}  // namespace trovik::codec
