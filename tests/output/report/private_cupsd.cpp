/*
 * Runs a separate cupsd out of a temporary folder and collects the PDFs its queue produces. start
 * lays out the folders and the two configuration files, launches the scheduler and waits until it
 * answers; queues can be added after that. The commands and the scheduler meet at the same socket
 * path, and the queue's backend and keptJobs meet in the jobs folder.
 */
#include "private_cupsd.h"
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace testing {

namespace {

QString findProgram(const QString& name) {
    // Given explicit folders, findExecutable searches these and not PATH; the result is empty when
    // the program isn't there.
    return QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin")});
}

bool writeText(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

} // namespace

PrivateCupsd::~PrivateCupsd() {
    // Stops the scheduler while its folder still exists, since dir_ is removed after this body has
    // run. A polite terminate gets 5 s before the kill.
    if (cupsd_.state() != QProcess::NotRunning) {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(5000)) {
            cupsd_.kill();
            cupsd_.waitForFinished(2000);
        }
    }
}

QString PrivateCupsd::startAsTheServer(const QString& backendScript) {
    const QString problem = start(backendScript);
    // Set even when start reports a problem, so later CUPS calls in this process look for the
    // private socket and not the machine's own scheduler.
    qputenv("CUPS_SERVER", socket().toLocal8Bit());
    qputenv("CUPS_SERVERROOT", serverRoot().toLocal8Bit());
    return problem;
}

QString PrivateCupsd::start(const QString& backendScript) {
    const QString cupsd = findProgram(QStringLiteral("cupsd"));
    if (cupsd.isEmpty() || findProgram(QStringLiteral("lpadmin")).isEmpty())
        return QStringLiteral("cupsd or lpadmin not installed");
    if (!dir_.isValid())
        return QStringLiteral("no temporary folder");
    const QDir d(dir_.path());
    for (const char* sub : {"root", "bin/backend", "spool/tmp", "cache", "state", "log", "jobs"})
        d.mkpath(QString::fromLatin1(sub));
    // mkpath leaves the mode to the umask, so write access for other users is given explicitly.
    QFile::setPermissions(
        jobsFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                          QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    // The system's filters and helpers, our own backend folder.
    for (const char* sub : {"filter", "daemon", "cgi-bin", "driver", "monitor", "notifier"})
        QFile::link(QStringLiteral("/usr/lib/cups/") + QString::fromLatin1(sub),
                    d.filePath(QStringLiteral("bin/") + QString::fromLatin1(sub)));
    const QString backend = d.filePath(QStringLiteral("bin/backend/keep"));
    // QFile::copy doesn't overwrite, so a second start on the same object ends here with this
    // message.
    if (!QFile::copy(backendScript, backend))
        return QStringLiteral("cannot copy the backend ") + backendScript;
    // 0700: run as the scheduler's own user, so it may write the kept files.
    QFile::setPermissions(backend,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString root = serverRoot();
    writeText(root + QStringLiteral("/cupsd.conf"),
              QStringLiteral("Listen %1\nLogLevel info\nWebInterface No\nBrowsing No\n"
                             "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
                             "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
                             "    Order deny,allow\n  </Limit>\n</Policy>\n")
                  .arg(socket()));
    // A single arg call fills every %1, which puts spool, cache, state and logs under the
    // temporary folder.
    writeText(root + QStringLiteral("/cups-files.conf"),
              QStringLiteral("ServerRoot %1/root\nServerBin %1/bin\nDataDir /usr/share/cups\n"
                             "RequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                             "StateDir %1/state\nErrorLog %1/log/error_log\n"
                             "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                             "FileDevice No\n")
                  .arg(dir_.path()));

    // Merged so that the readAll below also returns what cupsd wrote to its error output.
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground; if it detached, cupsd_ would see its child end and could
    // neither watch nor stop the scheduler.
    cupsd_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + "/cupsd.conf",
                         QStringLiteral("-s"), root + "/cups-files.conf"});
    if (!cupsd_.waitForStarted(5000))
        return QStringLiteral("cupsd did not start");
    // A started process may not be listening yet, so lpstat is asked up to 100 times with 100 ms
    // pauses: about 10 s plus the time the commands take.
    for (int i = 0; i < 100; ++i) {
        QString out;
        if (run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &out) &&
            out.contains(QLatin1String("is running")))
            return {};
        // A scheduler that has exited, for instance over its configuration, ends the wait early
        // with its own output as the reason.
        if (cupsd_.state() == QProcess::NotRunning)
            return QStringLiteral("cupsd stopped: ") + QString::fromLocal8Bit(cupsd_.readAll());
        QThread::msleep(100);
    }
    return QStringLiteral("cupsd does not answer");
}

bool PrivateCupsd::run(const QString& program, const QStringList& arguments, QString* output) {
    QProcess p;
    // The settings go into the child's environment alone, so commands reach this scheduler even
    // after a plain start that left the process's variables untouched.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socket());
    env.insert(QStringLiteral("CUPS_SERVERROOT"), serverRoot());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(findProgram(program), arguments);
    const bool ok =
        p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Filled on failure too, with whatever the command printed before it ended or the 20 s ran
    // out.
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

bool PrivateCupsd::addDefaultQueue(const QString& name) {
    // The "keep" scheme of the device URI selects the backend file of that name copied by start,
    // and the rest is the folder it is given. The queue becomes the default only if it was
    // created.
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"),
                                           QStringLiteral("-v"), "keep:" + jobsFolder()}) &&
           run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

bool PrivateCupsd::removeQueue(const QString& name) {
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

QStringList PrivateCupsd::keptJobs(int count) const {
    QElapsedTimer clock;
    clock.start();
    QStringList files;
    do {
        QDir dir(jobsFolder());
        // The list is rebuilt on each pass, so files seen before aren't added twice.
        files.clear();
        // job-<id>.pdf, in the order of the ids CUPS gave.
        QStringList names = dir.entryList({QStringLiteral("job-*.pdf")}, QDir::Files);
        // Compares ids as numbers: "job-10.pdf" loses its first and last four characters to give
        // 10, which sorts after 9, while plain name order would put it before.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return a.mid(4).chopped(4).toInt() < b.mid(4).chopped(4).toInt();
        });
        for (const QString& name : names)
            files << dir.filePath(name);
        // More files than asked for are returned as well, and a count of 0 returns after the first
        // look.
        if (files.size() >= count)
            break;
        // qWait keeps the event loop running between looks, so work in this process that depends
        // on events can go on.
        QTest::qWait(100);
    } while (clock.elapsed() < 30000);
    return files;
}

} // namespace testing
