/*
 * Runs the framework on Qt widgets. CreateHandle builds a form's window and then, parents first, a
 * widget for each windowed control inside it, and stores the widget in the control's NativeHandle.
 * Later changes arrive through ControlChanged and are copied to the widget, while Qt signals carry
 * user input back into the controls. DestroyHandle cuts both directions before the widget is
 * deleted. The constructor installs the backend and the destructor puts the previous one back,
 * after clearing the timers and form windows recorded in FTimers and FForms.
 */
#include "quenlix/framework/backend/qt/QtBackend.h"

#include <QApplication>
#include <QEventLoop>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <algorithm>

#include "quenlix/framework/controls/Application.h"
#include "quenlix/framework/controls/Buttons.h"
#include "quenlix/framework/controls/Form.h"
#include "quenlix/framework/controls/ScrollBar.h"
#include "quenlix/framework/graphics/Font.h"
#include "quenlix/framework/backend/qt/FormWindow.h"
#include "quenlix/framework/backend/qt/NativeScrollBar.h"
#include "quenlix/framework/backend/qt/QtConvert.h"
#include "quenlix/framework/backend/qt/QtDialogs.h"
#include "quenlix/framework/backend/qt/QtTextRenderer.h"
#include "quenlix/framework/backend/qt/SurfaceWidget.h"

namespace quenlix {

namespace {
QColor ClassicColor(TColor Color) {
    const uint32_t rgb = ColorToRGB(Color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Qt's palette in the classic system colours, so native widgets sit well on the surfaces.
QPalette ClassicPalette() {
    QPalette p;
    p.setColor(QPalette::Window, ClassicColor(clBtnFace));
    p.setColor(QPalette::WindowText, ClassicColor(clWindowText));
    p.setColor(QPalette::Base, ClassicColor(clWindow));
    p.setColor(QPalette::AlternateBase, ClassicColor(clBtnFace));
    p.setColor(QPalette::Text, ClassicColor(clWindowText));
    p.setColor(QPalette::Button, ClassicColor(clBtnFace));
    p.setColor(QPalette::ButtonText, ClassicColor(clBtnText));
    p.setColor(QPalette::Highlight, ClassicColor(clHighlight));
    p.setColor(QPalette::HighlightedText, ClassicColor(clHighlightText));
    p.setColor(QPalette::Light, ClassicColor(clBtnHighlight));
    p.setColor(QPalette::Midlight, ClassicColor(cl3DLight));
    p.setColor(QPalette::Mid, ClassicColor(clBtnShadow));
    p.setColor(QPalette::Dark, ClassicColor(clBtnShadow));
    p.setColor(QPalette::Shadow, ClassicColor(cl3DDkShadow));
    p.setColor(QPalette::ToolTipBase, ClassicColor(clInfoBk));
    p.setColor(QPalette::ToolTipText, ClassicColor(clInfoText));
    // Set after the general colours: setColor without a group fills every group and would
    // overwrite these.
    p.setColor(QPalette::Disabled, QPalette::WindowText, ClassicColor(clGrayText));
    p.setColor(QPalette::Disabled, QPalette::Text, ClassicColor(clGrayText));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, ClassicColor(clGrayText));
    return p;
}

// bkCustom gives an empty icon, which also removes the glyph of an earlier kind.
QIcon GlyphOf(TBitBtnKind Kind) {
    QStyle* style = QApplication::style();
    switch (Kind) {
        case bkOK: return style->standardIcon(QStyle::SP_DialogOkButton);
        case bkCancel: return style->standardIcon(QStyle::SP_DialogCancelButton);
        case bkHelp: return style->standardIcon(QStyle::SP_DialogHelpButton);
        case bkYes: return style->standardIcon(QStyle::SP_DialogYesButton);
        case bkNo: return style->standardIcon(QStyle::SP_DialogNoButton);
        case bkClose: return style->standardIcon(QStyle::SP_DialogCloseButton);
        case bkAbort: return style->standardIcon(QStyle::SP_DialogAbortButton);
        case bkRetry: return style->standardIcon(QStyle::SP_DialogRetryButton);
        case bkIgnore: return style->standardIcon(QStyle::SP_DialogIgnoreButton);
        case bkAll: return style->standardIcon(QStyle::SP_DialogYesToAllButton);
        case bkCustom: break;
    }
    return {};
}

// A cursor without a case here shows the arrow. crDefault does not get this far, as SetCursor
// returns before asking.
Qt::CursorShape ShapeOf(TCursor Cursor) {
    switch (Cursor) {
        case crHourGlass: return Qt::WaitCursor;
        case crCross: return Qt::CrossCursor;
        case crIBeam: return Qt::IBeamCursor;
        case crSize: return Qt::SizeAllCursor;
        case crDrag: return Qt::DragMoveCursor;
        case crNoDrop: return Qt::ForbiddenCursor;
        case crHandPoint: return Qt::PointingHandCursor;
        case crNone: return Qt::BlankCursor;
        default: return Qt::ArrowCursor;
    }
}

// Forgets the control behind a widget that is about to go, so no late event reaches it.
void DetachWidget(QWidget* Widget) {
    // The framework's own two widget types hold a pointer to their control, which Detach clears. A
    // scroll bar or button reaches its control only through a connected lambda, so dropping the
    // connections is enough.
    if (auto* window = dynamic_cast<TFormWindow*>(Widget)) window->Detach();
    else if (auto* surface = dynamic_cast<TSurfaceWidget*>(Widget)) surface->Detach();
    else QObject::disconnect(Widget, nullptr, nullptr, nullptr);
}

// The windowed children of Control in tab order (stable for equal orders).
std::vector<TWinControl*> WindowedChildren(TWinControl* Control) {
    std::vector<TWinControl*> children;
    // The static_cast relies on every control that is not graphic being a TWinControl.
    for (int i = 0; i < Control->ControlCount(); ++i)
        if (!Control->Controls(i)->IsGraphic()) children.push_back(static_cast<TWinControl*>(Control->Controls(i)));
    std::stable_sort(children.begin(), children.end(), [](const TWinControl* a, const TWinControl* b) {
        // As unsigned, -1 becomes the largest value, so the orders 2, -1, 0 come out as 0, 2, -1.
        const unsigned ka = static_cast<unsigned>(a->TabOrder()), kb = static_cast<unsigned>(b->TabOrder());
        return ka < kb;  // -1 (no order given) sorts last
    });
    return children;
}

// Goes depth first: a control comes before those inside it, and these before its next sibling. A
// child without a widget is skipped with everything in it.
void CollectTabStops(TWinControl* Control, std::vector<QWidget*>& Out) {
    for (TWinControl* child : WindowedChildren(Control)) {
        QWidget* widget = TQtBackend::WidgetOf(child);
        if (widget == nullptr) continue;
        if (child->TabStop()) Out.push_back(widget);
        CollectTabStops(child, Out);
    }
}
}  // namespace

TQtBackend::TQtBackend(int& Argc, char** Argv) {
    // An application that already exists is used but not owned. QApplication keeps referring to
    // Argc and Argv, so both must stay valid as long as it lives.
    if (QApplication::instance() == nullptr) FOwnApplication = std::make_unique<QApplication>(Argc, Argv);
    // Fusion is drawn by Qt itself and follows the palette set next, which a platform's native
    // style may not do.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(ClassicPalette());
    // Native widgets (menus, buttons, dialogs) in the framework's default font, as the painted text.
    QApplication::setFont(TQtTextRenderer::ToQFont(TFont()));
    // Hiding the last form must not end the program by itself; that is left to Quit.
    QApplication::setQuitOnLastWindowClosed(false);
    FTextRenderer = std::make_unique<TQtTextRenderer>();
    // Comes last, because SetBackend asks this backend for its text renderer at once.
    FPrevious = SetBackend(this);
}

TQtBackend::~TQtBackend() {
    // The timers have no Qt parent, so they are deleted here, and first, before the state their
    // callbacks may use is taken down.
    for (auto& [id, timer] : FTimers) delete timer;
    FTimers.clear();
    while (!FForms.empty()) DestroyHandle(FForms.back());
    if (FOverrideCursor) QApplication::restoreOverrideCursor();
    // A backend installed after this one stays in place.
    if (&Backend() == this) SetBackend(FPrevious);
    // DestroyHandle only schedules widgets for deletion. They have to be gone before the
    // QApplication is, so the pending deletions are carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FOwnApplication.reset();
}

// Gives null both for a null control and for one without a widget, so callers need a single test.
QWidget* TQtBackend::WidgetOf(const TWinControl* Control) {
    return Control != nullptr ? static_cast<QWidget*>(Control->NativeHandle()) : nullptr;
}

// A form's surface is the client widget inside its window, not the window itself. Scroll bars and
// buttons have no surface and give null.
TSurfaceWidget* TQtBackend::SurfaceWidgetOf(const TWinControl* Control) {
    QWidget* widget = WidgetOf(Control);
    if (auto* window = dynamic_cast<TFormWindow*>(widget)) return window->Client();
    return dynamic_cast<TSurfaceWidget*>(widget);
}

void TQtBackend::CreateHandle(TWinControl* Control) {
    // The widget exists, so only controls added inside it since then may lack one; as they can be
    // tab stops, the form's tab order is set again.
    if (Control->HandleAllocated()) {
        CreateChildHandles(Control);
        if (TCustomForm* form = GetParentForm(Control)) ApplyTabOrder(form);
        return;
    }
    if (auto* form = dynamic_cast<TCustomForm*>(Control)) {
        auto* window = new TFormWindow(form);
        // The handle must be in place before the children are created, since they find their
        // parent's surface through it.
        form->SetNativeHandle(window);
        FForms.push_back(form);
        CreateChildHandles(form);
        ApplyTabOrder(form);
        // Shown last, so that the window appears complete and ShowForm finds the tab stops it
        // chooses the focus from.
        if (form->Visible()) ShowForm(form);
        return;
    }
    // A control gets its widget with its parent's.
    TSurfaceWidget* container = SurfaceWidgetOf(Control->Parent());
    // Without a parent, or with one that has no surface yet, nothing is made now; creating the
    // parent's widget comes back to this control through CreateChildHandles.
    if (container == nullptr) return;
    QWidget* widget = nullptr;
    // Scroll bars and bitmap buttons become real Qt widgets; any other windowed control gets a
    // surface widget.
    if (auto* scrollBar = dynamic_cast<TScrollBar*>(Control)) {
        auto* bar = new TNativeScrollBar(container);
        // Qt moves the bar by keys and mouse; the control decides whether the
        // position changed and runs OnChange.
        QObject::connect(bar, &QAbstractSlider::valueChanged, bar,
                         [scrollBar](int value) { CallGuarded([&] { scrollBar->SetPosition(value); }); });
        widget = bar;
    } else if (auto* bitBtn = dynamic_cast<TBitBtn*>(Control)) {
        auto* button = new QPushButton(container);
        QObject::connect(button, &QPushButton::clicked, button, [bitBtn] { CallGuarded([&] { bitBtn->Click(); }); });
        widget = button;
    } else {
        widget = new TSurfaceWidget(Control, container);
    }
    // Precedes ControlChanged and ApplyScrollParams, which look the widget up through the handle
    // and do nothing without it.
    Control->SetNativeHandle(widget);
    widget->setFocusPolicy(Control->TabStop() ? Qt::StrongFocus : Qt::NoFocus);
    widget->setGeometry(ToQRect(Control->BoundsRect()));
    widget->setEnabled(Control->Enabled());
    // Fills in a button's text and glyph; the other widgets made here ignore it.
    ControlChanged(Control, ncCaption);
    ApplyScrollParams(Control);
    // Qt keeps a child hidden when it is added to a parent already on screen, so visibility has to
    // be set explicitly.
    widget->setVisible(Control->Visible());
    CreateChildHandles(Control);
}

// Calls CreateHandle, which calls back here for each child, so one call covers the whole subtree;
// controls that have a widget keep it.
void TQtBackend::CreateChildHandles(TWinControl* Control) {
    for (int i = 0; i < Control->ControlCount(); ++i) {
        TControl* child = Control->Controls(i);
        if (!child->IsGraphic()) CreateHandle(static_cast<TWinControl*>(child));
    }
}

// Clears the innermost controls first and deletes nothing: their widgets sit inside Control's
// widget in Qt's object tree and go with it. Control's own handle is left to the caller.
void TQtBackend::ClearHandles(TWinControl* Control) {
    for (int i = 0; i < Control->ControlCount(); ++i) {
        TControl* child = Control->Controls(i);
        if (child->IsGraphic()) continue;
        auto* win = static_cast<TWinControl*>(child);
        ClearHandles(win);
        if (QWidget* widget = WidgetOf(win)) DetachWidget(widget);
        win->SetNativeHandle(nullptr);
    }
}

void TQtBackend::DestroyHandle(TWinControl* Control) {
    // Control may be half destroyed (its destructor calls this): only its
    // TWinControl part is used here.
    QWidget* widget = WidgetOf(Control);
    // A second call finds no handle and ends here.
    if (widget == nullptr) return;
    ClearHandles(Control);
    DetachWidget(widget);
    Control->SetNativeHandle(nullptr);
    // Nothing matches for a control that is not a form. For a form, this removal is also what lets
    // the destructor's loop over FForms come to an end.
    FForms.erase(std::remove_if(FForms.begin(), FForms.end(),
                                [Control](TCustomForm* f) { return static_cast<TWinControl*>(f) == Control; }),
                 FForms.end());
    // Hidden at once but deleted later, because this may run inside one of the widget's own
    // signals, such as the click of a button that closes its form.
    widget->hide();
    widget->deleteLater();
}

void TQtBackend::ControlChanged(TWinControl* Control, TNativeChange What) {
    QWidget* widget = WidgetOf(Control);
    // A change made before the widget exists can be dropped, since CreateHandle reads the
    // control's state as it is then.
    if (widget == nullptr) return;
    auto* window = dynamic_cast<TFormWindow*>(widget);
    auto* form = dynamic_cast<TCustomForm*>(Control);
    switch (What) {
        case ncBounds:
            if (window != nullptr) {
                window->ApplyGeometry();
                if (form->Visible() && !window->isVisible()) ShowForm(form);  // new window flags hide it
            } else {
                widget->setGeometry(ToQRect(Control->BoundsRect()));
            }
            break;
        case ncVisible:
            if (window != nullptr) {
                if (form->Visible()) ShowForm(form);
                else window->hide();
            } else {
                widget->setVisible(Control->Visible());
            }
            break;
        case ncEnabled: widget->setEnabled(Control->Enabled()); break;
        case ncCaption:
            if (window != nullptr) window->ApplyCaption();
            else if (auto* button = qobject_cast<QPushButton*>(widget)) {
                button->setText(ToQString(Control->Caption()));
                // The glyph is refreshed along with the text, so a change of Kind shows with the
                // next ncCaption.
                if (auto* bitBtn = dynamic_cast<TBitBtn*>(Control)) button->setIcon(GlyphOf(bitBtn->Kind()));
            }
            break;
        case ncScrollParams: ApplyScrollParams(Control); break;
        case ncMenu:
            if (window != nullptr) window->RebuildMenu();
            break;
        case ncIcon:
            if (window != nullptr) window->ApplyIcon();
            break;
        case ncFocus: widget->setFocus(Qt::OtherFocusReason); break;
    }
}

void TQtBackend::ApplyScrollParams(TWinControl* Control) {
    auto* scrollBar = dynamic_cast<TScrollBar*>(Control);
    auto* bar = qobject_cast<QScrollBar*>(WidgetOf(Control));
    // CreateHandle calls this for each new child widget, so anything but a scroll bar must pass
    // without effect.
    if (scrollBar == nullptr || bar == nullptr) return;
    // The control already knows: no valueChanged back into it.
    const QSignalBlocker blocker(bar);
    bar->setOrientation(scrollBar->Kind() == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
    // The range goes before the value, because Qt clamps a value to the range in force: going from
    // 0..10 to 0..100 with position 50, the other order would stop at 10.
    bar->setRange(scrollBar->Min(), scrollBar->Max());
    bar->setSingleStep(scrollBar->SmallChange());
    bar->setPageStep(scrollBar->LargeChange());
    bar->setValue(scrollBar->Position());
}

void TQtBackend::ApplyTabOrder(TCustomForm* Form) {
    std::vector<QWidget*> order;
    CollectTabStops(Form, order);
    // Links neighbours in pairs: stops A, B, C give A to B, then B to C. With fewer than two stops
    // there is nothing to link.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TQtBackend::ShowForm(TCustomForm* Form) {
    auto* window = dynamic_cast<TFormWindow*>(WidgetOf(Form));
    if (window == nullptr) return;
    // Also called for a form already on screen, where show changes nothing and the next two calls
    // bring the window forward.
    window->show();
    window->raise();
    window->activateWindow();
    // The first control in tab order takes the keyboard, as on a freshly opened window.
    if (window->focusWidget() == nullptr) {
        std::vector<QWidget*> order;
        CollectTabStops(Form, order);
        // Needs the show above: isVisible is false for a child as long as its window is hidden,
        // and no stop would qualify. Hidden or disabled stops are passed over.
        for (QWidget* w : order)
            if (w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
    }
}

// A control without a widget or without a surface has nothing to present and is ignored.
void TQtBackend::Present(TWinControl* Control, const TRect& Region, TPresentMode Mode) {
    if (TSurfaceWidget* surface = SurfaceWidgetOf(Control)) surface->Present(ToQRect(Region), Mode);
}

void TQtBackend::PaintRequested(TWinControl* Control) {
    // update only schedules a paint, and Qt joins several requests into one paint event.
    if (TSurfaceWidget* surface = SurfaceWidgetOf(Control)) surface->update(ToQRect(Control->InvalidRegion()));
}

int TQtBackend::MessageDlg(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons) {
    return RunMessageBox(Msg, Type, Buttons);
}

bool TQtBackend::ExecuteOpenDialog(TOpenDialog& Dialog) { return RunOpenDialog(Dialog); }

bool TQtBackend::ExecuteSaveDialog(TSaveDialog& Dialog) { return RunSaveDialog(Dialog); }

void TQtBackend::SetCursor(TCursor Cursor) {
    // Qt keeps override cursors on a stack. This backend holds at most one entry there, tracked by
    // FOverrideCursor, so crHourGlass, crCross and then crDefault leaves nothing behind and the
    // widgets' own cursors show again.
    if (FOverrideCursor) {
        QApplication::restoreOverrideCursor();
        FOverrideCursor = false;
    }
    if (Cursor == crDefault) return;
    QApplication::setOverrideCursor(QCursor(ShapeOf(Cursor)));
    FOverrideCursor = true;
}

TSystemColorTable TQtBackend::SystemColors() { return ClassicSystemColors(); }

ITextRenderer* TQtBackend::TextRenderer() { return FTextRenderer.get(); }

void TQtBackend::SetApplicationTitle(const std::string& Title) {
    QCoreApplication::setApplicationName(ToQString(Title));
}

void TQtBackend::Run() {
    QEventLoop loop;
    // Points at a local loop and is cleared once exec returns, so a Quit outside Run has no
    // effect.
    FLoop = &loop;
    loop.exec();
    FLoop = nullptr;
}

void TQtBackend::Quit() {
    if (FLoop != nullptr) FLoop->exit(0);
}

void TQtBackend::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

TTimerId TQtBackend::StartTimer(int32_t Milliseconds, std::function<void()> OnTimeout) {
    const TTimerId id = NewTimerId();
    auto* timer = new QTimer();
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, run = std::move(OnTimeout)] {
        // Forgotten before the callback runs, which may start the next timer;
        // deleted later, as the callback still runs inside it.
        FTimers.erase(id);
        timer->deleteLater();
        // The id is already out of FTimers, so a StopTimer for it from within the callback finds
        // nothing and cannot delete the timer that is still running it.
        run();
    });
    FTimers.emplace(id, timer);
    // Even 0 waits for the event loop, so OnTimeout does not run before the caller has the id.
    // Negative times count as 0.
    timer->start(std::max(0, Milliseconds));
    return id;
}

void TQtBackend::StopTimer(TTimerId Timer) {
    const auto it = FTimers.find(Timer);
    if (it == FTimers.end()) return;
    // Deleting the QTimer also cancels its timeout. A timer that has fired is no longer in the map
    // and does not get here.
    delete it->second;
    FTimers.erase(it);
}

}  // namespace quenlix
