/*
 * Checks what the program gets from its platform layer: error box wording, the data folder's path,
 * the history kept in an INI file, message boxes and French button texts. Texts and paths are
 * compared against tables of rows, while the history store writes into a temporary folder that
 * plain QSettings reads back. Prompts are tested both as real modal boxes, which a timer reads and
 * closes, and as scripted ones that record what they were asked. The later tests share the one
 * running Application, with its title, error prompts and translations.
 */
#include "base/error.h"
#include "platform/application.h"
#include "platform/data_folder.h"
#include "platform/history_store.h"
#include "platform/prompts.h"
#include "platform/scripted_prompts.h"
#include "test_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vorandel;
using namespace vorandel::platform;

// QtTest runs the private slots in declaration order. A slot with a twin named with _data runs
// once for each row that twin adds.
class PlatformTest : public QObject {
    Q_OBJECT
private slots:
    void errorBoxText_data();
    void errorBoxText();
    void dataFolderResolution_data();
    void dataFolderResolution();
    void dataFolderFileNames();
    void historyStoreKeepsKeyPathsAndNames();
    void historyStoreMissingValues();
    void scriptedPromptsRecordAndAnswer();
    void unscriptedQuestionFails();
    void realBoxesCarryTheCaptionOfTheirKind_data();
    void realBoxesCarryTheCaptionOfTheirKind();
    void eventLoopHandlerShowsErrorAndGoesOn();
    void frenchButtons();
};

// The period is added unless the message already ends with one. Nothing is trimmed, so "Erreur  "
// gets its period after the two blanks, and an empty message shows as a lone period.
void PlatformTest::errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("adds a period") << "Accès au fichier refusé"
                                   << "Accès au fichier refusé.";
    QTest::newRow("keeps one") << "Grid contains no rows to print."
                               << "Grid contains no rows to print.";
    QTest::newRow("trailing blanks stay, period after them") << "Erreur  "
                                                             << "Erreur  .";
    QTest::newRow("empty") << ""
                           << ".";
}

void PlatformTest::errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(platform::errorBoxText(message), shown);
}

// The rows fix the order of precedence: the --data-dir argument, then the environment value, then
// the Vorandel folder under the home folder. The expected path ends with exactly one slash,
// whether or not the input had one.
void PlatformTest::dataFolderResolution_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default") << QStringList{"vorandel"} << ""
                             << "/home/u/Vorandel/";
    QTest::newRow("environment") << QStringList{"vorandel"} << "/srv/cards"
                                 << "/srv/cards/";
    QTest::newRow("argument wins")
        << QStringList{"vorandel", "--data-dir", "/tmp/a"} << "/srv/cards"
        << "/tmp/a/";
    QTest::newRow("argument with =") << QStringList{"vorandel", "--data-dir=/tmp/b/"} << ""
                                     << "/tmp/b/";
    // With nothing after --data-dir the option counts as absent, and as the environment is empty
    // too, the home folder decides.
    QTest::newRow("option without value ignored") << QStringList{"vorandel", "--data-dir"} << ""
                                                  << "/home/u/Vorandel/";
}

void PlatformTest::dataFolderResolution() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, environment);
    QFETCH(QString, expected);
    QCOMPARE(DataFolder::resolve(arguments, environment, "/home/u").path(), expected);
}

void PlatformTest::dataFolderFileNames() {
    // The folder is given without a final slash here, so the separator must come from DataFolder
    // and not from the caller.
    const DataFolder folder("/data/cards");
    QCOMPARE(folder.tableFile(), QString("/data/cards/vorandel.dbf"));
    QCOMPARE(folder.file(QString::fromUtf8("Médecins.txt")),
             QString::fromUtf8("/data/cards/Médecins.txt"));
}

void PlatformTest::historyStoreKeepsKeyPathsAndNames() {
    QTemporaryDir dir;
    const QString ini = dir.filePath("registre.ini");
    {
        // The inner block ends the store's life before the file is opened again, so the checks
        // below see what was saved and not what an open store holds.
        SettingsHistoryStore store(ini);
        store.setValue(QString::fromUtf8("Software\\Vorandel\\Filtres\\Médecins"), "H0", "DUPONT");
        store.setValue("Vorandel\\Filtres\\Codes", "H0", "86200");
        store.setValue("Software\\Vorandel\\Filtres\\Villes", "H14", "LOUDUN");
    }
    // A fresh reader of the file sees the same key paths and value names.
    QSettings check(ini, QSettings::IniFormat);
    // Each backslash of the key path becomes a QSettings group level, which QSettings itself
    // spells with a slash, and the value name is the last part.
    QCOMPARE(check.value(QString::fromUtf8("Software/Vorandel/Filtres/Médecins/H0")).toString(),
             QString("DUPONT"));
    QCOMPARE(check.value("Vorandel/Filtres/Codes/H0").toString(), QString("86200"));
    QCOMPARE(check.value("Software/Vorandel/Filtres/Villes/H14").toString(), QString("LOUDUN"));
    // Codes was stored without the Software prefix and must not turn up under it: the store keeps
    // key paths as given and does not bring them under a common root.
    QVERIFY(!check.contains("Software/Vorandel/Filtres/Codes/H0"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // In the INI text the first part of a key path is the section and the remaining parts are
    // joined by backslashes, so Vorandel\Filtres\Codes with H0 becomes the line Filtres\Codes\H0
    // in section [Vorandel].
    QVERIFY(text.contains("[Software]"));
    QVERIFY(text.contains("[Vorandel]"));
    QVERIFY(text.contains("Filtres\\Codes\\H0=86200"));
}

void PlatformTest::historyStoreMissingValues() {
    QTemporaryDir dir;
    SettingsHistoryStore store(dir.filePath("registre.ini"));
    QVERIFY(!store.value("Vorandel\\Filtres\\Codes", "H0").has_value());
    // An empty string that was stored must come back as a value, distinct from the nullopt of a
    // name that was not set. H1 stays missing although its key now exists.
    store.setValue("Vorandel\\Filtres\\Codes", "H0", "");
    QCOMPARE(store.value("Vorandel\\Filtres\\Codes", "H0"), std::optional<QString>(QString()));
    QVERIFY(!store.value("Vorandel\\Filtres\\Codes", "H1").has_value());
}

void PlatformTest::scriptedPromptsRecordAndAnswer() {
    ScriptedPrompts prompts;
    // Answers form one queue that both kinds of question draw from in order: confirm takes the
    // true, confirmOkCancel the false.
    prompts.answer(true);
    prompts.answer(false);
    QVERIFY(prompts.confirm("Première ?"));
    QVERIFY(!prompts.confirmOkCancel("Seconde ?"));
    prompts.inform("Fait");
    prompts.error("Erreur.");
    // Without a kind, texts() gives the questions and messages together in the order they were
    // shown; with a kind it keeps only those.
    QCOMPARE(prompts.texts(), (QStringList{"Première ?", "Seconde ?", "Fait", "Erreur."}));
    QCOMPARE(prompts.texts(ScriptedPrompts::Kind::Error), QStringList{"Erreur."});
}

void PlatformTest::unscriptedQuestionFails() {
    ScriptedPrompts prompts;
    // A question with no answer queued throws, so a test can't pass on a default reply it did not
    // choose.
    QVERIFY_THROWS_EXCEPTION(UnscriptedQuestion, prompts.confirm("Sans réponse ?"));
}

namespace {

using Kind = ScriptedPrompts::Kind;

// Lets one table row drive either implementation of Prompts. The replies to the two questions are
// dropped, as the callers look only at what was shown.
void ask(Prompts& prompts, Kind kind, const QString& text) {
    switch (kind) {
    case Kind::Confirm:
        prompts.confirm(text);
        break;
    case Kind::OkCancel:
        prompts.confirmOkCancel(text);
        break;
    case Kind::Inform:
        prompts.inform(text);
        break;
    case Kind::Error:
        prompts.error(text);
        break;
    }
}

// A copy of what the box displayed, since the box itself is gone once its call returns.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Opens one real box, reads it and presses its first button.
SeenBox showRealBox(Kind kind, const QString& text) {
    MessageBoxPrompts prompts;
    SeenBox seen;
    QTimer poll;
    poll.setInterval(10);
    // The call to ask() below blocks in the box's own event loop, so the box can only be read from
    // a timer that fires inside that loop. Ticks that come before the box is up find no active
    // QMessageBox and wait for the next one.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the click, so that no further tick reads or clicks a box that is closing.
        poll.stop();
        // The fields are copied before the click, which closes the box and lets ask() return.
        seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
        box->buttons().first()->click();
    });
    // The timer must be running before ask() is called, as nothing after that line runs until the
    // box is closed.
    poll.start();
    ask(prompts, kind, text);
    return seen;
}

} // namespace

void PlatformTest::realBoxesCarryTheCaptionOfTheirKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    // The enums travel as int and are cast back in the test. Both questions share a caption and an
    // icon and differ in their buttons.
    QTest::newRow("question") << int(Kind::Confirm) << "Confirmation" << int(QMessageBox::Question)
                              << int(QMessageBox::Yes | QMessageBox::No);
    QTest::newRow("OK or cancel") << int(Kind::OkCancel) << "Confirmation"
                                  << int(QMessageBox::Question)
                                  << int(QMessageBox::Ok | QMessageBox::Cancel);
    QTest::newRow("result") << int(Kind::Inform) << "Information" << int(QMessageBox::Information)
                            << int(QMessageBox::Ok);
    // Only the error box takes its caption from the application title, which the test sets before
    // opening it.
    QTest::newRow("error, the application title")
        << int(Kind::Error) << "VORANDEL ( Version 2.0 )" << int(QMessageBox::Critical)
        << int(QMessageBox::Ok);
}

void PlatformTest::realBoxesCarryTheCaptionOfTheirKind() {
    QFETCH(int, kind);
    QFETCH(QString, caption);
    Application::setTitle(QStringLiteral("VORANDEL ( Version 2.0 )"));
    // The blanks at the end are part of the check: the box must show the text unchanged.
    const QString text = QString::fromUtf8("La table a été enregistrée au format TXT !      ");

    const SeenBox seen = showRealBox(Kind(kind), text);
    QCOMPARE(seen.caption, caption);
    QCOMPARE(seen.text, text);
    // QTEST compares with the column of that name in the current row, so icon and buttons need no
    // QFETCH.
    QTEST(int(seen.icon), "icon");
    QTEST(int(seen.buttons), "buttons");

    // The boxes the other tests script record the caption the real one carries.
    ScriptedPrompts prompts;
    // The two kinds that ask would throw without a queued answer; the other two don't need it.
    prompts.answer(true);
    ask(prompts, Kind(kind), text);
    QCOMPARE(prompts.shown().last().caption, caption);
}

void PlatformTest::eventLoopHandlerShowsErrorAndGoesOn() {
    // The cast is unchecked, so the test main must have created an Application and not a plain
    // QApplication.
    auto* app = static_cast<Application*>(QCoreApplication::instance());
    ScriptedPrompts prompts;
    app->setErrorPrompts(&prompts);
    QPushButton button;
    int after = 0;
    // The exception leaves the slot while the click is being delivered. It must be caught on the
    // way, or mouseClick would not return normally.
    QObject::connect(&button, &QPushButton::clicked,
                     [] { throw Error("Impossible d'effectuer cette opération"); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    // The command ended, its error was shown once with a period, and the loop goes on.
    QCOMPARE(prompts.texts(ScriptedPrompts::Kind::Error),
             QStringList{QString::fromUtf8("Impossible d'effectuer cette opération.")});
    // The zero timer fires only when events are processed again, and QTRY_COMPARE keeps processing
    // them until the counter reaches 1 or its time is up.
    QTimer::singleShot(0, [&] { ++after; });
    QTRY_COMPARE(after, 1);
    // The prompts are a local object, so the application has to let go of the pointer before they
    // are destroyed.
    app->setErrorPrompts(nullptr);
}

void PlatformTest::frenchButtons() {
    auto* app = static_cast<Application*>(QCoreApplication::instance());
    app->installFrenchTranslations();
    // The ampersand marks the keyboard shortcut and may sit at another letter in the translation,
    // so it is removed before comparing.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes").remove('&'), QString("Oui"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&No").remove('&'), QString("Non"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Annuler"));
}

VORANDEL_TEST_MAIN(PlatformTest)

#include "test_platform.moc"
