#pragma once

// The card viewer (TForm15): the main window's current card, read-only, on the card form of the
// modify dialog, and its "Imprimer" button. The viewer keeps no copy of the card and never
// changes the card table: its boxes follow the current record while it is shown.

#include "cards/card_form.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace vorandel {
class CardTable;
namespace platform {
struct Seams;
}
} // namespace vorandel

namespace vorandel::cards {

// What "Imprimer" needs from the windows above the viewer: the main window's context values
// and the card-file reports with their preview.
class CardPrinting {
public:
    virtual ~CardPrinting() = default;
    virtual QString fullName() const = 0;  // Edit13: surname, a blank, first name
    virtual QString listLabel() const = 0; // EditListe: the active category in lower case
    // The card report of the current card, titled fullName, in the preview.
    virtual void previewCard(const QString& fullName) = 0;
    // The detailed list report of the whole visible list, titled "Liste des " + listLabel, with
    // or without its laboratories row, in the preview. It leaves the last card current.
    virtual void previewDetailedList(bool laboratories, const QString& listLabel) = 0;
};

class TForm15 : public QDialog {
    Q_OBJECT
public:
    TForm15(CardTable& table, platform::Seams& seams, CardPrinting& printing,
            QWidget* parent = nullptr);

    CardForm& form() { return *form_; }
    QPushButton* imprimerButton() const { return imprimer_; }
    QPushButton* fermerButton() const { return fermer_; }
    QLabel* picture() const { return picture_; }
    // Where the focus goes when the viewer opens: a control that is not seen.
    QWidget* focusSink() const { return focusSink_; }

public slots:
    // The focus leaves the boxes.
    void FormActivate();
    void DBRadioGroup1Change();
    // By the shown card's category: the card report for "Patients", the detailed list with its
    // laboratories row for "Délégués", without it for any other category or none.
    void Button1Click();
    void Button2Click();
    void Image1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CardTable& table_;
    CardPrinting& printing_;
    CardForm* form_;
    QLabel* picture_;
    QPushButton* imprimer_;
    QPushButton* fermer_;
    QWidget* focusSink_;
};

} // namespace vorandel::cards
