/*
 * Runs the pick-list dialogs, each of which turns the text of its box into a filter on one card
 * field. PickListDialog::filterAndClose is the shared last step behind "Valider": trim, filter,
 * close. Two dialogs fill their box from constant lists; the others go through
 * HistoryPickListDialog, which loads a stored history on opening or when the focus enters the box,
 * and saves it before filtering. The postal-code dialog also inspects key and input-method events
 * ahead of the box.
 */
#include "cards/pick_list_dialogs.h"

#include "cards/filter_history.h"
#include "cards/key_filters.h"
#include "cards/value_lists.h"
#include "cardtable/error_sink.h"
#include "platform/seams.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace vorandel::cards {

namespace {

// The box has no parent yet; the LookupDialog constructor adopts it. NoInsert and the removed
// completer keep typed text from being added to the list or completed to an entry, so the filter
// gets what the user typed.
QComboBox* listBox(const QStringList& entries) {
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->addItems(entries);
    // Adding entries to an empty combo box selects the first one, so that selection is dropped
    // again.
    box->setCurrentIndex(-1);
    box->clearEditText(); // empty at the first opening, then as the user left it
    return box;
}

} // namespace

namespace {

// Enter and Escape work the dialog's buttons before they could type anything in the box.
bool isDialogKey(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

// Strips spaces at the end only: for "Lyon  " n goes from 6 to 4, and a text of spaces alone
// becomes empty. Testing n > 0 first keeps text[n - 1] from reading before the start.
QString withoutTrailingBlanks(QString text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' '))
        --n;
    text.truncate(n);
    return text;
}

PickListDialog::PickListDialog(const QString& caption, const QString& label, QComboBox* box,
                               CardField field, CardTable& table, platform::Seams& seams,
                               QWidget* parent)
    : LookupDialog(caption, label, box, table, seams, parent), field_(field) {}

// An empty box still sets a filter, on the empty string. accept() comes last, so an exception
// thrown by applyFilter leaves the dialog open.
void PickListDialog::filterAndClose() {
    applyFilter(field_, withoutTrailingBlanks(box()->currentText()));
    accept();
}

// ---------------------------------------------------------------------------------------------

TProfessionForm::TProfessionForm(CardTable& table, platform::Seams& seams, QWidget* parent)
    : PickListDialog(QStringLiteral(" Interroger "), QStringLiteral("Sélectionnez une profession"),
                     listBox(lists::toStringList(lists::professions)), CardField::PROFADRESS, table,
                     seams, parent) {
    // LookupDialog leaves both buttons unconnected; without these two lines a click would do
    // nothing.
    connect(validerButton(), &QPushButton::clicked, this, &TProfessionForm::Button1Click);
    connect(annulerButton(), &QPushButton::clicked, this, &TProfessionForm::Button2Click);
}

void TProfessionForm::Button1Click() {
    filterAndClose();
}

void TProfessionForm::Button2Click() {
    reject();
}

TNationForm::TNationForm(CardTable& table, platform::Seams& seams, QWidget* parent)
    : PickListDialog(QStringLiteral(" Interroger"), QStringLiteral("Sélectionnez une nationalité"),
                     listBox(lists::toStringList(lists::nationalities)), CardField::NATIADRESS,
                     table, seams, parent) {
    connect(validerButton(), &QPushButton::clicked, this, &TNationForm::Button1Click);
    connect(annulerButton(), &QPushButton::clicked, this, &TNationForm::Button2Click);
}

void TNationForm::Button1Click() {
    filterAndClose();
}

void TNationForm::Button2Click() {
    reject();
}

// ---------------------------------------------------------------------------------------------

HistoryPickListDialog::HistoryPickListDialog(const QString& label, const QString& keyPath,
                                             CardField field, CardTable& table,
                                             platform::Seams& seams, QWidget* parent)
    : PickListDialog(QStringLiteral(" Interroger "), label,
                     new HistoryComboBox(seams.history, keyPath), field, table, seams, parent) {
    historyBox()->installEventFilter(this);
    connect(validerButton(), &QPushButton::clicked, this, &HistoryPickListDialog::Button1Click);
    connect(annulerButton(), &QPushButton::clicked, this, &HistoryPickListDialog::Button2Click);
}

// The cast holds because the constructor hands a HistoryComboBox to the base, which keeps that
// same box for the dialog's life.
HistoryComboBox* HistoryPickListDialog::historyBox() const {
    return static_cast<HistoryComboBox*>(box());
}

// Only a change from hidden to shown counts as an opening; hiding, or showing a dialog already
// visible, goes straight to the base and loads nothing.
void HistoryPickListDialog::setVisible(bool visible) {
    if (!visible || isVisible()) {
        PickListDialog::setVisible(visible);
        return;
    }
    // Showing gives the box the focus: that is the opening's load, not a second one.
    opening_ = true;
    PickListDialog::setVisible(true);
    opening_ = false;
    reportingLater([this] { FormActivate(); });
}

bool HistoryPickListDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box() && event->type() == QEvent::FocusIn && !opening_) {
        // Coming from another control of the dialog, not back from another window or the
        // box's own drop-down list.
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            break;
        default:
            reportingLater([this] { HistoryComboBox1Enter(); });
        }
    }
    return PickListDialog::eventFilter(watched, event);
}

void HistoryPickListDialog::FormActivate() {
    historyBox()->loadHistory();
}

void HistoryPickListDialog::HistoryComboBox1Enter() {
    historyBox()->loadHistory();
}

void HistoryPickListDialog::Button1Click() {
    historyBox()->saveHistory();
    filterAndClose();
}

void HistoryPickListDialog::Button2Click() {
    reject();
}

// ---------------------------------------------------------------------------------------------

TCodeBisForm::TCodeBisForm(CardTable& table, platform::Seams& seams, QWidget* parent)
    : HistoryPickListDialog(QStringLiteral("Sélectionnez un code postal"),
                            QString::fromUtf8(keyPath), CardField::CODEADRESS, table, seams,
                            parent) {
    // This needs an editable box, as lineEdit() is null otherwise. The limit also cuts pasted
    // text, which the key filter does not see.
    box()->lineEdit()->setMaxLength(5);
    box()->lineEdit()->installEventFilter(this);
}

bool TCodeBisForm::HistoryComboBox1KeyPress(const QString& typed) {
    return !postalCodeAccepts(typed);
}

// Returning true swallows the event before the box gets it: a typed 7 goes on, a typed letter
// stops here.
bool TCodeBisForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box() || watched == box()->lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Empty text means there is nothing to judge, so Enter, Escape, arrows and Delete go
            // on to the base filter.
            const QString typed = isDialogKey(*key) ? QString() : typedText(*key);
            if (!typed.isEmpty() && HistoryComboBox1KeyPress(typed))
                return true;
        } else if (event->type() == QEvent::InputMethod) {
            // An input method can commit several characters in one event, and the event is dropped
            // whole: committing "75a" enters nothing, not 75.
            for (QChar c : static_cast<QInputMethodEvent*>(event)->commitString())
                if (HistoryComboBox1KeyPress(QString(c)))
                    return true;
        }
    }
    return HistoryPickListDialog::eventFilter(watched, event);
}

// This dialog and the city one differ from each other just in label, history path and field;
// loading, saving and filtering come from the base.
TMedecinForm::TMedecinForm(CardTable& table, platform::Seams& seams, QWidget* parent)
    : HistoryPickListDialog(QStringLiteral("Sélectionnez un médecin"), QString::fromUtf8(keyPath),
                            CardField::MEDECIN, table, seams, parent) {}

TVilleBisForm::TVilleBisForm(CardTable& table, platform::Seams& seams, QWidget* parent)
    : HistoryPickListDialog(QStringLiteral("Sélectionnez une ville"), QString::fromUtf8(keyPath),
                            CardField::VILLADRESS, table, seams, parent) {}

} // namespace vorandel::cards
