#pragma once

// Binds boxes to fields of the card table's current record: each box shows the record's value
// and every change the user makes is written straight into the record buffer. A text box takes
// at most its field's width; a drop-down box's text beyond it is cut when stored; a character
// the table's code page cannot hold is refused at once with a message, never replaced.

#include "cardtable/card_schema.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace vorandel {
class CardTable;
namespace platform {
class Prompts;
}
} // namespace vorandel

namespace vorandel::cards {

class RadioGroup;

class FieldBinder : public QObject {
    Q_OBJECT
public:
    FieldBinder(CardTable& table, platform::Prompts& prompts, QObject* parent = nullptr);

    void bind(QLineEdit* edit, CardField field);
    void bind(QComboBox* combo, CardField field); // an editable drop-down box
    void bind(QPlainTextEdit* memo, CardField field);
    void bind(RadioGroup* group, CardField field);

    // Follows the table only while active (the window is shown); activating shows the record.
    void setActive(bool active);
    bool isActive() const { return active_; }
    // Shows the current record in every box (empty boxes when there is none).
    void load();

    std::optional<CardField> fieldOf(const QWidget* box) const;
    QWidget* boxOf(CardField field) const;

    // The French text refusing a character the table's code page cannot hold.
    QString refusalText(const QString& character) const;

private:
    enum class Kind { Line, Combo, Memo, Radio };
    struct Binding {
        Kind kind;
        QPointer<QWidget> box;
        CardField field;
        QString accepted; // the box's text as last accepted (what a refused edit goes back to)
    };

    void loadField(CardField field);
    void show(Binding& b);
    void userChanged(Binding& b, const QString& text);
    QString unencodable(const QString& text) const;
    void restore(Binding& b);
    QString value(CardField field) const;
    int width(CardField field) const;
    Binding* find(QWidget* box);

    CardTable& table_;
    platform::Prompts& prompts_;
    std::vector<Binding> bindings_;
    bool active_ = false;
    bool loading_ = false;
    std::optional<CardField>
        writing_; // the field being written from its box, not to be shown back into it
};

} // namespace vorandel::cards
