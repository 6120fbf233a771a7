// The umbrella header first, then Qt and X11: nothing we declare may collide
// with what X11 declares later (its Screen type, Xmd.h's BOOL and INT32).
#include <gtest/gtest.h>  // first: it uses names that X11 defines as macros

#include <quenlix/quenlix.h>

#include <QtGui/QImage>
#include <X11/Xlib.h>
#include <X11/Xmd.h>
#include <X11/Xutil.h>

#include <type_traits>

using namespace quenlix;

TEST(UmbrellaHeader, WorksBeforeQtAndX11) {
    TJPEGBitmap jpeg;
    TMemoryStream stream;
    EXPECT_THROW(jpeg.SaveToStream(stream), EInvalidGraphicOperation);
    EXPECT_STREQ(QuenlixVersion(), QUENLIX_VERSION_STRING);

    const ::Screen* x11Screen = nullptr;
    static_assert(std::is_same_v<decltype(quenlix::Screen), quenlix::TScreen*>);
    const INT32 x11Value = 5;
    EXPECT_EQ(x11Screen, nullptr);
    EXPECT_EQ(x11Value, 5);
}
