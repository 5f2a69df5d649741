#pragma once

// Data folders and backup folders for the backup, restore and purge tests.

#include "dbase/table.h"
#include "demo_cards.h"
#include "table_backup.h"
#include "tool_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace vorandel::testing {

inline QString tableIn(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("vorandel.dbf"));
}

inline QString makeDemoFolder(const QString& dataDir, std::uint64_t cards) {
    QDir().mkpath(dataDir);
    demo::createDemoTable(tableIn(dataDir).toStdString(), cards);
    return dataDir;
}

// The cards as `dump` prints them (every live card, in index order).
inline QByteArray dumpOf(const QString& dataDir) {
    const RunResult r = admin({QStringLiteral("dump"), dataDir});
    return r.exitCode == 0 ? r.out : QByteArray("dump failed: ") + r.err;
}

inline QStringList backupNames(const QString& dest) {
    return QDir(dest).entryList({QStringLiteral("Vorandel-*")}, QDir::Dirs, QDir::Name);
}

// Hidden work folders of a backup cut short.
inline QStringList partialFolders(const QString& dest) {
    return QDir(dest).entryList({QStringLiteral(".Vorandel-*")}, QDir::Dirs | QDir::Hidden);
}

inline bool copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile::remove(QDir(to).filePath(f.fileName()));
        if (!QFile::copy(f.filePath(), QDir(to).filePath(f.fileName())))
            return false;
    }
    return true;
}

// Every backup folder of ours verifies; the text of the first that does not, else empty.
inline QString unsoundBackup(const QString& dest) {
    for (const QString& name : backupNames(dest)) {
        try {
            ::vorandel::admin::verifyBackup(QDir(dest).filePath(name).toStdString());
        } catch (const std::exception& e) {
            return name + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    return {};
}

} // namespace vorandel::testing
