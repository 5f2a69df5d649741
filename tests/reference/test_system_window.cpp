// The system information window: its value texts, when each fact is read, the processor measure,
// and the report it fills.

#include "card_fixture.h"
#include "scripted_system_facts.h"

#include "reference/reference_picture.h"
#include "reference/system_report.h"
#include "reference/system_rows.h"
#include "reference/system_texts.h"
#include "reference/system_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace vorandel::reference;
using testing::Fixture;
using testing::ScriptedSystemFacts;
using vorandel::platform::ScriptedPrompts;

namespace {

// Both locales are fixed, so the expected separators do not depend on the machine running the
// test.
const QLocale french(QLocale::French, QLocale::France);
const QLocale english(QLocale::English, QLocale::UnitedStates);

// Plays the report engine: records the values each preview shows, and prints on paper when told.
class RecordingSystemRunner : public SystemReportRunner {
public:
    // False stands for a preview closed without printing, after which the report must keep its
    // values.
    bool printFromPreview = false;
    QList<QStringList> previews;
    QList<QList<SystemReportItem>> pages;
    void preview(TQuickReportSysteme& report) override {
        // Values and items are recorded before QuickRepAfterPrint, which empties the report.
        // Recorded after it, they would be blank whenever printFromPreview is set.
        previews << report.values();
        pages << report.items();
        if (printFromPreview)
            report.QuickRepAfterPrint();
    }
};

// A name that matches no box gives a marker text, so the comparison fails visibly instead of
// dereferencing null or passing for an empty box.
QString textOf(const TSystemForm& window, const char* box) {
    QLabel* label = window.box(QString::fromUtf8(box));
    return label ? label->text() : QStringLiteral("<no box>");
}

// Returns a pointer into the caller's list, valid only while that list lives unchanged. Callers
// therefore keep report.items() in a named variable and check for null before use.
const SystemReportItem* item(const QList<SystemReportItem>& items, const QString& name) {
    for (const SystemReportItem& i : items)
        if (i.name == name)
            return &i;
    return nullptr;
}

} // namespace

// Each test that needs a window builds its own fixture and scripted facts, so the tests can run
// alone or in any order. FormActivate and Timer1Timer are mostly called directly; only the tests
// about showing and the timer wait on the event loop.
class SystemWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with texts() by the _data suffix, runs it first, then calls texts() once
    // for each row.
    void texts_data();
    void texts();

    void shape();
    void closedByFermerAndPicture();
    void activationFillsTheTenFacts();
    void unknownPlatformLeavesItsBox();
    void diskThatCannotBeReadShowsMinusOne();
    void diskIsTheStartFolders();
    void measureRestoresPriority();
    void measureRestoresPriorityOnError();
    void showingActivatesEachTime();
    void timerRefreshesWhileHidden();

    void printCopiesValuesIntoReport();
    void printAnsweredNoDoesNothing();
    void paperPrintEmptiesValues();
    void reportLayout();
};

void SystemWindowTest::texts_data() {
    QTest::addColumn<QString>("kind");
    // One double column serves every kind. Sizes are in bytes, and even the largest, 128 TiB or 2
    // to the power 47, is held exactly by a double.
    QTest::addColumn<double>("value");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    // The leading 1024.0 makes the product a double; with plain ints, multiplying on from here
    // would overflow.
    const double gib = 1024.0 * 1024 * 1024;
    const QString fr = QString(QChar(0x202F)); // the French thousands separator
    // Disk sizes take no locale, so the digits stay ungrouped even in the French row: 100 GiB is
    // 104857600 units of 1024 bytes.
    QTest::newRow("disk 100 GiB") << "disk" << 100 * gib << french << " 104857600 kilooctets";
    // 2047 / 1024 is 1.999, yet the disk text shows 1, since disk sizes are cut and not rounded.
    // The memory texts below do round.
    QTest::newRow("disk remainder dropped") << "disk" << 2047.0 << english << " 1 kilooctets";
    // A negative value is this table's mark for a disk that gave no size; texts() turns it into an
    // empty optional.
    QTest::newRow("disk unreadable") << "disk" << -1.0 << french << " -1 kilooctets";
    QTest::newRow("virtual fr") << "virtual" << 2 * gib << french << " 2" + fr + "048 Mo";
    QTest::newRow("virtual en") << "virtual" << 2 * gib << english << " 2,048 Mo";
    // 128 TiB is 134,217,728 units of 1 MiB, enough digits to need two separators.
    QTest::newRow("virtual 128 TiB fr")
        << "virtual" << 128 * 1024 * gib << french << " 134" + fr + "217" + fr + "728 Mo";
    // These two rows sit on either side of the half: 1.5 MiB shows as 2 and 1.49 MiB as 1.
    QTest::newRow("virtual rounds up") << "virtual" << 1.5 * 1024 * 1024 << english << " 2 Mo";
    QTest::newRow("virtual rounds down") << "virtual" << 1.49 * 1024 * 1024 << english << " 1 Mo";
    QTest::newRow("physical fr") << "physical" << 16 * gib << french
                                 << QString::fromUtf8(" 16") + fr +
                                        QString::fromUtf8("384 mégaoctets");
    QTest::newRow("physical en") << "physical" << 16 * gib << english
                                 << QString::fromUtf8(" 16,384 mégaoctets");
    QTest::newRow("physical small")
        << "physical" << 512.0 * 1024 * 1024 << english << QString::fromUtf8(" 512 mégaoctets");
    QTest::newRow("available fr") << "available" << 4 * gib << french
                                  << " 4" + fr + "194" + fr + "304 kilooctets";
    QTest::newRow("available en") << "available" << 4 * gib << english << " 4,194,304 kilooctets";
    // 1536 bytes are 1.5 kilobytes and round up to 2, where the disk text would drop the remainder
    // and show 1.
    QTest::newRow("available rounds") << "available" << 1536.0 << english << " 2 kilooctets";
    QTest::newRow("available none") << "available" << 0.0 << french << " 0 kilooctets";
    // The speed is rounded to two decimals, 2892.346 becoming 2892.35. The locale sets the decimal
    // mark, but the thousands are not grouped.
    QTest::newRow("speed fr") << "speed" << 2892.346 << french << " 2892,35 MHz";
    QTest::newRow("speed en") << "speed" << 2892.346 << english << " 2892.35 MHz";
    QTest::newRow("speed zero") << "speed" << 0.0 << french << " 0,00 MHz";
    QTest::newRow("load") << "load" << 37.0 << french << " 37 %";
    QTest::newRow("depth") << "depth" << 24.0 << french << " 24 bits";
    // The 6.1 here only labels the row: texts() passes the pair {6, 1} and does not read the
    // value.
    QTest::newRow("version") << "version" << 6.1 << french << QString::fromUtf8(" Version n° 6.1");
}

void SystemWindowTest::texts() {
    QFETCH(QString, kind);
    QFETCH(double, value);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    using namespace system_text;
    // A kind that no branch knows leaves this empty, which fails the comparison because every row
    // expects some text.
    QString text;
    // The sign is tested before the cast, since converting a negative double to quint64 is
    // undefined in C++.
    if (kind == "disk")
        text = value < 0 ? diskKilobytes(std::nullopt) : diskKilobytes(quint64(value));
    else if (kind == "virtual")
        text = virtualMemory(quint64(value), locale);
    else if (kind == "physical")
        text = physicalMemory(quint64(value), locale);
    else if (kind == "available")
        text = availableMemory(quint64(value), locale);
    else if (kind == "speed")
        text = processorSpeed(value, locale);
    else if (kind == "load")
        text = memoryLoad(int(value));
    else if (kind == "depth")
        text = colourDepth(int(value));
    else if (kind == "version")
        text = version({6, 1});
    QCOMPARE(text, expected);
}

void SystemWindowTest::shape() {
    Fixture f;
    ScriptedSystemFacts facts;
    TSystemForm window(f.seams, facts);
    QCOMPARE(window.windowTitle(), QString(" Windows"));
    QCOMPARE(window.size(), QSize(575, 399));
    QCOMPARE(window.Panel1->geometry(), QRect(96, 8, 470, 383));
    QCOMPARE(window.Image1->geometry(), QRect(16, 16, 48, 48));
    QCOMPARE(window.buttons.size(), 2);
    QCOMPARE(window.Button1->text(), QString("Imprimer"));
    QCOMPARE(window.Button1->geometry(), QRect(8, 138, 81, 25));
    QCOMPARE(window.Button2->text(), QString("Fermer"));
    QCOMPARE(window.Button2->geometry(), QRect(8, 166, 81, 25));
    QCOMPARE(window.valueBoxes.size(), systemRowCount);
    for (int i = 0; i < systemRowCount; ++i) {
        // Rows and value boxes are parallel: box i must carry the name and height of
        // systemRows[i]. The report's labels follow the same order, so moving a row affects both.
        const SystemRow& row = systemRows[i];
        QLabel* value = window.valueBoxes[i];
        QCOMPARE(value->objectName(), QString::fromUtf8(row.box));
        QCOMPARE(value->geometry(), QRect(174, row.y, 281, 21));
        // Text comes only from FormActivate or the timer, and neither has run at this point.
        QCOMPARE(value->text(), QString()); // empty until the first activation or second
        // The caption: right-aligned, ending at x = 152, level with its box.
        QLabel* caption = nullptr;
        // The caption is looked up by its text. Value boxes are labels too, but they are still
        // empty here and cannot match.
        for (QLabel* l : window.Panel1->findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(row.caption))
                caption = l;
        QVERIFY2(caption, row.caption);
        // QRect::right() is left + width - 1, so one is added to get the true edge. The value box
        // then starts 22 pixels further on, at 174.
        QCOMPARE(caption->geometry().right() + 1, 152);
        QCOMPARE(caption->y(), row.y);
        QCOMPARE(caption->height(), 21);
        // The flag is tested with & because the alignment may also hold a vertical part.
        QVERIFY(caption->alignment() & Qt::AlignRight);
    }
}

void SystemWindowTest::closedByFermerAndPicture() {
    Fixture f;
    ScriptedSystemFacts facts;
    TSystemForm window(f.seams, facts);
    window.show();
    QTest::mouseClick(window.Button2, Qt::LeftButton);
    QVERIFY(!window.isVisible());
    // The first click hid the window, so it is shown again; otherwise the check after the second
    // click would pass without the picture doing anything.
    window.show();
    QTest::mouseClick(window.Image1, Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

void SystemWindowTest::activationFillsTheTenFacts() {
    Fixture f;
    ScriptedSystemFacts facts;
    TSystemForm window(f.seams, facts);
    // Called directly, so the window need not be shown or gain focus for its boxes to fill.
    window.FormActivate();
    QCOMPARE(textOf(window, "Panel2"), QString(" docteur"));
    QCOMPARE(textOf(window, "Panel3"), QString(" cabinet-01"));
    QCOMPARE(textOf(window, "Panel4"), QString(" Linux"));
    QCOMPARE(textOf(window, "Panel10"), QString::fromUtf8(" Version n° 6.1"));
    QCOMPARE(textOf(window, "Panel9"), QString(" /usr"));
    QCOMPARE(textOf(window, "Panel11"), QString(" /usr/lib/x86_64-linux-gnu"));
    QCOMPARE(textOf(window, "Panel5"), QString(" 24 bits"));
    QCOMPARE(textOf(window, "Panel12"), QString(" 104857600 kilooctets"));
    QCOMPARE(textOf(window, "Panel13"), QString(" 52428800 kilooctets"));
    QCOMPARE(textOf(window, "Panel16"), QString(" 2892,00 MHz"));
    // The memory figures are the timer's.
    QCOMPARE(textOf(window, "Panel14"), QString());

    // A second activation reads everything again.
    facts.user = "remplaçant";
    // The counter advances by this step between the two readings, 500 ms apart: 1,500,000,000 in
    // half a second is 3,000,000,000 a second, or 3000 MHz.
    facts.step = 1500000000ULL;
    window.FormActivate();
    QCOMPARE(textOf(window, "Panel2"), QString::fromUtf8(" remplaçant"));
    QCOMPARE(textOf(window, "Panel16"), QString(" 3000,00 MHz"));
}

void SystemWindowTest::unknownPlatformLeavesItsBox() {
    Fixture f;
    ScriptedSystemFacts facts;
    TSystemForm window(f.seams, facts);
    window.FormActivate();
    // The name is cleared only after a first activation has filled the box. An empty name must
    // leave the earlier text in place, not replace it with a blank.
    facts.platform.clear();
    window.FormActivate();
    QCOMPARE(textOf(window, "Panel4"), QString(" Linux"));
}

void SystemWindowTest::diskThatCannotBeReadShowsMinusOne() {
    Fixture f;
    ScriptedSystemFacts facts;
    // With no disk figures, both the total and the free box show -1, and the activation still goes
    // on to the facts after them.
    facts.disk.reset();
    TSystemForm window(f.seams, facts);
    window.FormActivate();
    QCOMPARE(textOf(window, "Panel12"), QString(" -1 kilooctets"));
    QCOMPARE(textOf(window, "Panel13"), QString(" -1 kilooctets"));
    // The rest is filled as usual.
    QCOMPARE(textOf(window, "Panel2"), QString(" docteur"));
    QCOMPARE(textOf(window, "Panel16"), QString(" 2892,00 MHz"));
}

void SystemWindowTest::diskIsTheStartFolders() {
    Fixture f;
    ScriptedSystemFacts facts;
    TSystemForm window(f.seams, facts);
    facts.folder = "/ailleurs"; // a later change of folder does not move the disk
    window.FormActivate();
    // The folder is taken when the window is built, so the change made after that has no effect.
    // The single entry also shows that one query serves both disk boxes.
    QCOMPARE(facts.disksAsked, QStringList{"/home/docteur"});
}

void SystemWindowTest::measureRestoresPriority() {
    ScriptedSystemFacts facts;
    // A priority other than the default, so that putting back the old one can be told apart from
    // resetting to zeros.
    facts.current = {5, 0, 0};
    const double mhz = vorandel::platform::measureProcessorMhz(facts);
    QCOMPARE(mhz, 2892.0);
    // The order matters: the old priority is read before it is raised, or there would be nothing
    // to put back; the long sleep lies between the two counter readings, whose difference gives
    // the speed; the restore comes last.
    QCOMPARE(facts.calls, (QStringList{"priority", "raise", "sleep 10", "counter", "sleep 500",
                                       "counter", "set 5 0 0"}));
    // The extra parentheses are needed because the preprocessor would split the macro argument at
    // the commas inside the braces.
    QVERIFY(facts.current == (vorandel::platform::SchedulingPriority{5, 0, 0}));
}

void SystemWindowTest::measureRestoresPriorityOnError() {
    ScriptedSystemFacts facts;
    facts.failCounter = true;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, vorandel::platform::measureProcessorMhz(facts));
    // The exception leaves the measure halfway, yet the last call must still be the restore;
    // without it the process would keep its raised priority after a failed reading.
    QCOMPARE(facts.calls.last(), QString("set 0 0 0"));
    QVERIFY(facts.current == (vorandel::platform::SchedulingPriority{0, 0, 0}));
}

void SystemWindowTest::showingActivatesEachTime() {
    Fixture f;
    ScriptedSystemFacts facts;
    TSystemForm window(f.seams, facts);
    for (int opening = 1; opening <= 2; ++opening) {
        testing::runModal(window, [&] {
            // Activation depends on the window system, so the test waits for it while the event
            // loop runs instead of checking at once.
            QTRY_VERIFY(window.isActiveWindow());
            QTRY_COMPARE(textOf(window, "Panel2"), " " + facts.user);
        });
        // The count of raises equals the number of openings: each showing measures the processor
        // once, neither skipped on reopening nor repeated.
        QCOMPARE(facts.calls.count("raise"), opening);
        // The name changes between openings, so the second comparison cannot succeed on text left
        // over from the first.
        facts.user = "autre";
    }
}

void SystemWindowTest::timerRefreshesWhileHidden() {
    Fixture f;
    ScriptedSystemFacts facts;
    TSystemForm window(f.seams, facts);
    QVERIFY(!window.isVisible());
    // The timer runs from construction on and does not wait for the window to be shown.
    QVERIFY(window.Timer1->isActive());
    QCOMPARE(window.Timer1->interval(), 1000);
    // The limit of three seconds leaves room for a late tick of the one-second timer. Once this
    // box is filled, the other three can be compared at once, as the same tick fills them.
    QTRY_COMPARE_WITH_TIMEOUT(textOf(window, "Panel8"), QString(" 50 %"), 3000);
    QCOMPARE(textOf(window, "Panel14"), QString::fromUtf8(" 2\u202F048 Mo"));
    QCOMPARE(textOf(window, "Panel6"), QString::fromUtf8(" 8\u202F192 mégaoctets"));
    QCOMPARE(textOf(window, "Panel7"), QString::fromUtf8(" 4\u202F194\u202F304 kilooctets"));
    // The next second brings the new figures, still hidden; the ten facts stay unread.
    facts.memoryStatus.loadPercent = 73;
    QTRY_COMPARE_WITH_TIMEOUT(textOf(window, "Panel8"), QString(" 73 %"), 3000);
    QCOMPARE(textOf(window, "Panel2"), QString());
    // No call means no measure. It sleeps 510 ms in all and raises the priority, so it belongs to
    // activation and must stay out of a tick that comes every second.
    QVERIFY(facts.calls.isEmpty());
}

void SystemWindowTest::printCopiesValuesIntoReport() {
    Fixture f;
    ScriptedSystemFacts facts;
    TSystemForm window(f.seams, facts);
    RecordingSystemRunner runner;
    TQuickReportSysteme report(window, runner);
    QCOMPARE(window.report(), &report);
    // The design texts are the rows' captions.
    QCOMPARE(report.valueLabels.first().Caption, QString("Nom de l' utilisateur"));
    QCOMPARE(report.valueLabels.last().Caption, QString::fromUtf8("Mémoire utilisée"));

    window.FormActivate();
    window.Timer1Timer();
    f.prompts.answer(true);
    window.Button1Click();
    // The trailing blanks are part of the question and are compared too.
    QCOMPARE(f.prompts.texts(), QStringList{QString::fromUtf8(
                                    "Imprimer le contenu de la fenêtre ?                   ")});
    QCOMPARE(runner.previews.size(), 1);
    // The runner noted these values at the moment of the preview, so the window's texts must be
    // copied into the report before the preview opens.
    QCOMPARE(runner.previews.first(), window.values());
    QCOMPARE(runner.previews.first().first(), QString(" docteur"));
    QCOMPARE(runner.previews.first().last(), QString(" 50 %"));
    // Not printed on paper: the values stay for the next preview.
    QCOMPARE(report.values(), window.values());
}

void SystemWindowTest::printAnsweredNoDoesNothing() {
    Fixture f;
    ScriptedSystemFacts facts;
    TSystemForm window(f.seams, facts);
    RecordingSystemRunner runner;
    TQuickReportSysteme report(window, runner);
    // Taken before the activation, while the labels still hold their captions. After a No they
    // must be unchanged, so the copy may only happen once the answer is Yes.
    const QStringList design = report.values();
    window.FormActivate();
    f.prompts.answer(false);
    window.Button1Click();
    QVERIFY(runner.previews.isEmpty());
    QCOMPARE(report.values(), design);
}

void SystemWindowTest::paperPrintEmptiesValues() {
    Fixture f;
    ScriptedSystemFacts facts;
    TSystemForm window(f.seams, facts);
    RecordingSystemRunner runner;
    // Makes the runner call QuickRepAfterPrint from inside the preview, as a print started from
    // there would.
    runner.printFromPreview = true;
    TQuickReportSysteme report(window, runner);
    window.FormActivate();
    f.prompts.answer(true);
    window.Button1Click();
    QCOMPARE(runner.previews.first().first(), QString(" docteur")); // the page had the values
    QCOMPARE(report.values(), QStringList(QList<QString>(systemRowCount)));
    const QList<SystemReportItem> items = report.items();
    const SystemReportItem* first = item(items, "QRLabel1");
    QVERIFY(first);
    // The item itself stays in the layout with an empty text; emptying a value does not remove its
    // label.
    QCOMPARE(first->text, QString());
    // The window keeps its own.
    QCOMPARE(textOf(window, "Panel2"), QString(" docteur"));
}

void SystemWindowTest::reportLayout() {
    Fixture f;
    ScriptedSystemFacts facts;
    TSystemForm window(f.seams, facts);
    RecordingSystemRunner runner;
    TQuickReportSysteme report(window, runner);
    const QList<SystemReportItem> items = report.items();
    // In row order: entry n here, entry n of tops and systemRows[n] describe the same line. The
    // label numbers have gaps, so they cannot be computed from the row.
    const QStringList labels{"QRLabel1",  "QRLabel6",  "QRLabel7",  "QRLabel19", "QRLabel20",
                             "QRLabel21", "QRLabel22", "QRLabel23", "QRLabel24", "QRLabel25",
                             "QRLabel26", "QRLabel27", "QRLabel28", "QRLabel29"};
    // Millimetres from the top of the band. The steps are uneven, from 6.3 to 12.7, so each top is
    // listed.
    const QList<double> tops{55.6,  61.9,  68.3,  79.4,  85.7,  92.1,  104.8,
                             111.1, 117.5, 124.9, 132.3, 138.6, 145.0, 151.3};
    for (int row = 0; row < systemRowCount; ++row) {
        const SystemReportItem* value = item(items, labels[row]);
        QVERIFY2(value, qPrintable(labels[row]));
        QCOMPARE(value->box.left, 103.2);
        QCOMPARE(value->box.top, tops[row]);
        QCOMPARE(value->box.width, 55.3);
        QCOMPARE(value->box.height, 5.0);
        QVERIFY(value->bold);
        QVERIFY(value->alignment & Qt::AlignLeft);
        // No print has been asked for yet, so a value label still shows its row's caption as its
        // design text.
        QCOMPARE(value->text, QString::fromUtf8(systemRows[row].caption));

        // Caption names count from 1 while rows count from 0.
        const SystemReportItem* caption = item(items, QString("QRLabelCaption%1").arg(row + 1));
        QVERIFY(caption);
        QCOMPARE(caption->text, QString::fromUtf8(systemRows[row].caption));
        QCOMPARE(caption->box.top, tops[row]);
        QVERIFY(!caption->bold);
        QVERIFY(caption->alignment & Qt::AlignRight);
        // Captions share a right edge at 87.5 mm, 15.7 mm before the values. The sum of two
        // doubles may miss the exact figure, hence the small tolerance.
        QVERIFY(std::abs(caption->box.left + caption->box.width - 87.5) < 1e-9);
        // With the right edge fixed, the width sets the left one: 51.3 mm for the first three
        // rows, 42.3 mm for the others.
        QCOMPARE(caption->box.width, row < 3 ? 36.2 : 45.2);
    }

    const SystemReportItem* frame = item(items, "QRShapeComments");
    QVERIFY(frame);
    QCOMPARE(frame->kind, SystemReportItem::Kind::Frame);
    QCOMPARE(frame->box.left, 19.1);
    QCOMPARE(frame->box.top, 166.7);
    QCOMPARE(frame->box.width, 152.7);
    QCOMPARE(frame->box.height, 9.5);
    const SystemReportItem* heading = item(items, "QRLabelComments");
    QVERIFY(heading);
    QCOMPARE(heading->text, QString("Commentaires"));
    QCOMPARE(heading->pointSize, 18.0);
    QCOMPARE(heading->colour.r, 73);
    QCOMPARE(heading->box.left + heading->box.width / 2, 95.0); // centred on the band
    const SystemReportItem* box = item(items, "QRShapeCommentBox");
    QVERIFY(box);
    QCOMPARE(box->box.top, 181.0);
    QCOMPARE(box->box.height, 56.6);
    QCOMPARE(box->colour.b, 154);
    QCOMPARE(box->text, QString());

    // Everything stands on the band.
    for (const SystemReportItem& i : items) {
        // The band is 190 mm wide. The comments frame, for example, ends at 19.1 + 152.7 = 171.8.
        QVERIFY2(i.box.left >= 0 && i.box.left + i.box.width <= 190.0, qPrintable(i.name));
        // The comment box reaches 181.0 + 56.6 = 237.6 mm, so the detail height cannot go below
        // that without failing here.
        QVERIFY2(i.box.top >= 0 && i.box.top + i.box.height <= SystemReportPage::detailHeightMm,
                 qPrintable(i.name));
    }
}

VORANDEL_TEST_MAIN(SystemWindowTest)
#include "test_system_window.moc"
