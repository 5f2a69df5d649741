#pragma once

// The card's boxes on two tabs, bound to the current record: shared by the new card and modify
// card dialogs and the card viewer. The kinds differ in a few labels, the second tab's caption
// and the order of the last rows of that tab; the viewer's boxes are all read-only text boxes.

#include "cardtable/card_schema.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace vorandel {
class CardTable;
namespace platform {
class Prompts;
}
} // namespace vorandel

namespace vorandel::cards {

class CardHints;
class FieldBinder;
class RadioGroup;
class TownDirectory;
class TownOffers;

class CardForm : public QWidget {
    Q_OBJECT
public:
    // ViewCard: the modify dialog's rows with the new card dialog's tab caption, read-only.
    enum class Kind { NewCard, ModifyCard, ViewCard };

    CardForm(Kind kind, CardTable& table, platform::Prompts& prompts, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    FieldBinder& binder() { return *binder_; }
    QTabWidget* pages() const { return pages_; }
    QWidget* identificationPage() const;
    QWidget* annexesPage() const;
    bool annexesShown() const;

    QLineEdit* nameEdit() const { return edits_.value(CardField::NOMADRESS); }
    QLineEdit* edit(CardField field) const { return edits_.value(field); }
    QComboBox* combo(CardField field) const { return combos_.value(field); } // none in the viewer
    QPlainTextEdit* memo(CardField field) const { return memos_.value(field); }
    RadioGroup* radioGroup(CardField field) const { return groups_.value(field); }
    QLabel* label(CardField field) const { return labels_.value(field); }
    // The hint beside the social-security and telephone boxes.
    QLabel* hint(CardField field) const { return hints_.value(field); }
    CardHints& hints() { return *cardHints_; }
    TownOffers& townOffers() { return *townOffers_; }
    // The communes offered by "Code postal" and "Ville"; null: the built-in lists only.
    void setTownDirectory(const TownDirectory* directory);
    QWidget* box(CardField field) const;

    // The Tab chain of the window: the Identification tab's stops, then the buttons, then the
    // Annexes tab's stops.
    void chainTabOrder(QWidget* firstButton, QWidget* lastButton);

    // Key handlers: true when the typed character is discarded.
    bool DBEdit1KeyPress(QLineEdit* box, const QString& typed); // N° Identification, N° SS
    bool DBEdit7KeyPress(QLineEdit* box, const QString& typed); // mobile telephone
    bool DBEdit8KeyPress(QLineEdit* box, const QString& typed); // home telephone
    bool DBEdit9KeyPress(QLineEdit* box, const QString& typed); // fax

public slots:
    // The category layout, by the category chosen: profession and doctor rows and the Annexes
    // tab for "Patients", laboratories for "Délégués", none of them otherwise. Hiding keeps
    // the values in the record.
    void DBRadioGroup1Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addEdit(CardField field, int width);
    // A drop-down box; a read-only text box in the viewer.
    QWidget* addCombo(CardField field, const QStringList& list, int width);
    // The viewer's boxes: no caret, no selection, no focus, an arrow pointer (card_form_view.cpp).
    void makeReadOnly();
    QLabel* addLabel(CardField field, const QString& text);
    QLayout* withHint(CardField field, QWidget* box, int hintWidth);
    bool keyPress(QLineEdit* box, const QString& typed);
    void showRow(CardField field, bool shown);

    Kind kind_;
    FieldBinder* binder_;
    QTabWidget* pages_;
    QWidget* identification_;
    QWidget* annexes_;
    QHash<CardField, QLineEdit*> edits_;
    QHash<CardField, QComboBox*> combos_;
    QHash<CardField, QPlainTextEdit*> memos_;
    QHash<CardField, RadioGroup*> groups_;
    QHash<CardField, QLabel*> labels_;
    QHash<CardField, QLabel*> hints_;
    CardHints* cardHints_;
    TownOffers* townOffers_ = nullptr;
};

} // namespace vorandel::cards
