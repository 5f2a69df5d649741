#pragma once

// Small card tables for the tests, written through the engine.

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace testing {

struct Card {
    QString name = QString();
    QString firstName = QString();
    QString category = QStringLiteral("Patients");
    QString civil = QString();
    QString situation = QString();
    QString insurance = QString();
};

// Creates vorandel.dbf/.dbt/.mdx in folder with the given cards; returns the table path.
QString makeCardTable(const QString& folder, const QList<Card>& cards);
// Appends a card as another program would: a second connection to the files.
void appendCard(const QString& dbfPath, const Card& card);

} // namespace testing
