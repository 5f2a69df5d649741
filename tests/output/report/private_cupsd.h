#pragma once

// A private CUPS scheduler for one test run: its own ServerRoot, spool and socket in a
// temporary folder, the system's filters, and our backend that keeps each job's PDF. Nothing
// of the machine's own printing set-up is used or changed.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testing {

class PrivateCupsd {
public:
    PrivateCupsd() = default;
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    // Empty when the scheduler runs; otherwise why it could not start (CUPS not installed...).
    QString start(const QString& backendScript);
    // start(), then this scheduler made the process's CUPS server: to be called before the
    // printing library is first used, as it reads the settings once.
    QString startAsTheServer(const QString& backendScript);
    QString socket() const { return dir_.filePath(QStringLiteral("cups.sock")); }
    QString serverRoot() const { return dir_.filePath(QStringLiteral("root")); }
    QString jobsFolder() const { return dir_.filePath(QStringLiteral("jobs")); }
    // The PDFs our backend kept, in the order CUPS numbered the jobs, once count of them are
    // there (or what there is after 30 s).
    QStringList keptJobs(int count) const;

    // lpadmin / lpstat against this scheduler; the command's output, or an error text.
    bool run(const QString& program, const QStringList& arguments, QString* output = nullptr);
    bool addDefaultQueue(const QString& name);
    bool removeQueue(const QString& name);

private:
    QTemporaryDir dir_;
    QProcess cupsd_;
};

} // namespace testing
