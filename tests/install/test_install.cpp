// The build folder installed into a staging root, as a package would lay it out: the file tree,
// the desktop files as Debian's validators see them, the two programs' command lines (without a
// display where packaging tools call them), and the first-start step vorandel-admin init.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <vector>

namespace {

// This id is also the base name of the desktop entry, the icons and the metainfo file, and it is
// compared with the names written inside them, so changing it here alone breaks most of the tests
// below.
const QString appId = QStringLiteral("fr.vorandel.Vorandel");

// Failures to start, crashes and hangs are reported as a result, not thrown: -1 differs from the
// codes 0, 1 and 2 that the tests expect, so the ordinary exit code comparison catches them too.
struct Run {
    int exitCode = -1; // -1: did not start, crashed or hung
    QByteArray out;
    QByteArray err;
    // The output and error texts go in through one two-argument arg() call, so a "%3" printed by
    // the program is not taken for a placeholder. The cut counts bytes, so an accented letter at
    // the limit may be shown damaged.
    QString describe() const {
        return QStringLiteral("exit %1\nstdout: %2\nstderr: %3")
            .arg(exitCode)
            .arg(QString::fromUtf8(out.left(3000)), QString::fromUtf8(err.left(3000)));
    }
};

// Runs a program with the test's environment changed by `set` (an empty value removes the name).
Run run(const QString& program, const QStringList& args,
        const std::map<QString, QString>& set = {}) {
    // The child inherits everything that `set` does not name; a platform choice such as
    // QT_QPA_PLATFORM made by whoever starts the tests therefore reaches the programs, unless
    // noDisplay removes it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : set) {
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    if (!p.waitForStarted(10000)) {
        r.err = p.errorString().toUtf8();
        return r;
    }
    // The child sees end of file on its standard input, so a program that reads it ends instead of
    // waiting for the time limit.
    p.closeWriteChannel();
    // A hung program is killed, and the second wait lets it end before its output is collected.
    // exitCode is set for a normal exit only, so a killed or crashed program keeps -1.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        r.err = "time limit\n";
    } else if (p.exitStatus() == QProcess::NormalExit) {
        r.exitCode = p.exitCode();
    }
    r.out = p.readAllStandardOutput();
    // Appended, so that "time limit" stays in front of whatever the program wrote before it was
    // killed.
    r.err += p.readAllStandardError();
    return r;
}

// Passed to run(), the empty values remove these names, so a program that tried to open a window
// would have neither an X11 nor a Wayland display to use, nor a platform chosen for it.
const std::map<QString, QString> noDisplay = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};

// A file that cannot be opened gives the same empty result as an empty file; callers that look for
// some content in it fail in both cases.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry under `root` (files, folders, links, hidden ones too) with the bytes of the files.
std::map<QString, QByteArray> snapshot(const QString& root) {
    // Keys are paths relative to the root, so two snapshots of one folder can be compared with ==:
    // an entry added, removed, retyped or rewritten makes them differ. Times and permissions are
    // not recorded.
    std::map<QString, QByteArray> s;
    // QDir::System is needed to list links whose target is missing, as in the dangling row of
    // initLeavesWhatExists. The iterator does not enter linked folders, so a link counts as one
    // entry.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString name = QDir(root).relativeFilePath(path);
        // Links must be tested first, because isDir() follows them: a link to a folder would be
        // noted as a plain folder, and a change of its target would go unseen.
        if (info.isSymLink())
            s[name] = "-> " + info.symLinkTarget().toUtf8();
        else
            s[name] = info.isDir() ? QByteArray("<dir>") : readAll(path);
    }
    return s;
}

// The program and arguments of an Exec= value, as a desktop launcher reads them: the string
// escapes first, then arguments split at blanks, with \", \`, \$ and \\ inside double quotes.
QStringList execArguments(const QString& value) {
    // The two passes cannot be merged, since a backslash may be escaped at both levels. For
    // example "x\\$y" in the file becomes "x\$y" after the first pass, and the second pass makes
    // it the argument x$y.
    QString exec;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            const QChar n = value[++i];
            exec += n == 's' ? QChar(' ') : n == 'n' ? QChar('\n') : n == 't' ? QChar('\t') : n;
        } else {
            exec += c;
        }
    }
    QStringList args;
    QString arg;
    // `any` says that an argument has begun, even if it has no characters yet: a pair of quotes
    // with nothing between them gives an empty argument, while several blanks in a row give none.
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            // Inside quotes a backslash is dropped only before one of the four listed characters;
            // before another one it stays, so "a\b" keeps its backslash.
            if (c == '\\' && i + 1 < exec.size() && QString("\"`$\\").contains(exec[i + 1]))
                arg += exec[++i];
            else if (c == '"')
                quoted = false;
            else
                arg += c;
        } else if (c == ' ') {
            if (any)
                args << arg;
            arg.clear();
            any = false;
        } else if (c == '"') {
            // A quote does not start a new argument, it only changes how blanks are read: a"b c"d
            // is the single argument ab cd.
            quoted = any = true;
        } else {
            arg += c;
            any = true;
        }
    }
    // The last argument has no blank after it, so it is stored here.
    if (any)
        args << arg;
    return args;
}

// The paragraphs of a Debian control-style file (the machine-readable copyright file): each a map
// from field to value, continuation lines kept after a newline, without their leading space.
std::vector<std::map<QString, QString>> paragraphs(const QByteArray& text) {
    // The list starts with one empty paragraph so that back() is valid from the first line on. A
    // new one is added only after a paragraph that has fields, so several blank lines count as
    // one, and an empty one left at the end is dropped. An empty text gives an empty list.
    std::vector<std::map<QString, QString>> result(1);
    QString field;
    for (const QString& line : QString::fromUtf8(text).split('\n')) {
        if (line.trimmed().isEmpty()) {
            if (!result.back().empty())
                result.emplace_back();
        } else if (line.startsWith(' ') && !field.isEmpty()) {
            // Only the first space is removed: deeper indentation and the lone "." that stands for
            // a blank line are kept for the caller. "License: Expat" followed by " Permission"
            // gives "Expat", a newline and "Permission".
            result.back()[field] += '\n' + line.mid(1);
        } else {
            // The name ends at the first colon and the value is all that follows it, so a value
            // that contains colons itself, such as the Format address, stays whole.
            field = line.section(':', 0, 0);
            result.back()[field] = line.section(':', 1).trimmed();
        }
    }
    if (result.back().empty())
        result.pop_back();
    return result;
}

// The value of a key of the [Desktop Entry] group.
QString desktopValue(const QByteArray& entry, const QString& key) {
    // The equals sign must follow the key directly, so "Comment" does not match a translated
    // "Comment[fr]" line. The first matching line of the file wins, which counts on that group
    // coming first; a missing key gives an empty string.
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(entry)).captured(1);
}

} // namespace

// Qt Test runs the private slots in the order of declaration, after initTestCase, and calls each
// test once per row of its _data slot. The tests share the tree staged in root_ and must leave it
// as it is; those that create data folders do so in a temporary folder of their own.
class InstallTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installedTree();
    void validators_data();
    void validators();
    void desktopFilesAgree();
    void iconSizes();
    void copyrightFile();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void wrongCalls_data();
    void wrongCalls();
    void initMakesAMissingFolder();
    void initLeavesWhatExists_data();
    void initLeavesWhatExists();
    void initFindsTheProgramsFolder_data();
    void initFindsTheProgramsFolder();
    void initWithoutInstalledHelpPage();
    void menuEntryRunsInTheDataFolder_data();
    void menuEntryRunsInTheDataFolder();

private:
    // Takes a path below /usr and gives its place in the staging root: "bin/vorandel" becomes
    // usr/bin/vorandel under root_.
    QString installed(const QString& path) const { return root_.filePath("usr/" + path); }
    QString vorandel() const { return installed("bin/vorandel"); }
    QString admin() const { return installed("bin/vorandel-admin"); }

    // Owns the staged tree and deletes it when the test object is destroyed.
    QTemporaryDir root_;
};

void InstallTest::initTestCase() {
    QVERIFY(root_.isValid());
    // DESTDIR is put in front of the prefix, so the files land in usr/ under root_ and the
    // system's own /usr is not touched. If this step fails, Qt Test runs none of the tests.
    const Run r =
        run(QStringLiteral(VORANDEL_CMAKE), {"--install", VORANDEL_BUILD_DIR, "--prefix", "/usr"},
            {{"DESTDIR", root_.path()}});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
}

void InstallTest::installedTree() {
    // The list is exact in both directions: a file that is newly installed must be added here, and
    // one that is no longer installed must be removed, or the comparison fails.
    QStringList expected = {
        "usr/bin/vorandel",
        "usr/bin/vorandel-admin",
        "usr/lib/systemd/user/vorandel-backup.service",
        "usr/lib/systemd/user/vorandel-backup.timer",
        "usr/share/applications/" + appId + ".desktop",
        "usr/share/doc/vorandel/copyright",
        "usr/share/icons/hicolor/scalable/apps/" + appId + ".svg",
        "usr/share/man/man1/vorandel-admin.1.gz",
        "usr/share/man/man1/vorandel.1.gz",
        "usr/share/metainfo/" + appId + ".metainfo.xml",
        "usr/share/vorandel/Vorandel.html",
    };
    // Without PNG icons the tree must hold none of them, with them all eight. One arg(size) fills
    // both places of %1, so 16 gives 16x16. The sizes are listed again in iconSizes and must be
    // kept the same.
    if (VORANDEL_PNG_ICONS)
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            expected
                << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId);
    expected << "usr/share/vorandel/vorandel.db"; // the cities table, made at build time
    expected.sort();

    QStringList files;
    // The iterator gives entries in no fixed order, hence the sorting of both lists. Folders are
    // not listed, so an empty one would not be noticed.
    QDirIterator it(root_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root_.path()).relativeFilePath(it.next());
    files.sort();
    QCOMPARE(files, expected);

    QVERIFY(QFileInfo(vorandel()).isExecutable());
    QVERIFY(QFileInfo(admin()).isExecutable());
    // The daily backup runs the program installed under the configured prefix (a unit needs
    // an absolute path; the package configures /usr).
    QVERIFY(readAll(installed("lib/systemd/user/vorandel-backup.service"))
                .contains("/bin/vorandel-admin backup --keep 30 %h/Vorandel/Sauvegardes\n"));
    QCOMPARE(readAll(installed("share/vorandel/Vorandel.html")),
             readAll(VORANDEL_SOURCE_DIR "/data/Vorandel.html"));
    // Manual pages are gzip files (magic 1f 8b).
    QVERIFY(readAll(installed("share/man/man1/vorandel-admin.1.gz")).startsWith("\x1f\x8b"));
}

void InstallTest::validators_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("desktop-file-validate")
        << VORANDEL_DESKTOP_FILE_VALIDATE
        << QStringList{installed("share/applications/" + appId + ".desktop")};
    // With --no-net the validator does not look up the addresses named in the file, so the result
    // does not depend on a network connection.
    QTest::newRow("appstreamcli") << VORANDEL_APPSTREAMCLI
                                  << QStringList{
                                         "validate", "--no-net",
                                         installed("share/metainfo/" + appId + ".metainfo.xml")};
}

void InstallTest::validators() {
    QFETCH(QString, tool);
    QFETCH(QStringList, args);
    // An empty path stands for a tool that is absent; its row is then skipped, not failed.
    if (tool.isEmpty())
        QSKIP("validator not installed (scripts/setup installs it)");
    const Run r = run(tool, args);
    // The exit code alone could let warnings through, so the output is searched as well. The
    // newline put in front of it lets "\nE: " and "\nW: " match on the very first line too.
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
    // Hints and pedantic remarks pass; warnings and errors do not.
    for (const QByteArray& marker :
         {QByteArray("error:"), QByteArray("warning:"), QByteArray("\nE: "), QByteArray("\nW: ")})
        QVERIFY2(!("\n" + r.out + r.err).contains(marker), qPrintable(r.describe()));
}

// The desktop entry, the icons and the metainfo file refer to each other by name only, so each
// name is checked against appId. In the Exec value, the semicolon after init lets the shell go on
// even when init fails, which the "no data folder" row of menuEntryRunsInTheDataFolder needs.
void InstallTest::desktopFilesAgree() {
    const QByteArray entry = readAll(installed("share/applications/" + appId + ".desktop"));
    QCOMPARE(desktopValue(entry, "Icon"), appId);
    QCOMPARE(desktopValue(entry, "TryExec"), QString("vorandel"));
    // What the first start runs: menuEntryRunsInTheDataFolder.
    QVERIFY(desktopValue(entry, "Exec").startsWith("sh -c \"vorandel-admin init; "));
    // Split at the semicolons, so that only a whole category matches and not a part of a longer
    // name.
    QVERIFY(desktopValue(entry, "Categories").split(';').contains("MedicalSoftware"));
    QVERIFY(!desktopValue(entry, "Comment").isEmpty());

    const QString info =
        QString::fromUtf8(readAll(installed("share/metainfo/" + appId + ".metainfo.xml")));
    QVERIFY(info.contains("<id>" + appId + "</id>"));
    QVERIFY(info.contains("<launchable type=\"desktop-id\">" + appId + ".desktop</launchable>"));
    QVERIFY(info.contains("<content_rating"));
    QVERIFY(info.contains("<screenshot type=\"default\">"));
    QVERIFY(info.contains("<project_license>" VORANDEL_LICENSE "</project_license>"));
}

// Debian's machine-readable form: every file the package ships is under a licence told in full,
// and the postal-code data keeps its MIT notice word for word.
void InstallTest::copyrightFile() {
    // The size is checked before front() is used, which an empty list would not allow. The first
    // paragraph is the header, and the loop below starts after it.
    const auto parts = paragraphs(readAll(installed("share/doc/vorandel/copyright")));
    QVERIFY(parts.size() >= 3);
    QCOMPARE(parts.front().at("Format"),
             QString("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));

    // The three maps are filled first and compared after the loop, because a Files paragraph may
    // name a licence whose text comes later in the file.
    std::map<QString, QString> licenceOf; // file pattern -> short name
    std::map<QString, QString> holderOf;  // file pattern -> its Copyright field
    std::map<QString, QString> texts;     // short name -> text of its stand-alone paragraph
    for (auto part = parts.begin() + 1; part != parts.end(); ++part) {
        QVERIFY2(part->count("License"), qPrintable(part->begin()->second));
        const QString licence = part->at("License");
        // A Files paragraph must give the short name alone. If it carried the text as well, the
        // whole field would become the licence name, no stand-alone text would be found under it
        // and the test would fail.
        if (part->count("Files")) {
            QVERIFY2(part->count("Copyright"), qPrintable(part->at("Files")));
            // One Files field can list several patterns, on one line or on continuation lines;
            // splitting at any white space handles both.
            for (const QString& pattern : part->at("Files").split(QRegularExpression("\\s+"))) {
                licenceOf[pattern] = licence;
                holderOf[pattern] = part->at("Copyright");
            }
        } else {
            // The first line of the field is the short name and the rest is the text: "Expat", a
            // newline and "Permission" are stored as texts["Expat"] = "Permission".
            texts[licence.section('\n', 0, 0)] = licence.section('\n', 1);
        }
    }
    QCOMPARE(licenceOf["*"], QString("GPL-3+"));
    QCOMPARE(licenceOf["data/cities/cities.tsv"], QString("Expat"));
    for (const auto& [pattern, licence] : licenceOf) {
        QVERIFY2(pattern == "*" || QFile::exists(VORANDEL_SOURCE_DIR "/" + pattern),
                 qPrintable(pattern));
        QVERIFY2(!texts[licence].isEmpty(), qPrintable(licence));
    }
    QVERIFY(texts["GPL-3+"].contains("either version 3 of the License, or\n(at your option) any "
                                     "later version."));
    QVERIFY(texts["GPL-3+"].contains("/usr/share/common-licenses/GPL-3"));

    QString notice =
        QString::fromUtf8(readAll(VORANDEL_SOURCE_DIR "/data/cities/LICENSE.codes-postaux"));
    QVERIFY(notice.contains("\nCopyright (c) " + holderOf["data/cities/cities.tsv"] + "\n"));
    notice = notice.mid(notice.indexOf("Permission")).trimmed();
    QString expat = texts["Expat"];
    expat.replace(QRegularExpression("^\\.$", QRegularExpression::MultilineOption), QString());
    QCOMPARE(expat, notice);

    const QByteArray gpl = readAll(VORANDEL_SOURCE_DIR "/COPYING");
    QVERIFY(gpl.startsWith("                    GNU GENERAL PUBLIC LICENSE\n"
                           "                       Version 3, 29 June 2007\n"));
}

void InstallTest::iconSizes() {
    if (!VORANDEL_PNG_ICONS)
        QSKIP("rsvg-convert missing: no PNG icons were made");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // A file that is missing or cannot be decoded gives a null image of size 0 x 0, so the
        // size check stops the test before any pixel is read.
        const QImage icon(installed(
            QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId)));
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon.hasAlphaChannel());
        // Drawn, not blank: some opaque pixel in the middle row.
        bool drawn = false;
        for (int x = 0; x < size; ++x)
            drawn |= qAlpha(icon.pixel(x, size / 2)) == 255;
        QVERIFY2(drawn, qPrintable(QString::number(size)));
    }
}

// Each answer is only a part of the expected output, so several rows can call the same option and
// check different lines of it, such as the version and the licence.
void InstallTest::answersWithoutDisplay_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("answer");
    QTest::newRow("vorandel --version") << "vorandel"
                                        << "--version"
                                        << "vorandel " VORANDEL_VERSION "\n";
    QTest::newRow("vorandel -v") << "vorandel"
                                 << "-v"
                                 << "vorandel " VORANDEL_VERSION "\n";
    QTest::newRow("vorandel --help") << "vorandel"
                                     << "--help"
                                     << "Utilisation : vorandel";
    QTest::newRow("vorandel -h") << "vorandel"
                                 << "-h"
                                 << "--data-dir DOSSIER";
    QTest::newRow("admin --version") << "vorandel-admin"
                                     << "--version"
                                     << "vorandel-admin " VORANDEL_VERSION "\n";
    QTest::newRow("vorandel --version licence") << "vorandel"
                                                << "--version"
                                                << "\nLicence : GNU GPL version 3 ou ultérieure\n";
    QTest::newRow("admin --version licence") << "vorandel-admin"
                                             << "--version"
                                             << "\nLicence : GNU GPL version 3 ou ultérieure\n";
    QTest::newRow("admin --help") << "vorandel-admin"
                                  << "--help"
                                  << "init [DOSSIER]";
    QTest::newRow("admin exit codes") << "vorandel-admin"
                                      << "-h"
                                      << "2 appel incorrect";
}

void InstallTest::answersWithoutDisplay() {
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(QString, answer);
    const Run r = run(installed("bin/" + program), {option}, noDisplay);
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
    QVERIFY2(QString::fromUtf8(r.out).contains(answer), qPrintable(r.describe()));
    // An empty error stream is part of the rule: a program that answered correctly but complained
    // about the missing display would fail here.
    QVERIFY2(r.err.isEmpty(), qPrintable(r.describe()));
}

void InstallTest::wrongCalls_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // The program checks its arguments once the window system has taken its own (offscreen here).
    QTest::newRow("unknown option")
        << "vorandel" << QStringList{"--nope"} << "vorandel : option inconnue : « --nope »";
    QTest::newRow("stray argument")
        << "vorandel" << QStringList{"fiches.dbf"} << "argument inattendu : « fiches.dbf »";
    QTest::newRow("folder missing")
        << "vorandel" << QStringList{"--data-dir"} << "il manque le dossier après --data-dir";
    // Qt takes "-platform offscreen" out of the arguments before the program checks them, so the
    // message must name "--bad", the one argument left over.
    QTest::newRow("Qt's options are not wrong")
        << "vorandel" << QStringList{"-platform", "offscreen", "--bad"} << "« --bad »";
    QTest::newRow("admin unknown option")
        << "vorandel-admin" << QStringList{"--nope"} << "option inconnue : « --nope »";
    QTest::newRow("admin init with two folders")
        << "vorandel-admin" << QStringList{"init", "a", "b"}
        << "Utilisation : vorandel-admin init [DOSSIER]";
    QTest::newRow("admin command usage") << "vorandel-admin" << QStringList{"demo", "x"}
                                         << "Utilisation : vorandel-admin demo DOSSIER N";
}

// Code 2 sets a wrong call apart from code 1, which init returns when it cannot do its work. The
// explanation belongs on the error stream, so standard output must stay empty.
void InstallTest::wrongCalls() {
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = run(installed("bin/" + program), args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), qPrintable(r.describe()));
    QVERIFY2(r.out.isEmpty(), qPrintable(r.describe()));
}

void InstallTest::initMakesAMissingFolder() {
    QTemporaryDir home;
    // The parent folder "cabinet" does not exist either, so init has to create both levels.
    const QString folder = home.filePath("cabinet/Vorandel");
    const Run r = run(admin(), {"init", folder});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
    QVERIFY(r.out.startsWith("Dossier de données créé : "));

    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Capitals sort before small letters here, which is why Vorandel.html comes first in the
    // expected list.
    names.sort();
    QCOMPARE(names, (QStringList{"Vorandel.html", "vorandel.dbf", "vorandel.dbt", "vorandel.mdx"}));
    QCOMPARE(readAll(folder + "/Vorandel.html"),
             readAll(VORANDEL_SOURCE_DIR "/data/Vorandel.html"));
    // The new table is opened again by the program's own check command, which must find it
    // consistent and without records.
    const Run check = run(admin(), {"check", folder});
    QVERIFY2(check.exitCode == 0, qPrintable(check.describe()));
    QVERIFY(check.out.contains("Table cohérente : 0 fiche"));
    // Nothing else appeared beside it (the folder is made elsewhere, then moved in place).
    QCOMPARE(QDir(home.filePath("cabinet"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Vorandel"});
}

// A folder, or a link that leads to one, is a success with nothing to do (code 0); something else
// under that name is an error (code 1). In both cases the disk must stay unchanged.
void InstallTest::initLeavesWhatExists_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("empty folder") << "empty" << 0;
    QTest::newRow("folder with its table") << "table" << 0;
    QTest::newRow("folder with only the help page") << "help" << 0;
    QTest::newRow("folder through a link") << "link" << 0;
    QTest::newRow("a file") << "file" << 1;
    QTest::newRow("a dangling link") << "dangling" << 1;
}

void InstallTest::initLeavesWhatExists() {
    QFETCH(QString, kind);
    QFETCH(int, exitCode);
    QTemporaryDir home;
    const QString target = home.filePath("Vorandel");
    if (kind == "empty" || kind == "help") {
        QVERIFY(QDir().mkdir(target));
        if (kind == "help") {
            QFile page(target + "/Vorandel.html");
            QVERIFY(page.open(QIODevice::WriteOnly));
            // The text differs from the installed help page, so the snapshots would show it if
            // init replaced a page that is already there.
            page.write("<p>page du cabinet</p>");
        }
    } else if (kind == "table") {
        // demo is given a folder that does not exist yet, so this branch has no mkdir.
        const Run demo = run(admin(), {"demo", target, "25"});
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.describe()));
    } else if (kind == "link") {
        QVERIFY(QDir().mkdir(home.filePath("ailleurs")));
        QVERIFY(QFile::link(home.filePath("ailleurs"), target));
    } else if (kind == "file") {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("pas un dossier");
    } else {
        // The link exists but its target does not, and QFile::exists() would answer false for it:
        // a plain test for existence would take the name for free.
        QVERIFY(QFile::link(home.filePath("nulle-part"), target));
    }
    // The snapshot covers the whole home folder and not just the target, so it also shows
    // leftovers beside the target and changes made through the link in "ailleurs".
    const auto before = snapshot(home.path());

    const Run r = run(admin(), {"init", target});
    QCOMPARE(r.exitCode, exitCode);
    if (exitCode == 0)
        QVERIFY2(r.out.contains("existe déjà : rien n'est changé"), qPrintable(r.describe()));
    else
        QVERIFY2(r.err.contains("n'est pas un dossier"), qPrintable(r.describe()));
    QVERIFY(snapshot(home.path()) == before);
}

void InstallTest::initFindsTheProgramsFolder_data() {
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("expected");
    QTest::newRow("home") << ""
                          << "Vorandel";
    QTest::newRow("VORANDEL_DATA_DIR") << "cartes/fiches"
                                       << "cartes/fiches";
}

void InstallTest::initFindsTheProgramsFolder() {
    QFETCH(QString, environment);
    QFETCH(QString, expected);
    QTemporaryDir home;
    const QString dataDir = environment.isEmpty() ? QString() : home.filePath(environment);
    // HOME points to the temporary folder, so init without an argument stays out of the real one.
    // In the "home" row dataDir is empty, which makes run() remove VORANDEL_DATA_DIR even if the
    // caller's environment has it.
    const Run r = run(admin(), {"init"}, {{"HOME", home.path()}, {"VORANDEL_DATA_DIR", dataDir}});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
    QVERIFY2(QFile::exists(home.filePath(expected + "/vorandel.dbf")), qPrintable(r.describe()));
    QVERIFY(QFile::exists(home.filePath(expected + "/Vorandel.html")));
}

void InstallTest::initWithoutInstalledHelpPage() {
    // The build folder's own vorandel-admin has no installed data beside it.
    QTemporaryDir home;
    const QString folder = home.filePath("Vorandel");
    const Run r = run(QStringLiteral(VORANDEL_BUILD_ADMIN), {"init", folder});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("La page d'aide") && r.err.contains("est introuvable"),
             qPrintable(r.describe()));
    // A failed init must leave nothing behind, not even an empty or hidden folder.
    QVERIFY(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// The menu entry as a desktop starts it, from the home folder, with a stand-in for the program
// that notes its working folder and arguments: it runs inside the data folder that init made
// (so a stray ~/vorandel.db is never the cities table), and where it was started when there is
// no data folder.
void InstallTest::menuEntryRunsInTheDataFolder_data() {
    QTest::addColumn<QString>("environment"); // VORANDEL_DATA_DIR, under the home folder
    QTest::addColumn<QString>("expected");    // the working folder, under the home folder
    QTest::newRow("home") << ""
                          << "Vorandel";
    QTest::newRow("VORANDEL_DATA_DIR") << "cabinet/fiches"
                                       << "cabinet/fiches";
    // The name must pass through the entry's shell command unchanged: split at the blank, or with
    // $HOME replaced by its value, it would lead to another folder.
    QTest::newRow("folder with a blank and a quote") << "mes \"fiches\" $HOME"
                                                     << "mes \"fiches\" $HOME";
    // "un-fichier" is created as a plain file below, so no folder can be made under it and init
    // fails; the program then starts in the home folder.
    QTest::newRow("no data folder") << "un-fichier/Vorandel"
                                    << ".";
}

void InstallTest::menuEntryRunsInTheDataFolder() {
    QFETCH(QString, environment);
    QFETCH(QString, expected);
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkdir("bin"));
    const QString stub = home.filePath("bin/vorandel");
    {
        // The inner block closes the file before it is run: the text must be on disk, and Linux
        // refuses to execute a file that is still open for writing.
        QFile f(stub);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // printf repeats its format for each argument, so "started" holds the working folder on
        // the first line and then one argument per line.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > \"$HOME/started\"\n");
    }
    QVERIFY(QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    {
        QFile f(home.filePath("un-fichier"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("pas un dossier");
    }

    const QByteArray entry = readAll(installed("share/applications/" + appId + ".desktop"));
    QStringList args = execArguments(desktopValue(entry, "Exec"));
    QVERIFY(args.size() > 1);
    // run() has no way to set a working folder, so this process is set up by hand.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    // The order matters: "vorandel" is found as the script in the home folder's bin before the
    // installed program, while vorandel-admin, which has no such script, comes from the staged
    // tree.
    env.insert("PATH", home.filePath("bin") + ':' + installed("bin") + ':' + env.value("PATH"));
    if (environment.isEmpty())
        env.remove("VORANDEL_DATA_DIR");
    else
        env.insert("VORANDEL_DATA_DIR", home.filePath(environment));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home.path());
    // start() takes the list by reference, so it sees the arguments that remain once takeFirst()
    // has removed the program name.
    p.start(args.takeFirst(), args);
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 0);
    // If the script did not run, the file is missing and the list holds one empty string; value()
    // and mid() accept positions past the end, so the comparisons fail without a crash.
    const QStringList printed = QString::fromUtf8(readAll(home.filePath("started"))).split('\n');
    const QString folder = QDir::cleanPath(home.filePath(expected));
    if (expected == ".") {
        QCOMPARE(printed.value(0), home.path());
        QCOMPARE(printed.value(1), QString()); // no --data-dir: the program says what is missing
    } else {
        QVERIFY2(QFile::exists(folder + "/vorandel.dbf"), qPrintable(err));
        QCOMPARE(printed.value(0), folder);
        QCOMPARE(printed.mid(1, 2), (QStringList{"--data-dir", folder}));
    }
}

// This main creates no GUI application, so the test program itself needs no display; QImage works
// without one.
QTEST_GUILESS_MAIN(InstallTest)
#include "test_install.moc"
