// Helper of the backup test: runs a backup (or only the tidying of the folder) and kills itself
// with SIGKILL just before its file operation number KILL_AT (counted from 0), as a crash at
// that moment would. Not killed, it prints "steps N" (the operations it made) and exits 0.
//
//   backup_crasher backup FOLDER KILL_AT TABLE MEMO INDEX
//   backup_crasher tidy FOLDER KILL_AT

#include "app/table_backup.h"
#include "dbase/error.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>

using namespace vorandel;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool backupRun = args.value(0) == QLatin1String("backup");
    if (args.size() != (backupRun ? 6 : 3)) {
        std::fprintf(stderr, "utilisation : backup_crasher backup|tidy DOSSIER ETAPE [FICHIERS]\n");
        return 2;
    }
    const QString folder = args[1];
    const long killAt = args[2].toLong();
    long steps = 0;
    const backup::StepHook hook = [&] {
        if (steps++ == killAt)
            std::raise(SIGKILL);
    };
    try {
        if (backupRun) {
            if (backupCardTable(args.mid(3), folder, hook) != BackupResult::Done) {
                std::fprintf(stderr, "backup_crasher : la copie de la table a échoué\n");
                return 1;
            }
        } else {
            const backup::FolderLock lock(folder);
            if (lock.state() != backup::FolderLock::State::Held) {
                std::fprintf(stderr, "backup_crasher : dossier verrouillé\n");
                return 1;
            }
            backup::tidyFolder(folder, hook);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "backup_crasher : %s\n", e.what());
        return 1;
    }
    std::printf("steps %ld\n", steps);
    return 0;
}
