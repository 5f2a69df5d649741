#include "cards/card_dialog.h"

#include "cards/duplicate_hint.h"
#include "cards/field_binder.h"
#include "cards/picture.h"
#include "cardtable/card_table.h"
#include "cardtable/error_sink.h"
#include "platform/prompts.h"
#include "platform/seams.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vorandel::cards {

CardDialog::CardDialog(CardForm::Kind kind, const QString& caption, CardTable& table,
                       platform::Seams& seams, QWidget* parent)
    : QDialog(parent), table_(table), seams_(seams),
      form_(new CardForm(kind, table, seams.prompts, this)),
      valider_(new QPushButton(QStringLiteral("Valider"), this)),
      annuler_(new QPushButton(QStringLiteral("Annuler"), this)) {
    setWindowTitle(caption);
    // A title and nothing else: no close box, no system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    for (QPushButton* button : {valider_, annuler_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFixedWidth(100);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(pictureLabel(100, 120, this));
    left->addSpacing(12);
    left->addWidget(valider_);
    left->addWidget(annuler_);
    left->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    if (kind == CardForm::Kind::NewCard) {
        // Room for two lines, kept whether a hint shows or not: the window never resizes.
        cardHint_ = new QLabel(this);
        cardHint_->setWordWrap(true);
        cardHint_->setTextFormat(Qt::PlainText);
        cardHint_->setStyleSheet(QStringLiteral("color: #b34700;"));
        cardHint_->setFixedHeight(2 * cardHint_->fontMetrics().lineSpacing() + 2);
        cardHint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* column = new QVBoxLayout;
        column->addWidget(form_, 1);
        column->addWidget(cardHint_);
        layout->addLayout(column, 1);
    } else {
        layout->addWidget(form_, 1);
    }

    form_->chainTabOrder(valider_, annuler_);
    // The size with every row shown; hiding rows or the Annexes tab never resizes the window.
    form_->pages()->setTabVisible(1, true);
    setFixedSize(sizeHint());
    form_->DBRadioGroup1Change();
}

void CardDialog::setTownDirectory(const TownDirectory* directory) {
    form_->setTownDirectory(directory);
}

void CardDialog::setVisible(bool visible) {
    QDialog::setVisible(visible);
    // Showing a dialog selects the text of its focus box; here nothing is preselected.
    if (visible)
        form_->nameEdit()->deselect();
}

void CardDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CardDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    form_->binder().setActive(true);
    form_->pages()->setCurrentWidget(form_->identificationPage());
    reportingLater([this] { opening(); });
    form_->nameEdit()->setFocus(Qt::OtherFocusReason);
}

void CardDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        form_->binder().setActive(false);
}

void CardDialog::postAndClose() {
    table_.post(); // an error goes to the event loop's handler; the dialog stays open
    done(Accepted);
    // The card is stored: a failing refresh must not keep a dialog open on a record it no
    // longer edits.
    table_.refresh();
}

void CardDialog::cancelAndClose() {
    if (table_.isOpen() && table_.state() != CardTable::State::Browse)
        table_.cancel();
    done(Rejected);
}

// ---------------------------------------------------------------------------------------------

TForm1::TForm1(CardTable& table, platform::Seams& seams, QWidget* parent)
    : CardDialog(CardForm::Kind::NewCard, QStringLiteral(" Nouveau"), table, seams, parent),
      duplicates_(new DuplicateHint(table, form().nameEdit(), form().edit(CardField::PRENADRESS),
                                    form().edit(CardField::AGEADRESS), cardHint_, this)) {
    connect(validerButton(), &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(annulerButton(), &QPushButton::clicked, this, &TForm1::Button2Click);
}

void TForm1::showEvent(QShowEvent* event) {
    CardDialog::showEvent(event);
    if (!event->spontaneous())
        duplicates_->setActive(true);
}

void TForm1::hideEvent(QHideEvent* event) {
    CardDialog::hideEvent(event);
    if (!event->spontaneous())
        duplicates_->setActive(false);
}

void TForm1::opening() {
    DBRadioGroup1Change(); // the record started by the main window has no category yet
    FormActivate();
}

void TForm1::FormActivate() {
    // The untouched record started by the main window gives way to a fresh one.
    if (table_.state() != CardTable::State::Browse)
        table_.cancel();
    table_.insert();
    table_.setFieldValue(CardField::NATIADRESS, QStringLiteral("Française"));
    table_.setFieldValue(CardField::CIVILDRESS, QStringLiteral("Monsieur"));
    table_.setFieldValue(CardField::TYPEADRESS, QStringLiteral("Patients"));
    form().nameEdit()->setFocus(Qt::OtherFocusReason);
}

void TForm1::DBRadioGroup1Change() {
    form().DBRadioGroup1Change();
}

void TForm1::Button1Click() {
    if (form().nameEdit()->text().isEmpty())
        return;
    postAndClose();
}

void TForm1::Button2Click() {
    cancelAndClose();
}

// ---------------------------------------------------------------------------------------------

TForm6::TForm6(CardTable& table, platform::Seams& seams, QWidget* parent)
    : CardDialog(CardForm::Kind::ModifyCard, QStringLiteral(" Modifier"), table, seams, parent) {
    connect(validerButton(), &QPushButton::clicked, this, &TForm6::Button1Click);
    connect(annulerButton(), &QPushButton::clicked, this, &TForm6::Button2Click);
}

void TForm6::opening() {
    FormActivate();
}

void TForm6::FormActivate() {
    // On an empty list the table starts a new blank record instead.
    if (table_.state() == CardTable::State::Browse)
        table_.edit();
    form().nameEdit()->setFocus(Qt::OtherFocusReason);
}

void TForm6::DBRadioGroup1Change() {
    form().DBRadioGroup1Change();
}

void TForm6::Button1Click() {
    if (table_.state() == CardTable::State::Browse)
        table_.edit();
    postAndClose();
}

void TForm6::Button2Click() {
    cancelAndClose();
}

} // namespace vorandel::cards
