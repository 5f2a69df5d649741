#pragma once

// How the backup folder goes from one set of three copies to the next so that, whatever the
// moment of a crash, it holds one whole set.
//
// 1. The new copies are written complete, synced, as "Vorandel.dbf.nouveau", "Vorandel.dbt.nouveau"
//    and "Vorandel.mdx.nouveau"; the older set is untouched.
// 2. The journal "Vorandel.sauvegarde-en-cours" is written: the commit point. Before it, a cut
//    backup is rolled back (the new copies dropped); after it, it is rolled forward.
// 3. The switch: the older files move aside as "Vorandel.xxx.precedent", the table first; the new
//    ones move in, the companions first and the table last; the older files and then the journal
//    are removed.
//
// So a reader tells a whole set by the table: whenever "Vorandel.dbf" is in the folder, the three
// names hold one set, the older one up to the switch's first move and the new one from its last.
// A folder without it after a cut switch is finished by finishInterruptedBackup(), which the next
// backup into the folder runs first; it also drops the temporary files a killed writer left.
// One backup at a time per folder: "Vorandel.verrou" (a lock file naming its owner's process)
// tells a running backup from a dead one.

#include <QLockFile>
#include <QString>

#include <array>
#include <functional>

namespace vorandel::backup {

struct SetFile {
    const char* extension; // of the table file it is copied from
    const char* name;      // in the backup folder
};

// The table first: it is moved aside first and moved in last.
constexpr std::array<SetFile, 3> setFiles{{
    {"dbf", "Vorandel.dbf"},
    {"dbt", "Vorandel.dbt"},
    {"mdx", "Vorandel.mdx"},
}};

inline constexpr char newSuffix[] = ".nouveau";
inline constexpr char olderSuffix[] = ".precedent";
inline constexpr char journalName[] = "Vorandel.sauvegarde-en-cours";
inline constexpr char lockName[] = "Vorandel.verrou";

// Called before every write, rename and removal in the folder, so that tests can stop the backup
// at each of them.
using StepHook = std::function<void()>;

// The folder's lock, held for the object's life; busyText() is what the user is told when
// another backup holds it.
class FolderLock {
public:
    enum class State { Held, Busy, Unwritable };
    explicit FolderLock(const QString& folder);
    State state() const { return state_; }

private:
    QLockFile lock_;
    State state_;
};

// With the lock held: finishes a switch the journal announces, or drops a new set that never
// reached its journal, and removes the temporary files of killed writers. Throws vorandel::Error
// when a file cannot be moved.
void tidyFolder(const QString& folder, const StepHook& hook);

// With the lock held and the three new copies complete: writes the journal (nothing moved yet
// when this throws), then switches.
void commitNewSet(const QString& folder, const StepHook& hook);
void switchToNewSet(const QString& folder, const StepHook& hook);

// For a reader of a backup folder (a restore): takes the lock and tidies. Throws vorandel::Error
// when another backup is running there, or a cut switch cannot be finished (a file that cannot
// be moved, a read-only folder); a read-only folder without a journal is left as it is.
void finishInterruptedBackup(const QString& folder);

QString busyText(const QString& folder);

// "DIR" and "DIR/" alike give "DIR/".
QString folderPrefix(const QString& folder);

} // namespace vorandel::backup
