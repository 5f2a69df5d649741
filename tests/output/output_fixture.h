#pragma once

// A temporary data folder with its own card table and scripted seams, for the export tests.

#include "base/error.h"
#include "card_fixture.h"
#include "cardtable/card_table.h"
#include "platform/folder_chooser.h"
#include "platform/history_store.h"
#include "platform/scripted_prompts.h"
#include "platform/seams.h"
#include "platform/url_opener.h"
#include "test_files.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace testing {

using FieldValues = QList<QPair<QString, QString>>;

// The shared fixture with an empty card table open, and ways to fill it.
class CardFolder : public Fixture {
public:
    CardFolder();

    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return dir.filePath(name); }

    // Posts a card; binary, when not empty, goes into PHOTADRESS as raw bytes.
    void addCard(const FieldValues& values, const QByteArray& binary = {});
    // A patient with the five grid columns (and the category) set.
    void addPatient(const QString& name, const QString& firstName, const QString& street,
                    const QString& code, const QString& city,
                    const QString& category = QStringLiteral("Patients"));
    // The category tab's filter, then the first card, as the category routine does.
    void showCategory(const QString& category);
    QString currentName() const;
};

} // namespace testing
