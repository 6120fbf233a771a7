// TPicture: the format registry, loading and saving files by extension, its own
// copy of the graphic, and the change event.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include <filesystem>
#include <fstream>

#include "CodecFiles.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Icon.h"
#include "quenlix/framework/graphics/Metafile.h"
#include "quenlix/framework/graphics/Picture.h"

using namespace quenlix;

namespace {

// Registered while static objects are initialised, as a unit of the control does.
const bool StaticRegistration = [] {
    TPicture::RegisterFileFormat("stx", "Registered at start-up", [] { return std::make_unique<TMetafile>(); });
    return true;
}();

// Gives each test a directory named after it, so that equal file names in different tests do not
// meet, and a picture whose change events are counted in FChanges. Tests that load a file only as
// preparation set the counter back to 0 before the part they check.
class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        FDir = std::filesystem::path(::testing::TempDir()) /
               ("picture-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(FDir);
        FPicture.OnChange = [this](TObject* Sender) {
            EXPECT_EQ(Sender, &FPicture);
            ++FChanges;
        };
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }

    std::string Write(const std::string& Name, const TBytes& Bytes) {
        const std::string path = (FDir / Name).string();
        // The stream is a temporary: it is closed at the end of this statement, so the bytes are
        // in the file before the path is handed to a loader.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()),
                                                    static_cast<std::streamsize>(Bytes.size()));
        return path;
    }
    std::string Path(const std::string& Name) const { return (FDir / Name).string(); }

    static TBytes Bmp(int32_t Width, int32_t Height) {
        TBmpSpec s;
        s.Width = Width;
        s.Height = Height;
        // Rows are padded to a multiple of four bytes: a width of 3 takes 9 bytes, rounded up to
        // 12, so 3 x 2 needs 24.
        s.Pixels = TBytes(static_cast<size_t>((Width * 3 + 3) / 4 * 4 * Height), 0x80);
        return BuildBmp(s);
    }
    static TBytes Ico() {
        // Width and height differ, so a test that reads them back would notice if they were
        // swapped.
        return BuildIco({BuildIconImage(2, 3, 24, {}, {{0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {0, 0}, {0, 0}})});
    }

    std::filesystem::path FDir;
    TPicture FPicture;
    int FChanges = 0;
};

TEST_F(PictureTest, RegistryFindsFormatsInAnyCase) {
    EXPECT_TRUE(StaticRegistration);
    for (const char* ext : {"bmp", "BMP", ".Bmp", "ico", "emf", "wmf", "stx"}) {
        SCOPED_TRACE(ext);
        EXPECT_NE(TPicture::FindFileFormat(ext), nullptr);
    }
    EXPECT_EQ(TPicture::FindFileFormat("xyz"), nullptr);

    // The registry returns a pointer to the factory, or null for an unknown name, so it is
    // dereferenced first and then called to make a graphic.
    auto graphic = (*TPicture::FindFileFormat("ICO"))();
    EXPECT_NE(dynamic_cast<TIcon*>(graphic.get()), nullptr);
    graphic = (*TPicture::FindFileFormat("wmf"))();
    EXPECT_NE(dynamic_cast<TMetafile*>(graphic.get()), nullptr);

    int made = 0;
    // Its files begin like bitmaps: its own signature matching keeps its class.
    TPicture::RegisterFileFormat(
        "Tst", "Test",
        [&] {
            ++made;
            return std::make_unique<TBitmap>();
        },
        [](const uint8_t* Head, size_t Size) { return Size >= 2 && Head[0] == 'B' && Head[1] == 'M'; });
    const std::string file = Write("picture.TsT", Bmp(2, 1));
    FPicture.LoadFromFile(file);
    EXPECT_EQ(made, 1);
    // The factory holds a reference to the local counter, so it must leave the registry before the
    // test ends. Removal ignores case as well: it was registered as "Tst".
    TPicture::UnregisterFileFormat("TST");
    EXPECT_EQ(TPicture::FindFileFormat("tst"), nullptr);
    // Unregistered, the name is unknown and the bytes decide: a bitmap.
    FPicture.LoadFromFile(file);
    // The count stays at 1, which shows that the second load did not go through the removed
    // factory.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(FPicture.Width(), 2);
    // Neither the extension nor the first bytes name a format here, so nothing is left to decide
    // by.
    EXPECT_THROW(FPicture.LoadFromFile(Write("other.TsT", {'h', 'i'})), EInvalidGraphic);
}

TEST_F(PictureTest, OnlyFormatsRegisteredForWritingAreOfferedForSaving) {
    // The empty argument stands in the place of the signature check, so that the read-only flag
    // can follow it. Without the flag, as in the next registration, a format counts as writable.
    TPicture::RegisterFileFormat("rdo", "Read only", [] { return std::make_unique<TBitmap>(); }, {}, faReadOnly);
    TPicture::RegisterFileFormat("wrt", "Writable", [] { return std::make_unique<TBitmap>(); });
    // The list is a copy taken while both formats are registered. They can be removed at once,
    // before any check can fail, and the list still holds "wrt".
    const std::vector<TFileFormatInfo> writable = TPicture::WritableFileFormats();
    TPicture::UnregisterFileFormat("rdo");
    TPicture::UnregisterFileFormat("wrt");

    auto offered = [&](const std::string& Ext) {
        return std::any_of(writable.begin(), writable.end(), [&](const TFileFormatInfo& F) { return F.Extension == Ext; });
    };
    EXPECT_TRUE(offered("bmp"));
    EXPECT_TRUE(offered("wrt"));
    for (const char* ext : {"ico", "emf", "wmf", "rdo"}) EXPECT_FALSE(offered(ext)) << ext;
    EXPECT_TRUE(std::is_sorted(writable.begin(), writable.end(),
                               [](const TFileFormatInfo& A, const TFileFormatInfo& B) { return A.Extension < B.Extension; }));
    EXPECT_NE(std::find(writable.begin(), writable.end(), TFileFormatInfo{"wrt", "Writable"}), writable.end());

    EXPECT_NE(TPicture::FindWritableFileFormat("BMP"), nullptr);
    EXPECT_EQ(TPicture::FindWritableFileFormat("ico"), nullptr);
    EXPECT_EQ(TPicture::FindWritableFileFormat("xyz"), nullptr);
}

TEST_F(PictureTest, LoadsByExtensionInAnyCase) {
    // Only the part after the last dot is the extension, so the dot inside the name does no harm.
    FPicture.LoadFromFile(Write("two.dots.BmP", Bmp(3, 2)));
    EXPECT_NE(dynamic_cast<TBitmap*>(FPicture.Graphic()), nullptr);
    EXPECT_EQ(FPicture.Width(), 3);
    EXPECT_EQ(FPicture.Height(), 2);
    EXPECT_EQ(FChanges, 1);

    FPicture.LoadFromFile(Write("icon.ICO", Ico()));
    EXPECT_NE(dynamic_cast<TIcon*>(FPicture.Graphic()), nullptr);
    EXPECT_EQ(FPicture.Width(), 2);
    EXPECT_EQ(FPicture.Height(), 3);
    EXPECT_EQ(FChanges, 2);
}

TEST_F(PictureTest, FailedLoadKeepsThePicture) {
    FPicture.LoadFromFile(Write("good.bmp", Bmp(3, 2)));
    // Kept to compare identity: after the failures below the picture must hold this very object,
    // not an equal one made again.
    TGraphic* before = FPicture.Graphic();
    FChanges = 0;

    // Caught by hand because the text is checked too: the message repeats the extension with its
    // dot.
    try {
        FPicture.LoadFromFile(Write("notes.xyz", {'h', 'i'}));
        ADD_FAILURE() << "no exception";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Unknown picture file extension (.xyz)");
    }
    EXPECT_THROW(FPicture.LoadFromFile(Write("noextension", {'h', 'i'})), EInvalidGraphic);
    TBytes damaged = Bmp(4, 4);
    // The extension is known and the start of the file is intact, so the load fails only once the
    // data runs short.
    damaged.resize(damaged.size() - 5);
    EXPECT_THROW(FPicture.LoadFromFile(Write("damaged.bmp", damaged)), EInvalidGraphic);
    TBytes damagedIcon = Ico();
    damagedIcon.resize(10);
    EXPECT_THROW(FPicture.LoadFromFile(Write("damaged.ico", damagedIcon)), EInvalidGraphic);
    // A file that cannot be opened raises a different exception from one whose contents are
    // refused.
    EXPECT_THROW(FPicture.LoadFromFile(Path("missing.bmp")), EFOpenError);
    // An empty stream is an empty bitmap, but an empty file is no picture.
    EXPECT_THROW(FPicture.LoadFromFile(Write("empty.bmp", {})), EInvalidGraphic);

    EXPECT_EQ(FPicture.Graphic(), before);
    EXPECT_EQ(FPicture.Width(), 3);
    EXPECT_EQ(FChanges, 0);
}

TEST_F(PictureTest, BitmapReplacesAnotherKindWithAnEmptyBitmap) {
    EXPECT_EQ(FPicture.Width(), 0);
    FPicture.LoadFromFile(Write("icon.ico", Ico()));
    FChanges = 0;
    // Asking for the bitmap is not a plain read. With an icon loaded, the call drops the icon,
    // puts an empty bitmap in its place and reports one change; with a bitmap already there it
    // returns that one and reports nothing.
    TBitmap* bitmap = FPicture.Bitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(FPicture.Graphic(), bitmap);
    EXPECT_TRUE(bitmap->Empty());
    EXPECT_EQ(FPicture.Width(), 0);
    EXPECT_EQ(FChanges, 1);

    EXPECT_EQ(FPicture.Bitmap(), bitmap) << "a bitmap stays";
    EXPECT_EQ(FChanges, 1);

    bitmap->SetSize(5, 4);  // the bitmap's own change reaches the picture
    EXPECT_EQ(FChanges, 2);
    EXPECT_EQ(FPicture.Width(), 5);

    // A picture that holds no graphic at all also gets a bitmap on request, with one change event.
    TPicture empty;
    int changes = 0;
    empty.OnChange = [&](TObject*) { ++changes; };
    EXPECT_NE(empty.Bitmap(), nullptr);
    EXPECT_EQ(changes, 1);
}

TEST_F(PictureTest, GraphicAndAssignKeepTheirOwnCopy) {
    TBitmap source;
    source.SetSize(3, 2);
    FPicture.SetGraphic(&source);
    EXPECT_EQ(FChanges, 1);
    ASSERT_NE(FPicture.Graphic(), nullptr);
    EXPECT_NE(FPicture.Graphic(), &source);
    // Resizing the source after it was handed over must not reach the picture, which stays 3 wide.
    source.SetSize(7, 7);
    EXPECT_EQ(FPicture.Width(), 3);

    TPicture other;
    other.Assign(&FPicture);
    EXPECT_NE(other.Graphic(), FPicture.Graphic());
    EXPECT_EQ(other.Width(), 3);
    // The bitmap of the second picture is its own as well: shrinking it leaves the first at 3.
    other.Bitmap()->SetSize(1, 1);
    EXPECT_EQ(FPicture.Width(), 3);

    TIcon icon;
    TMemoryStream stream;
    LoadBytes(stream, Ico());
    icon.LoadFromStream(stream);
    FPicture.Assign(&icon);
    EXPECT_NE(dynamic_cast<TIcon*>(FPicture.Graphic()), nullptr);
    EXPECT_EQ(FPicture.Height(), 3);
    // One change from SetGraphic and one from the icon; what happened to source and to the other
    // picture in between is not counted.
    EXPECT_EQ(FChanges, 2);

    FPicture.Assign(nullptr);
    EXPECT_EQ(FPicture.Graphic(), nullptr);
    EXPECT_EQ(FPicture.Width(), 0);
    EXPECT_EQ(FChanges, 3);

    FPicture.SetGraphic(&source);
    FPicture.SetGraphic(nullptr);
    EXPECT_EQ(FPicture.Graphic(), nullptr);
    // Three changes so far, one for setting the bitmap again and one for clearing it.
    EXPECT_EQ(FChanges, 5);
}

TEST_F(PictureTest, SavesAndLoadsABitmapFile) {
    // The picture is still empty, so this call creates the bitmap that is drawn on and saved.
    TBitmap* bitmap = FPicture.Bitmap();
    bitmap->SetSize(3, 2);
    bitmap->Canvas()->SetPixels(1, 0, clRed);
    bitmap->Canvas()->SetPixels(2, 1, clBlue);
    const std::string file = Path("saved.bmp");
    FPicture.SaveToFile(file);

    TPicture loaded;
    loaded.LoadFromFile(file);
    TBitmap* back = loaded.Bitmap();
    EXPECT_EQ(back->Width(), 3);
    EXPECT_EQ(back->Canvas()->Pixels(1, 0), clRed);
    EXPECT_EQ(back->Canvas()->Pixels(2, 1), clBlue);
    // This pixel was not drawn: the area made by SetSize is white, and stays white through saving
    // and loading.
    EXPECT_EQ(back->Canvas()->Pixels(0, 0), clWhite);

    TBitmap copy;  // a bitmap takes the picture's bitmap when assigned from it
    copy.Assign(&loaded);
    EXPECT_EQ(copy.Width(), 3);
}

}  // namespace
