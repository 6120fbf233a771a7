#pragma once
// TFormWindow: the top-level window of a form: the menu bar built from the
// form's main menu above a TSurfaceWidget of the form's client size. Closing it
// by its close box asks the form to Close, which hides it (and ends the
// application when it is the main form). Local files dragged onto it are
// offered to a form that takes dropped files.
#include <QWidget>

class QMenu;
class QMimeData;
class QMenuBar;
class QVBoxLayout;

namespace quenlix {

class TCustomForm;
class TMenuItem;
class TSurfaceWidget;

class TFormWindow : public QWidget {
public:
    explicit TFormWindow(TCustomForm* Form);

    TSurfaceWidget* Client() const { return FClient; }
    QMenuBar* MenuBar() const { return FMenuBar; }
    void Detach();

    // Re-read the form's settings.
    void ApplyCaption();
    void ApplyGeometry();  // position, client size, border style
    void ApplyIcon();
    void RebuildMenu();

protected:
    void closeEvent(QCloseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void AddItems(QWidget* Menu, TMenuItem* Parent);
    // Whether the form takes the drag's data: local files, and a form that wants them.
    bool TakesDrop(const QMimeData* Data) const;

    TCustomForm* FForm;
    QVBoxLayout* FLayout;
    TSurfaceWidget* FClient;
    QMenuBar* FMenuBar = nullptr;
};

}  // namespace quenlix
