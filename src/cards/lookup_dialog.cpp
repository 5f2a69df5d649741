/*
 * Builds the common frame of the filter dialogs: the constructor takes over the box a subclass
 * hands it and lays it out with a picture, a label and two buttons, and showEvent centres the
 * window when it opens. The buttons are connected to nothing here; a subclass links them and calls
 * applyFilter, which passes the value on to the card table.
 */
#include "cards/lookup_dialog.h"

#include "cards/picture.h"
#include "cardtable/card_table.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace vorandel::cards {

LookupDialog::LookupDialog(const QString& caption, const QString& label, QComboBox* box,
                           CardTable& table, platform::Seams& seams, QWidget* parent)
    : QDialog(parent), table_(table), seams_(seams), label_(new QLabel(label, this)), box_(box),
      valider_(new QPushButton(QStringLiteral("Valider"), this)),
      annuler_(new QPushButton(QStringLiteral("Annuler"), this)) {
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The subclasses create the box without a parent, so this makes the dialog its owner and the
    // box is deleted with it.
    box_->setParent(this);
    box_->setMaxVisibleItems(5);
    box_->setFixedWidth(240);
    // Enter validates from the box; on a button it presses that button.
    for (QPushButton* button : {valider_, annuler_}) {
        button->setAutoDefault(true);
        button->setFixedWidth(90);
    }
    valider_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(valider_);
    buttons->addWidget(annuler_);
    auto* layout = new QGridLayout(this);
    layout->setHorizontalSpacing(12);
    layout->addWidget(pictureLabel(56, 64, this), 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(label_, 0, 1, Qt::AlignBottom);
    layout->addWidget(box_, 1, 1, Qt::AlignTop);
    layout->addLayout(buttons, 2, 0, 1, 2);
    setTabOrder(box_, valider_);
    setTabOrder(valider_, annuler_);
    setFixedSize(sizeHint());
}

void LookupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored;
    // leaving here keeps the position and focus the user had.
    if (event->spontaneous())
        return;
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    // At every opening the user types the value at once, wherever the focus was left before.
    box_->setFocus(Qt::OtherFocusReason);
}

void LookupDialog::applyFilter(CardField field, const QString& value) {
    table_.applyFieldFilter(field, value);
}

} // namespace vorandel::cards
