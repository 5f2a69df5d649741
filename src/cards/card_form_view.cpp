// The card viewer's read-only boxes. They show the current card and nothing else: the mouse
// places no caret and selects nothing, no box takes the focus, so no key reaches one, and the
// radio groups cannot be changed. Nothing typed or clicked can reach the record.

#include "cards/card_form.h"

#include "cards/radio_group.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace vorandel::cards {

namespace {

// Swallows what would move a caret, select text or open the edit menu of a text box.
class InertBox : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::ContextMenu:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

} // namespace

void CardForm::makeReadOnly() {
    auto* inert = new InertBox(this);
    for (QLineEdit* edit : std::as_const(edits_)) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setCursor(Qt::ArrowCursor);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setAcceptDrops(false);
        edit->installEventFilter(inert);
    }
    // The memos keep their scroll bars: a long memo can still be read to its end.
    for (QPlainTextEdit* memo : std::as_const(memos_)) {
        memo->setReadOnly(true);
        memo->setTextInteractionFlags(Qt::NoTextInteraction);
        memo->setFocusPolicy(Qt::NoFocus);
        memo->setContextMenuPolicy(Qt::NoContextMenu);
        memo->setAcceptDrops(false);
        memo->viewport()->setCursor(Qt::ArrowCursor);
        memo->viewport()->installEventFilter(inert);
    }
    for (RadioGroup* group : std::as_const(groups_)) {
        group->setReadOnly(true);
        for (QRadioButton* button : group->buttons())
            button->installEventFilter(inert);
    }
}

} // namespace vorandel::cards
