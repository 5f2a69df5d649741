/*
 * Presents a list of texts as exclusive radio buttons and translates between a button's id and its
 * text. User clicks and select() both end in the idToggled handler, where selecting_ tells them
 * apart: picked is held back while select() runs, selectionChanged is not.
 */
#include "cards/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vorandel::cards {

RadioGroup::RadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent), items_(items), group_(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(8, 4, 8, 4);
    int id = 0;
    for (const QString& item : items_) {
        auto* button = new QRadioButton(item, this);
        // The id equals the item's index in items_; the lookups below rely on that.
        group_->addButton(button, id++);
        layout->addWidget(button);
    }
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Moving the choice toggles two buttons, the old one off and the new one on; skipping the
        // first gives one report per change.
        if (!checked)
            return;
        if (!selecting_)
            emit picked(items_.at(id));
        emit selectionChanged();
    });
}

QString RadioGroup::selected() const {
    const int id = group_->checkedId();
    return id >= 0 ? items_.at(id) : QString();
}

void RadioGroup::select(const QString& item) {
    const int id = int(items_.indexOf(item));
    // This also covers an unknown item when nothing is checked (-1 on both sides), so
    // checkedButton() below is not null.
    if (id == group_->checkedId())
        return;
    selecting_ = true;
    if (id >= 0) {
        group_->button(id)->setChecked(true);
    } else {
        // An exclusive group cannot be emptied by unchecking its button.
        group_->setExclusive(false);
        group_->checkedButton()->setChecked(false);
        group_->setExclusive(true);
        // The handler ignores unchecking, so clearing the choice has to be announced here.
        emit selectionChanged();
    }
    selecting_ = false;
}

QList<QRadioButton*> RadioGroup::buttons() const {
    QList<QRadioButton*> list;
    for (QAbstractButton* b : group_->buttons())
        list << static_cast<QRadioButton*>(b);
    return list;
}

QRadioButton* RadioGroup::button(const QString& item) const {
    const int id = int(items_.indexOf(item));
    return id >= 0 ? static_cast<QRadioButton*>(group_->button(id)) : nullptr;
}

// The buttons are not disabled, so they are not greyed: mouse events pass through them and they
// refuse the focus, while select() still works.
void RadioGroup::setReadOnly(bool readOnly) {
    for (QAbstractButton* b : group_->buttons()) {
        b->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
        b->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    }
}

} // namespace vorandel::cards
