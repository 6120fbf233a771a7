// The resources compiled into the demo: the window resource as committed, the
// start-up bitmap and the icon in the formats the window relies on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/AppResources.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/graphics/Icon.h"

using namespace quenlix;

namespace {

const std::string kResources = std::string(QUENLIX_SOURCE_DIR) + "/resources/";

std::vector<uint8_t> ReadAll(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t U32(const std::vector<uint8_t>& B, size_t At) {
    return B[At] | B[At + 1] << 8 | B[At + 2] << 16 | static_cast<uint32_t>(B[At + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& B, size_t At) { return static_cast<uint16_t>(B[At] | B[At + 1] << 8); }

TEST(ResourcesTest, TheCompiledInWindowResourceIsTheCommittedOne) {
    const std::vector<uint8_t> file = ReadAll(kResources + "Unit1.dfm");
    EXPECT_EQ(FormResource(), std::string(file.begin(), file.end()));
}

TEST(ResourcesTest, StartUpBitmapIs240By180With8BitsAndAFullColourTable) {
    const std::vector<uint8_t> bmp = ReadAll(kResources + "startup.bmp");
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(U32(bmp, 2), bmp.size());
    EXPECT_EQ(U32(bmp, 14), 40u);         // BITMAPINFOHEADER
    EXPECT_EQ(U32(bmp, 18), 240u);        // width
    EXPECT_EQ(U32(bmp, 22), 180u);        // height, bottom-up
    EXPECT_EQ(U16(bmp, 28), 8);           // bits per pixel
    EXPECT_EQ(U32(bmp, 30), 0u);          // BI_RGB
    EXPECT_EQ(U32(bmp, 46), 256u);        // colours used
    EXPECT_EQ(U32(bmp, 10), 14u + 40 + 256 * 4);
    EXPECT_EQ(bmp.size(), 14u + 40 + 256 * 4 + 240 * 180);
}

TEST(ResourcesTest, MainIconIs32By32With16ColoursAndAMask) {
    const auto icon = MainIconResource();
    const std::vector<uint8_t> bytes(icon.begin(), icon.end());
    EXPECT_EQ(bytes, ReadAll(kResources + "quenlix.ico"));
    ASSERT_GE(bytes.size(), 22u + 40);
    EXPECT_EQ(U16(bytes, 2), 1);   // an icon
    EXPECT_EQ(U16(bytes, 4), 1);   // one image
    EXPECT_EQ(bytes[6], 32);       // width
    EXPECT_EQ(bytes[7], 32);       // height
    EXPECT_EQ(bytes[8], 16);       // colours
    EXPECT_EQ(U16(bytes, 12), 4);  // bits per pixel
    const uint32_t offset = U32(bytes, 18);
    EXPECT_EQ(U32(bytes, 14), 40u + 16 * 4 + 32 * 16 + 32 * 4);  // header, colours, image, AND mask
    EXPECT_EQ(U32(bytes, offset + 8), 64u);                       // image and mask heights together

    TMemoryStream stream;
    stream.WriteBuffer(icon.data(), static_cast<int64_t>(icon.size()));
    stream.SetPosition(0);
    TIcon loaded;
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.Width(), 32);
    EXPECT_EQ(loaded.Height(), 32);
}

}  // namespace
