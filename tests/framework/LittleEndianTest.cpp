// The field readers under every codec refuse a read past the data's end, even
// where a codec's own size check would have let it through.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/LittleEndian.h"

using namespace quenlix;

TEST(LittleEndianFields, ReadsInsideTheDataAndRefusesPastItsEnd) {
    const std::vector<uint8_t> bytes{0x34, 0x12, 0x78, 0x56};
    EXPECT_EQ(GetU16(bytes, 0), 0x1234);
    EXPECT_EQ(GetU32(bytes, 0), 0x56781234u);
    EXPECT_EQ(GetI32(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}, 0), -1);
    EXPECT_THROW(GetU16(bytes, 3), EInvalidGraphic);
    EXPECT_THROW(GetU32(bytes, 1), EInvalidGraphic);
    EXPECT_THROW(GetU16(bytes, SIZE_MAX), EInvalidGraphic);
    EXPECT_THROW(GetU16({}, 0), EInvalidGraphic);
}
