#pragma once

// The discreet hints beside the boxes of the card form: whether the social-security key is
// right, the telephone numbers grouped by pairs (a click writes them so) and a warning when the
// mobile box holds no mobile number. They never refuse a value and write nothing by themselves.

#include "cardtable/card_schema.h"

#include <QHash>
#include <QObject>

class QLabel;
class QLineEdit;

namespace vorandel::cards {

class CardHints : public QObject {
    Q_OBJECT
public:
    explicit CardHints(QObject* parent = nullptr);

    // The box of ADCLEUNIK, PORTADRESS, PHONADRESS or FAXADRESS and its hint label.
    void attach(CardField field, QLineEdit* box, QLabel* hint);

    // The grouped form offered for the box, empty when none.
    QString offeredGrouping(CardField field) const { return grouping_.value(field); }
    // Writes the offered form into the box, as a click on the hint does.
    void acceptGrouping(CardField field);

    static QString nirRight();
    static QString nirWrong();
    // What the mobile box's hint calls a number that is no mobile one.
    static QString landLine();
    static QString specialNumber();

private:
    void update(CardField field);
    void showNir(QLabel* hint, const QString& text);
    void showPhone(CardField field, QLabel* hint, const QString& text);

    QHash<CardField, QLineEdit*> boxes_;
    QHash<CardField, QLabel*> hints_;
    QHash<CardField, QString> grouping_;
};

} // namespace vorandel::cards
