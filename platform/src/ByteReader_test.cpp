/*
 * Round-trips each field type through ByteWriter and ByteReader, and checks that an overlong read
 * is refused with a message naming the field and consumes nothing.
 */
#include "platform/ByteReader.h"

#include <gtest/gtest.h>

namespace trovik::platform {
namespace {

TEST(ByteReader, ReadsLittleEndianFieldsInOrder) {
    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    w.U8(7);
    w.U16(0x0201);
    w.U32(0x35040000u + 0x435);
    w.I32(-1);
    w.F64(2.5);
    EXPECT_EQ(bytes.size(), 1u + 2 + 4 + 4 + 8);
    // The low byte of 0x0201 comes first.
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(bytes[2], 0x02);
    // 2.5 as binary64, least significant byte first.
    const std::vector<uint8_t> twoAndHalf = {0, 0, 0, 0, 0, 0, 0x04, 0x40};
    EXPECT_TRUE(std::equal(twoAndHalf.begin(), twoAndHalf.end(), bytes.end() - 8));

    ByteReader r(bytes);
    EXPECT_EQ(r.U8("a"), 7);
    EXPECT_EQ(r.U16("b"), 0x0201);
    EXPECT_EQ(r.U32("c"), 0x35040000u + 0x435);
    EXPECT_EQ(r.I32("d"), -1);
    EXPECT_EQ(r.F64("e"), 2.5);
    EXPECT_TRUE(r.atEnd());
}

TEST(ByteReader, RefusesToReadPastTheEndAndNamesTheField) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    ByteReader r(bytes);
    r.Skip(2, "head");
    try {
        // After skipping 2 of the 3 bytes only 1 remains, so this 4-byte read is refused.
        r.U32("chunk length");
        FAIL() << "read past the end";
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "chunk length at offset 2: needs 4 bytes, 1 left");
    }
    EXPECT_EQ(r.position(), 2u);  // a refused read consumes nothing
    // n = SIZE_MAX must be refused rather than wrap the bounds check.
    EXPECT_THROW(r.Bytes(static_cast<size_t>(-1), "huge"), FormatError);
    EXPECT_EQ(r.Bytes(1, "last").size(), 1u);
}

}  // namespace
}  // namespace trovik::platform
