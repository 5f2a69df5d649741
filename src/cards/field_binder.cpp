/*
 * Keeps input boxes and the fields of the table's current record in step, in both directions.
 * Table signals lead to load() or loadField(), which fill the boxes through show(); a user's
 * change reaches userChanged(), which checks the text, converts it and writes it to the record, or
 * calls restore() and reports the refusal. Two guards stop the directions from feeding each other:
 * loading_ mutes box signals while the code fills a box, and writing_ keeps loadField() from
 * redrawing the field being written. Each binding's accepted text is what a refused text edit
 * returns to.
 */
#include "cards/field_binder.h"

#include "base/error.h"
#include "cards/radio_group.h"
#include "cardtable/card_table.h"
#include "platform/error_report.h"
#include "platform/prompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <optional>

namespace vorandel::cards {

namespace {

// The memo file keeps Windows line ends; the boxes work with "\n".
QString toStored(QString text) {
    // Expects bare "\n" as the memo box delivers it; text that already held "\r\n" would come out
    // with a doubled "\r".
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString toShown(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

} // namespace

FieldBinder::FieldBinder(CardTable& table, platform::Prompts& prompts, QObject* parent)
    : QObject(parent), table_(table), prompts_(prompts) {
    // These four signals refill every box, while fieldChanged refills only the boxes of its own
    // field. Both slots do nothing while the binder is inactive.
    table_.listen(&CardTable::currentChanged, this, &FieldBinder::load);
    table_.listen(&CardTable::listChanged, this, &FieldBinder::load);
    table_.listen(&CardTable::stateChanged, this, &FieldBinder::load);
    table_.listen(&CardTable::recordChanged, this, &FieldBinder::load);
    table_.listen(&CardTable::fieldChanged, this, &FieldBinder::loadField);
}

void FieldBinder::bind(QLineEdit* edit, CardField field) {
    bindings_.push_back({Kind::Line, edit, field, QString()});
    // The lambda keeps the box and looks its binding up on each signal: a later bind() can make
    // the vector reallocate, which would leave a stored Binding pointer dangling.
    connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString& text) {
        if (Binding* b = find(edit))
            userChanged(*b, text);
    });
}

void FieldBinder::bind(QComboBox* combo, CardField field) {
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr); // the box stores what it shows, never a completed guess
    bindings_.push_back({Kind::Combo, combo, field, QString()});
    connect(combo, &QComboBox::editTextChanged, this, [this, combo](const QString& text) {
        if (Binding* b = find(combo))
            userChanged(*b, text);
    });
}

void FieldBinder::bind(QPlainTextEdit* memo, CardField field) {
    bindings_.push_back({Kind::Memo, memo, field, QString()});
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
        if (Binding* b = find(memo))
            userChanged(*b, memo->toPlainText());
    });
}

void FieldBinder::bind(RadioGroup* group, CardField field) {
    bindings_.push_back({Kind::Radio, group, field, QString()});
    connect(group, &RadioGroup::picked, this, [this, group](const QString& item) {
        if (Binding* b = find(group))
            userChanged(*b, item);
    });
}

void FieldBinder::setActive(bool active) {
    active_ = active;
    // Table signals are ignored while inactive, so the boxes may be out of date and are refilled
    // here.
    if (active_)
        load();
}

void FieldBinder::load() {
    if (!active_)
        return;
    const CardTable::ReadScope scope(table_); // nothing to ask of a closed table
    for (Binding& b : bindings_)
        show(b);
}

void FieldBinder::loadField(CardField field) {
    // An empty writing_ equals no field. During a write, the field's own change signal must not
    // set the box again, which could move the caret or replace a drop-down text with its cut form.
    if (!active_ || field == writing_)
        return;
    for (Binding& b : bindings_)
        if (b.field == field)
            show(b);
}

std::optional<CardField> FieldBinder::fieldOf(const QWidget* box) const {
    for (const Binding& b : bindings_)
        if (b.box == box)
            return b.field;
    return std::nullopt;
}

// When several boxes share a field, the first one bound is returned; a box already destroyed reads
// as null.
QWidget* FieldBinder::boxOf(CardField field) const {
    for (const Binding& b : bindings_)
        if (b.field == field)
            return b.box;
    return nullptr;
}

QString FieldBinder::refusalText(const QString& character) const {
    return QStringLiteral("Le caractère « %1 » ne peut pas être enregistré dans la fiche : "
                          "le fichier n'accepte que les caractères du jeu %2")
        .arg(character, table_.codePageName());
}

FieldBinder::Binding* FieldBinder::find(QWidget* box) {
    for (Binding& b : bindings_)
        if (b.box == box)
            return &b;
    return nullptr;
}

QString FieldBinder::value(CardField field) const {
    if (!table_.isOpen())
        return QString();
    return table_.fieldValue(field);
}

int FieldBinder::width(CardField field) const {
    return table_.fieldWidth(field);
}

void FieldBinder::show(Binding& b) {
    // The QPointer turns null when its box is destroyed, so a binding may outlive the box.
    if (!b.box)
        return;
    const QString v = value(b.field);
    // The previous value is kept and put back at the end, so a nested call does not lift the guard
    // while an outer one is still filling boxes.
    const bool wasLoading = std::exchange(loading_, true);
    switch (b.kind) {
    case Kind::Line: {
        auto* edit = static_cast<QLineEdit*>(b.box.data());
        const int w = width(b.field);
        // Without a positive field width the limit goes back to 32767, the default of QLineEdit.
        edit->setMaxLength(w > 0 ? w : 32767);
        edit->setText(v);
        // Read back from the box, because the maximum length may have cut the value: with width 5,
        // a 7-character value is accepted as its first 5 characters.
        b.accepted = edit->text();
        break;
    }
    case Kind::Combo: {
        auto* combo = static_cast<QComboBox*>(b.box.data());
        combo->setEditText(v);
        b.accepted = v;
        break;
    }
    case Kind::Memo: {
        auto* memo = static_cast<QPlainTextEdit*>(b.box.data());
        const QString shown = toShown(v);
        // Setting an unchanged text again would still reset the memo's caret and undo history.
        if (memo->toPlainText() != shown)
            memo->setPlainText(shown);
        b.accepted = shown;
        break;
    }
    case Kind::Radio:
        static_cast<RadioGroup*>(b.box.data())->select(v);
        b.accepted = v;
        break;
    }
    loading_ = wasLoading;
}

QString FieldBinder::unencodable(const QString& text) const {
    if (!table_.isOpen() || table_.canEncode(text))
        return QString();
    // Goes by code points rather than QChars, so a character stored as a surrogate pair is tested,
    // and quoted in the message, as a whole.
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (!table_.canEncode(one))
            return one;
    }
    return QString();
}

void FieldBinder::restore(Binding& b) {
    const bool wasLoading = std::exchange(loading_, true);
    switch (b.kind) {
    case Kind::Line: {
        auto* edit = static_cast<QLineEdit*>(b.box.data());
        // Moves the caret back by the length the edit added. With "abcd" accepted and one refused
        // character typed after "ab", the caret is at 3 and the text is 5 long: 3 - (5 - 4) = 2,
        // where it stood before. qBound covers edits that would lead outside the text.
        const int cursor = edit->cursorPosition() - int(edit->text().size() - b.accepted.size());
        edit->setText(b.accepted);
        edit->setCursorPosition(qBound(0, cursor, int(b.accepted.size())));
        break;
    }
    case Kind::Combo: {
        auto* combo = static_cast<QComboBox*>(b.box.data());
        QLineEdit* edit = combo->lineEdit();
        const int cursor = edit->cursorPosition() - int(edit->text().size() - b.accepted.size());
        combo->setEditText(b.accepted);
        edit->setCursorPosition(qBound(0, cursor, int(b.accepted.size())));
        break;
    }
    case Kind::Memo: {
        auto* memo = static_cast<QPlainTextEdit*>(b.box.data());
        QTextCursor c = memo->textCursor();
        const int cursor = c.position() - int(memo->toPlainText().size() - b.accepted.size());
        memo->setPlainText(b.accepted);
        // The new text resets the caret, so a fresh cursor is taken before it is positioned.
        c = memo->textCursor();
        c.setPosition(qBound(0, cursor, int(b.accepted.size())));
        memo->setTextCursor(c);
        break;
    }
    case Kind::Radio:
        // A group has no caret to keep; its choice is read again from the record, which the
        // refused pick did not change.
        static_cast<RadioGroup*>(b.box.data())->select(value(b.field));
        break;
    }
    loading_ = wasLoading;
}

void FieldBinder::userChanged(Binding& b, const QString& text) {
    if (loading_)
        return;
    // A one-line box holds one line: a pasted TAB, CR or LF becomes a blank, so that no stored
    // value adds a column or a row to the exports.
    if (b.kind == Kind::Line || b.kind == Kind::Combo) {
        QString flat = text;
        for (QChar& c : flat)
            if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                c = QLatin1Char(' ');
        if (flat != text) {
            // Same length: the caret stays where it was. The box reports the new text again.
            QLineEdit* edit = b.kind == Kind::Line
                                  ? static_cast<QLineEdit*>(b.box.data())
                                  : static_cast<QComboBox*>(b.box.data())->lineEdit();
            const int cursor = edit->cursorPosition();
            // loading_ is not set here, on purpose: the change signal re-enters userChanged() with
            // the flat text, and that inner call does the storing. Hence the return below.
            edit->setText(flat);
            edit->setCursorPosition(cursor);
            return;
        }
    }
    // Errors end here, not in the box's own event code: the box goes back to what it held and
    // the message is shown through the prompts.
    QString message;
    // Tested before the table is touched, so a refused character never reaches the record buffer.
    const QString bad = unencodable(text);
    if (!bad.isEmpty()) {
        message = refusalText(bad);
    } else {
        QString stored = text;
        if (b.kind == Kind::Combo) {
            // Only the stored copy is cut: with width 5, "ABCDEFG" is stored as "ABCDE", while the
            // box and its accepted text keep all seven characters.
            const int w = width(b.field);
            if (w > 0)
                stored.truncate(w);
        } else if (b.kind == Kind::Memo) {
            stored = toStored(stored);
        }
        writing_ = b.field;
        try {
            table_.setFieldValue(b.field, stored);
        } catch (const Error& e) {
            message = QString::fromUtf8(e.what());
        }
        // Reached after a caught Error as well; if writing_ stayed set, later changes to this
        // field would no longer be shown.
        writing_.reset();
    }
    if (message.isEmpty()) {
        b.accepted = text;
        return;
    }
    restore(b);
    platform::showErrorBox(prompts_, message);
}

} // namespace vorandel::cards
