#pragma once

// The new card dialog (TForm1) and the modify card dialog (TForm6). Both edit the card table's
// current record in place through their card form: the main window starts the insert or the
// edit and calls exec(); "Valider" posts, "Annuler" cancels. They have no title-bar buttons and
// no default or cancel button: Enter and Escape press nothing.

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

class DuplicateHint;
class TownDirectory;

class CardDialog : public QDialog {
    Q_OBJECT
public:
    CardForm& form() { return *form_; }
    QPushButton* validerButton() const { return valider_; }
    QPushButton* annulerButton() const { return annuler_; }
    // The communes offered by "Code postal" and "Ville" (not owned); null: the built-in lists.
    void setTownDirectory(const TownDirectory* directory);

public slots:
    // Only "Valider" and "Annuler" leave the dialog.
    void reject() override {}

protected:
    CardDialog(CardForm::Kind kind, const QString& caption, CardTable& table,
               platform::Seams& seams, QWidget* parent);

    void setVisible(bool visible) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // What the window does when it is shown; errors are reported, the window stays open.
    virtual void opening() = 0;
    // Posts the record and closes; a posting error leaves the dialog open and the record as it is.
    void postAndClose();
    void cancelAndClose();

    CardTable& table_;
    platform::Seams& seams_;
    // The line under the tabs for a hint about the whole card (new card dialog only).
    QLabel* cardHint_ = nullptr;

private:
    CardForm* form_;
    QPushButton* valider_;
    QPushButton* annuler_;
};

class TForm1 : public CardDialog {
    Q_OBJECT
public:
    TForm1(CardTable& table, platform::Seams& seams, QWidget* parent = nullptr);

public slots:
    // A fresh blank record with the defaults "Française", "Monsieur" and "Patients".
    void FormActivate();
    void DBRadioGroup1Change();
    // Refused silently while "Nom" is empty (a name of blanks is not empty).
    void Button1Click();
    void Button2Click();

    // The line naming a stored card with the same surname, first name and birth date.
    QLabel* duplicateHint() const { return cardHint_; }

protected:
    void opening() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    DuplicateHint* duplicates_;
};

class TForm6 : public CardDialog {
    Q_OBJECT
public:
    TForm6(CardTable& table, platform::Seams& seams, QWidget* parent = nullptr);

public slots:
    // Edit mode on the current card (a new blank record when the list is empty).
    void FormActivate();
    void DBRadioGroup1Change();
    // Stores without any check, not even of the name.
    void Button1Click();
    void Button2Click();

protected:
    void opening() override;
};

} // namespace vorandel::cards
