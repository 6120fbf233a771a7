#pragma once
// TNativeScrollBar: a QScrollBar with the framework's keys. Qt inverts the keys
// of its scroll bars (Right and Page Up move toward the minimum); here Left and
// Up step down and Right and Down step up by the small change, Page Up and Page
// Down by the large change, Home and End go to the ends.
#include <QScrollBar>

namespace quenlix {

class TNativeScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
};

}  // namespace quenlix
