/*
 * Builds a form's top-level window and keeps it in step with the form. The constructor, and later
 * the backend, call the Apply methods and RebuildMenu to copy the form's settings to the window.
 * Closing, menu clicks and file drops go the other way, into the form through CallGuarded. FForm
 * links the two until Detach clears it, and whatever reads the form tests that pointer first.
 */
#include "quenlix/framework/backend/qt/FormWindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "quenlix/framework/controls/Application.h"
#include "quenlix/framework/controls/Form.h"
#include "quenlix/framework/controls/Menus.h"
#include "quenlix/framework/graphics/Icon.h"
#include "quenlix/framework/backend/qt/QtConvert.h"
#include "quenlix/framework/backend/qt/QtIcon.h"
#include "quenlix/framework/backend/qt/SurfaceWidget.h"

namespace quenlix {

TFormWindow::TFormWindow(TCustomForm* Form)
    : QWidget(nullptr), FForm(Form), FLayout(new QVBoxLayout(this)), FClient(new TSurfaceWidget(Form, this)) {
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    FLayout->addWidget(FClient);
    setAcceptDrops(true);
    ApplyCaption();
    ApplyIcon();
    RebuildMenu();
    // Comes after RebuildMenu, because the height of a resizable window includes the menu bar.
    ApplyGeometry();
}

void TFormWindow::Detach() {
    // From here on the event handlers find no form. The window itself lives until it is deleted,
    // so the menu bar, whose actions hold raw item pointers, is hidden at once and deleted later,
    // as one of those actions may still be running.
    FForm = nullptr;
    FClient->Detach();
    if (FMenuBar != nullptr) {
        FMenuBar->hide();
        FMenuBar->deleteLater();
        FMenuBar = nullptr;
    }
}

void TFormWindow::ApplyCaption() {
    if (FForm != nullptr) setWindowTitle(ToQString(FForm->Caption()));
}

void TFormWindow::ApplyGeometry() {
    if (FForm == nullptr) return;
    const QSize client(FForm->ClientWidth(), FForm->ClientHeight());
    const TFormBorderStyle border = FForm->BorderStyle();
    const bool fixed = border != bsSizeable && border != bsSizeToolWin;
    Qt::WindowFlags flags = Qt::Window;
    if (border == bsNone) flags |= Qt::FramelessWindowHint;
    else if (fixed)
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                 (border == bsSingle ? Qt::WindowMinimizeButtonHint : Qt::WindowType(0));
    if (windowFlags() != flags) setWindowFlags(flags);  // hides the window: callers re-show it
    if (fixed) {
        // With the client fixed, SetFixedSize makes the window follow its layout: the client plus
        // the menu bar, if there is one.
        FClient->setFixedSize(client);
        FLayout->setSizeConstraint(QLayout::SetFixedSize);
    } else {
        // Lifts the limits an earlier fixed border has set; without this the window could not be
        // resized after a change of border style.
        FClient->setMinimumSize(0, 0);
        FClient->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        FLayout->setSizeConstraint(QLayout::SetDefaultConstraint);
        FClient->resize(client);
        // A client height of 300 under a menu bar of 22 makes the window 322 high.
        resize(client.width(), client.height() + (FMenuBar != nullptr ? FMenuBar->sizeHint().height() : 0));
    }
    switch (FForm->Position()) {
        case poDesigned: move(FForm->Left(), FForm->Top()); break;
        case poScreenCenter:
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->availableGeometry();
                const QSize size = sizeHint();
                move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
            }
            break;
        default: break;
    }
}

void TFormWindow::ApplyIcon() {
    if (FForm == nullptr) return;
    const TIcon* icon = FForm->Icon();
    // A form without an icon of its own falls back to the application's; a null pointer there
    // clears the window's icon.
    if (icon == nullptr || icon->Empty()) icon = Application->Icon();
    setWindowIcon(icon != nullptr ? ToQIcon(*icon) : QIcon());
}

void TFormWindow::RebuildMenu() {
    if (FMenuBar != nullptr) {
        // The old bar may be the one whose action is running: let it go later.
        FMenuBar->hide();
        FMenuBar->deleteLater();
        FMenuBar = nullptr;
    }
    if (FForm == nullptr || FForm->Menu() == nullptr) {
        FLayout->setMenuBar(nullptr);
        return;
    }
    FMenuBar = new QMenuBar(this);
    AddItems(FMenuBar, FForm->Menu()->Items());
    FLayout->setMenuBar(FMenuBar);
}

// Walks the item tree recursively. Menu is the QMenuBar at the top level and a QMenu below it, so
// one of the two casts succeeds and each addition goes to that one. A hidden item is skipped
// together with its subitems.
void TFormWindow::AddItems(QWidget* Menu, TMenuItem* Parent) {
    auto* bar = qobject_cast<QMenuBar*>(Menu);
    auto* menu = qobject_cast<QMenu*>(Menu);
    for (int i = 0; i < Parent->Count(); ++i) {
        TMenuItem* item = Parent->Items(i);
        if (!item->Visible()) continue;
        if (item->IsLine()) {
            if (bar != nullptr) bar->addSeparator();
            else menu->addSeparator();
            continue;
        }
        const QString text = ToQString(item->Caption());
        // An item with subitems becomes a submenu, and its own Click is not connected.
        if (item->Count() > 0) {
            QMenu* sub = bar != nullptr ? bar->addMenu(text) : menu->addMenu(text);
            sub->setEnabled(item->Enabled());
            AddItems(sub, item);
            continue;
        }
        QAction* action = bar != nullptr ? bar->addAction(text) : menu->addAction(text);
        action->setEnabled(item->Enabled());
        if (item->Checked()) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // The action keeps a raw pointer to the item, so the menu has to be rebuilt when an item
        // goes away.
        QObject::connect(action, &QAction::triggered, action, [item] { CallGuarded([item] { item->Click(); }); });
    }
}

void TFormWindow::closeEvent(QCloseEvent* Event) {
    // The form decides: Close hides this window through the backend.
    Event->ignore();
    if (FForm != nullptr) {
        TCustomForm* form = FForm;
        CallGuarded([form] { form->Close(); });
    }
}

namespace {
// Null data or data without URLs gives an empty list. URLs that are not local files are left out,
// so one file dragged with one web link yields one path.
std::vector<std::string> LocalFiles(const QMimeData* Data) {
    std::vector<std::string> files;
    if (Data == nullptr || !Data->hasUrls()) return files;
    for (const QUrl& url : Data->urls())
        if (url.isLocalFile()) files.push_back(ToStdString(url.toLocalFile()));
    return files;
}
}  // namespace

// Asked on entering, on moving and at the drop, so the form's current setting counts each time.
bool TFormWindow::TakesDrop(const QMimeData* Data) const {
    return FForm != nullptr && FForm->AcceptsDroppedFiles() && !LocalFiles(Data).empty();
}

void TFormWindow::dragEnterEvent(QDragEnterEvent* Event) {
    if (TakesDrop(Event->mimeData())) Event->acceptProposedAction();
    else Event->ignore();
}

void TFormWindow::dragMoveEvent(QDragMoveEvent* Event) {
    if (TakesDrop(Event->mimeData())) Event->acceptProposedAction();
    else Event->ignore();
}

void TFormWindow::dropEvent(QDropEvent* Event) {
    if (!TakesDrop(Event->mimeData())) {
        Event->ignore();
        return;
    }
    Event->acceptProposedAction();
    // Handled after the drop has finished: the form may open a message box, and
    // the drag source waits for the drop's answer until this returns.
    QMetaObject::invokeMethod(
        this,
        [this, files = LocalFiles(Event->mimeData())] {
            if (TCustomForm* form = FForm) CallGuarded([form, &files] { form->DropFiles(files); });
        },
        Qt::QueuedConnection);
}

}  // namespace quenlix
