#pragma once
// TFormWindow: the top-level window of a form: the menu bar built from the
// form's main menu above a TSurfaceWidget of the form's client size. Closing it
// by its close box asks the form to Close, which hides it (and ends the
// application when it is the main form).
#include <QWidget>

class QMenu;
class QMenuBar;
class QVBoxLayout;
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

private:
    void AddItems(QWidget* Menu, TMenuItem* Parent);

    TCustomForm* FForm;
    QVBoxLayout* FLayout;
    TSurfaceWidget* FClient;
    QMenuBar* FMenuBar = nullptr;
};
