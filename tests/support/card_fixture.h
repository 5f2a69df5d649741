#pragma once

// A temporary data folder with its own card table and history file, and the seams the windows
// need. Nothing touches the user's folders or settings.

#include "cardtable/card_table.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/folder_chooser.h"
#include "platform/history_store.h"
#include "platform/scripted_prompts.h"
#include "platform/seams.h"
#include "platform/url_opener.h"
#include "test_main.h"

#include <QLocale>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace testing {

using vorandel::CardField;
using Card = QMap<CardField, QString>; // field -> value

// The card field of that name on disk (tests that name fields as data); throws when none.
CardField fieldNamed(const QString& name);

// Creates vorandel.dbf/.dbt/.mdx in folder holding the cards; returns the table path.
QString makeCardTable(const QString& folder, const QList<Card>& cards);
// Appends a card through a second connection, as another program would.
void appendCard(const QString& dbfPath, const Card& card);
// A card with the fields the list and the fixed selections look at (city LOUDUN).
Card card(const QString& name, const QString& firstName,
          const QString& category = QStringLiteral("Patients"), const QString& civil = QString(),
          const QString& situation = QString(), const QString& insurance = QString());

// The scripted seams over a data folder: what the windows need, answered by the test.
struct ScriptedSeams {
    explicit ScriptedSeams(const QString& folder);
    vorandel::platform::ScriptedPrompts prompts;
    vorandel::platform::SettingsHistoryStore history;
    vorandel::platform::MemoryClipboard clipboard;
    vorandel::platform::ScriptedFolderChooser folders;
    vorandel::platform::RecordingUrlOpener urls;
    vorandel::platform::Seams seams;
};

struct TemporaryFolder {
    QTemporaryDir dir;
};

// The window tests' fixture: a temporary data folder, the scripted seams over it (the event
// loop's error box among them) and the card table.
class Fixture : public TemporaryFolder, public ScriptedSeams {
public:
    Fixture();
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    void open(const QList<Card>& cards);
    QString tablePath() const { return dir.filePath(QStringLiteral("vorandel.dbf")); }
    QString iniPath() const { return dir.filePath(QStringLiteral("registre.ini")); }
    // A field of every visible card, in list order.
    QStringList visible(CardField field) const;
    QStringList errors() const;

    vorandel::CardTable table;
};

// Runs body while dialog->exec() is running, then makes sure the dialog is closed, so that a
// failing check never leaves a modal loop behind.
template <typename Dialog, typename Body> int runModal(Dialog& dialog, Body body) {
    QTimer::singleShot(0, &dialog, [&] {
        body();
        if (dialog.isVisible())
            dialog.QDialog::done(-1);
    });
    return dialog.exec();
}

// Types text key by key, any character (QTest::keyClicks knows Latin-1 only).
inline void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        Qt::Key key = Qt::Key_unknown;
        if (c.unicode() < 128 && c.isLetterOrNumber())
            key = Qt::Key(c.toUpper().unicode());
        else if (c == QLatin1Char(' '))
            key = Qt::Key_Space;
        else if (c.unicode() < 128 && c.isPrint())
            key = Qt::Key(c.unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

// A double click as the window system delivers it to a widget: press, release, double click,
// release (QTest's mouseDClick on a widget sends the double-click event alone).
inline void doubleClick(QWidget* widget, QPoint at) {
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

inline vorandel::platform::Application* application() {
    return static_cast<vorandel::platform::Application*>(QCoreApplication::instance());
}

} // namespace testing
