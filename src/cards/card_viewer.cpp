/*
 * Shows the current card read-only in a dialog of fixed size, with a picture and two buttons.
 * Showing the window activates the form's binder, brings the Identification page forward and parks
 * the focus; hiding it deactivates the binder. Printing is handed to CardPrinting, with the
 * preview chosen by the record's category.
 */
#include "cards/card_viewer.h"

#include "cards/field_binder.h"
#include "cards/picture.h"
#include "cardtable/card_table.h"
#include "platform/seams.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vorandel::cards {

TForm15::TForm15(CardTable& table, platform::Seams& seams, CardPrinting& printing, QWidget* parent)
    : QDialog(parent), table_(table), printing_(printing),
      form_(new CardForm(CardForm::Kind::ViewCard, table, seams.prompts, this)),
      picture_(pictureLabel(100, 120, this)),
      imprimer_(new QPushButton(QStringLiteral("Imprimer"), this)),
      fermer_(new QPushButton(QStringLiteral("Fermer"), this)), focusSink_(new QWidget(this)) {
    setWindowTitle(QStringLiteral(" Ouvrir"));
    // A fixed frame with a title and a close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    for (QPushButton* button : {imprimer_, fermer_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFixedWidth(100);
    }
    // Takes the focus when the viewer opens, so that no box has it; it has no size to be seen.
    focusSink_->setFixedSize(0, 0);
    // With this policy the Tab key does not stop here, though code can still give it the focus.
    focusSink_->setFocusPolicy(Qt::ClickFocus);
    picture_->installEventFilter(this);

    auto* left = new QVBoxLayout;
    left->addWidget(picture_);
    left->addSpacing(12);
    left->addWidget(imprimer_);
    left->addWidget(fermer_);
    left->addWidget(focusSink_);
    left->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(form_, 1);

    connect(imprimer_, &QPushButton::clicked, this, &TForm15::Button1Click);
    connect(fermer_, &QPushButton::clicked, this, &TForm15::Button2Click);

    // The size with every row shown; the category layout never resizes the window.
    form_->pages()->setTabVisible(1, true);
    // Measured while the Annexes tab is forced visible; the next call restores the layout for the
    // category. Hidden rows keep their room anyway.
    setFixedSize(sizeHint());
    form_->DBRadioGroup1Change();
}

void TForm15::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising, and must
    // not reset the page.
    if (event->spontaneous())
        return;
    form_->binder().setActive(true);
    form_->pages()->setCurrentWidget(form_->identificationPage());
    FormActivate();
}

void TForm15::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        form_->binder().setActive(false);
}

void TForm15::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // This event arrives both when the window gains and when it loses activation; only the gain
    // matters.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

bool TForm15::eventFilter(QObject* watched, QEvent* event) {
    // A click counts when the left button is released inside the picture, so dragging off it first
    // cancels the click.
    if (watched == picture_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        picture_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        Image1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm15::FormActivate() {
    focusSink_->setFocus(Qt::OtherFocusReason);
}

void TForm15::DBRadioGroup1Change() {
    form_->DBRadioGroup1Change();
}

void TForm15::Button1Click() {
    // Read from the table, not from the radio group.
    const QString category = table_.fieldValue(CardField::TYPEADRESS);
    if (category == QLatin1String("Patients")) {
        printing_.previewCard(printing_.fullName());
        return;
    }
    // The flag is true for "Délégués" and false for any other category left here, an empty one
    // included.
    printing_.previewDetailedList(category == QStringLiteral("Délégués"), printing_.listLabel());
}

// accept() hides the dialog, and hideEvent then deactivates the binder.
void TForm15::Button2Click() {
    accept();
}

void TForm15::Image1Click() {
    accept();
}

} // namespace vorandel::cards
