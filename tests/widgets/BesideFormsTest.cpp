// QuenlixWidget in a program that also shows framework forms through TQtBackend:
// both show their controls, each on its own surface.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "quenlix/framework/backend/qt/QtBackend.h"
#include "quenlix/framework/backend/qt/SurfaceWidget.h"
#include "quenlix/framework/controls/Form.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/widgets/QuenlixWidget.h"
#include "widgets/WidgetTestSupport.h"

using namespace quenlix;
using namespace quenlix_test;

namespace {

// Runs a framework form and a QuenlixWidget in one process and checks that neither disturbs the
// other. The backend comes first, then the form with its control, then the widget, and both
// windows have to be exposed before anything is grabbed. Each grab is compared with a fresh
// control of the same settings painted by the framework alone.
constexpr int WaitMs = 10000;

TEST(QuenlixWidgetBesideForms, WidgetAndFormEachShowTheirControl) {
    // Declared before the backend so that they outlive it: Qt requires argc and argv to stay valid
    // as long as the application object.
    int argc = 1;
    char name[] = "quenlix_widgets_tests";
    char* argv[] = {name, nullptr};
    TQtBackend backend(argc, argv);

    TComponent owner(nullptr);
    // The owner frees the form and the form frees its control, so neither is deleted here.
    auto* form = owner.Create<TForm>();
    form->SetBounds(10, 10, 70, 50);
    auto* formControl = form->Create<TQuenlix>();
    // Owning and showing are separate: Create sets the owner, the parent decides where the control
    // appears.
    formControl->SetParent(form);
    formControl->SetBounds(0, 0, 70, 50);
    formControl->SetScaleStyle(ssStretchXY);
    SetPicture(*formControl, BlocksPicture(20, 10));
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(TQtBackend::WidgetOf(form), WaitMs));

    QuenlixWidget widget;
    widget.setSmooth(false);
    widget.setScaleStyle(QuenlixWidget::Scale);
    widget.setCenter(true);
    widget.resize(61, 43);
    SetPicture(*widget.control(), AlphaPicture(30, 12));
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, WaitMs));
    widget.invert();
    // Lets the repaint after invert() run before the grab.
    QApplication::processEvents();

    const QColor window = widget.palette().color(QPalette::Window);
    // The picture has alpha, so the reference needs the same background colour to blend with.
    const TColor background = RGB(window.red(), window.green(), window.blue());
    EXPECT_EQ(Opaque(widget.grab().toImage()), FrameworkPaint(
                                                    [](TQuenlix& c) {
                                                        SetPicture(c, AlphaPicture(30, 12));
                                                        c.SetScaleStyle(ssScale);
                                                        c.SetCenter(true);
                                                        c.Invert();
                                                    },
                                                    61, 43, background));
    // The form's own control was not touched by the widget's operation.
    const QImage formShown = Opaque(TQtBackend::SurfaceWidgetOf(form)->grab().toImage());
    // The surface's own image is checked first, then a separately painted control without the
    // invert.
    EXPECT_EQ(formShown, SurfaceImage(*form));
    EXPECT_EQ(formShown, FrameworkPaint(
                             [](TQuenlix& c) {
                                 SetPicture(c, BlocksPicture(20, 10));
                                 c.SetScaleStyle(ssStretchXY);
                             },
                             70, 50, form->Color()));
}

}  // namespace
