/*
 * Builds a card table in a temporary folder and fills it for tests. The constructor creates the
 * table file and opens it, which the other methods rely on; addPatient hands its named values to
 * addCard, and showCategory moves the cursor that currentName reads from.
 */
#include "output_fixture.h"

#include "card_fixture.h"

#include <QFile>
#include <QTest>

namespace testing {

CardFolder::CardFolder() {
    // On failure this returns from the constructor, leaving the table neither created nor opened.
    QVERIFY2(dir.isValid(), "temporary folder");
    vorandel::CardTable::create(tablePath());
    table.open(tablePath());
}

void CardFolder::addCard(const FieldValues& values, const QByteArray& binary) {
    table.insert();
    for (const auto& [field, value] : values)
        table.setFieldValue(fieldNamed(field), value);
    // Set between insert and post so the bytes belong to the same new record.
    if (!binary.isEmpty())
        table.setFieldBytes(vorandel::CardField::PHOTADRESS, binary);
    table.post();
}

void CardFolder::addPatient(const QString& name, const QString& firstName, const QString& street,
                            const QString& code, const QString& city, const QString& category) {
    addCard({{QStringLiteral("NOMADRESS"), name},
             {QStringLiteral("PRENADRESS"), firstName},
             {QStringLiteral("RUEADRESS"), street},
             {QStringLiteral("CODEADRESS"), code},
             {QStringLiteral("VILLADRESS"), city},
             {QStringLiteral("TYPEADRESS"), category}});
}

void CardFolder::showCategory(const QString& category) {
    table.applyFieldFilter(vorandel::CardField::TYPEADRESS, category);
    table.first();
}

QString CardFolder::currentName() const {
    return table.fieldValue(vorandel::CardField::NOMADRESS);
}

} // namespace testing
