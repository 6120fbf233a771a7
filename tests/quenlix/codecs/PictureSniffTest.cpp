// Choosing a picture's class by what the file holds: the picture loader and the
// control's own routing of JPEG names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CodecFixtures.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/controls/Dialogs.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/jpeg/JPEGBitmap.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/codecs/GIFBitmap.h"
#include "quenlix/codecs/PNGBitmap.h"
#include "quenlix/codecs/TIFFBitmap.h"
#include "quenlix/codecs/WebPBitmap.h"

using namespace quenlix;

namespace fs = std::filesystem;

namespace {

// Gives a test a directory of its own and removes it afterwards, also when an assertion has
// failed. The process id and the test's name in the path keep parallel runs apart.
class PictureSniff : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quenlix-sniff-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& Name, const std::string& Bytes) const {
        const std::string path = (dir / Name).string();
        // The unnamed stream is closed at the end of this statement, so the file is complete when
        // its path is returned.
        std::ofstream(path, std::ios::binary) << Bytes;
        return path;
    }
    // Encodes a 16 x 8 bitmap through TJPEGBitmap itself. The control test below relies on the
    // width of 16.
    static std::string Jpeg() {
        TBitmap plain;
        plain.SetSize(16, 8);
        TJPEGBitmap jpeg;
        jpeg.Assign(&plain);
        TMemoryStream stream;
        jpeg.SaveToStream(stream);
        // The bytes are copied into the string before the local stream goes away.
        return {reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size())};
    }

    fs::path dir;
};

template <class T>
bool Holds(TPicture& Picture) {
    // Compares the exact class of the graphic; one derived from T would not count. The picture
    // must hold a graphic, since typeid on a null pointer's target throws.
    return typeid(*Picture.Graphic()) == typeid(T);
}

TEST_F(PictureSniff, ContentChoosesTheClassWhenTheNameSaysOtherwiseOrNothing) {
    const std::string png = MakePng({"rgba8", 6, 8, false, false}).Bytes;  // PNG_COLOR_TYPE_RGBA
    const std::string gif = MakeGif(true, false).Bytes;
    const std::string tiff = MakeTiff(8, false).Bytes;
    const std::string webp = MakeLosslessWebP().Bytes;
    TPicture picture;
    // The extensions in this test run from a known but wrong one, through none and an unknown one,
    // to right ones in other spellings. In the first four loads the content has to decide.
    picture.LoadFromFile(Write("shot.bmp", png));
    EXPECT_TRUE(Holds<TPNGBitmap>(picture));
    picture.LoadFromFile(Write("noext", gif));
    EXPECT_TRUE(Holds<TGIFBitmap>(picture));
    picture.LoadFromFile(Write("scan.unknown", tiff));
    EXPECT_TRUE(Holds<TTIFFBitmap>(picture));
    picture.LoadFromFile(Write("a.png", webp));
    EXPECT_TRUE(Holds<TWebPBitmap>(picture));
    picture.LoadFromFile(Write("photo.jpeg", Jpeg()));
    EXPECT_TRUE(Holds<TJPEGBitmap>(picture));
    picture.LoadFromFile(Write("photo.JFIF", Jpeg()));
    EXPECT_TRUE(Holds<TJPEGBitmap>(picture));

    // Unknown content keeps the extension's class, which fails on it; an unknown
    // extension with unknown content raises the error it always did.
    EXPECT_THROW(picture.LoadFromFile(Write("broken.png", "garbage bytes")), EInvalidGraphic);
    // EXPECT_THROW looks at the type alone, so the message needs a catch; FAIL covers a load that
    // does not throw.
    try {
        picture.LoadFromFile(Write("notes.txt", "hello"));
        FAIL();
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Unknown picture file extension (.txt)");
    }
    EXPECT_TRUE(Holds<TJPEGBitmap>(picture));  // still the last good picture
}

TEST_F(PictureSniff, RegistryKnowsSignaturesAndWhoWrites) {
    const auto extensions = TPicture::FileFormatExtensions();
    // The names are expected in lower case and without the dot.
    for (const char* e : {"bmp", "gif", "ico", "jfif", "jpe", "jpeg", "jpg", "png", "tif", "tiff", "webp"})
        EXPECT_NE(std::find(extensions.begin(), extensions.end(), e), extensions.end()) << e;
    // The question is asked in capitals here and in small letters below, so case must not matter;
    // GIF is known for reading but not for writing.
    EXPECT_TRUE(TPicture::CanWriteFileFormat("PNG"));
    EXPECT_FALSE(TPicture::CanWriteFileFormat("gif"));
    // Bytes 4 to 7 are the RIFF size and may be anything. The form name at byte 8 is what tells
    // WebP from the WAVE data below, which starts alike.
    const uint8_t riff[] = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'};
    EXPECT_EQ(TPicture::ExtensionOfContent(riff, sizeof riff), "webp");
    const uint8_t tiffBig[] = {'M', 'M', 0, '*', 0, 0};
    EXPECT_EQ(TPicture::ExtensionOfContent(tiffBig, sizeof tiffBig, "tiff"), "tiff");
    const uint8_t wave[] = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E'};
    // An empty string is the answer for content that no class claims.
    EXPECT_EQ(TPicture::ExtensionOfContent(wave, sizeof wave), "");
}

TEST_F(PictureSniff, ControlDecodesEveryJpegNameItselfAndSendsOtherContentToThePicture) {
    TQuenlix control(nullptr);
    const TFixture png = MakePng({"rgb8", 2, 8, false, false});
    for (const char* name : {"a.jpeg", "b.JPE", "c.jfif", "d.jpg"}) {
        // Emptied before each load, so that a bitmap left by the previous name cannot satisfy the
        // checks.
        control.Picture()->SetGraphic(nullptr);
        ASSERT_TRUE(control.LoadFromFile(Write(name, Jpeg())));
        // The control's own decoder leaves a plain bitmap, not a TJPEGBitmap.
        EXPECT_TRUE(Holds<TBitmap>(*control.Picture())) << name;
        EXPECT_EQ(control.Picture()->Width(), 16);
    }
    ASSERT_TRUE(control.LoadFromFile(Write("really.jpg", png.Bytes)));
    EXPECT_TRUE(Holds<TPNGBitmap>(*control.Picture()));
    // The pixels are compared as well, since the right class alone would not show that the PNG was
    // decoded properly.
    EXPECT_EQ(PixelsOf(*control.Picture()->Bitmap()), png.Pixels);

    // Anything else named .jpg still reaches the control's decoder and fails there.
    EXPECT_ANY_THROW(control.LoadFromFile(Write("text.jpg", "plain text, not a picture")));
}

}  // namespace
