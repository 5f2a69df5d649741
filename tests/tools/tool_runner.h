#pragma once

// Runs the command-line programs the tool tests drive (vorandel-admin and the dBase peers),
// each under a time limit: a peer that loops on a bad index must fail the test, not hang it.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vorandel::testing {

struct RunResult {
    int exitCode = -1; // -1 when the program did not start, crashed or ran out of time
    bool timedOut = false;
    QByteArray out;
    QByteArray err;
    QString describe() const {
        return QStringLiteral("exit %1%2\nstdout: %3\nstderr: %4")
            .arg(exitCode)
            .arg(timedOut ? QStringLiteral(" (time limit)") : QString())
            .arg(QString::fromUtf8(out.left(4000)), QString::fromUtf8(err.left(4000)));
    }
};

inline RunResult run(const QString& program, const QStringList& args, int timeoutMs = 20000) {
    QProcess p;
    p.start(program, args);
    RunResult r;
    if (!p.waitForStarted(10000)) {
        r.err = p.errorString().toUtf8();
        return r;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        r.timedOut = true;
    }
    r.out = p.readAllStandardOutput();
    r.err += p.readAllStandardError();
    if (!r.timedOut && p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    return r;
}

inline QString adminProgram() {
    return QStringLiteral(VORANDEL_ADMIN);
}

inline RunResult admin(const QStringList& args, int timeoutMs = 120000) {
    return run(adminProgram(), args, timeoutMs);
}

} // namespace vorandel::testing
