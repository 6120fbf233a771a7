// The umbrella header in a file that has already included Qt and X11 (Qt first,
// as Qt requires): X11's Bool, Status, None, Screen and Xmd.h's BOOL and INT32
// are in scope before any of our declarations.
#include <gtest/gtest.h>  // first: it uses names that X11 defines as macros

#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <X11/Xlib.h>
#include <X11/Xmd.h>
#include <X11/Xutil.h>

#include <quenlix/quenlix.h>

#include <type_traits>

using namespace quenlix;

static_assert(std::is_same_v<BOOL, CARD8>, "BOOL stays X11's");
static_assert(std::is_same_v<Bool, int>, "Bool stays X11's");

TEST(UmbrellaHeader, WorksAfterQtAndX11) {
    TQuenlix control(nullptr);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(2, 1);
    bitmap.Canvas()->SetPixels(0, 0, RGB(10, 20, 30));
    control.Picture()->SetGraphic(&bitmap);
    control.Invert();
    EXPECT_EQ(control.Picture()->Bitmap()->Canvas()->Pixels(0, 0), RGB(245, 235, 225));

    const QImage image(2, 1, QImage::Format_RGB32);
    const Bool x11Flag = True;
    const ::Screen* x11Screen = nullptr;
    EXPECT_EQ(x11Screen, nullptr);
    static_assert(std::is_same_v<decltype(quenlix::Screen), quenlix::TScreen*>);
    EXPECT_EQ(image.width(), bitmap.Width());
    EXPECT_EQ(x11Flag, 1);
}
