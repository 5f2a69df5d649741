// The main window's commands on the card table as a whole or on its current card.

#include "app/app_windows.h"
#include "app/main_window.h"
#include "app/table_backup.h"
#include "cardtable/card_table.h"
#include "platform/application.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QUrl>

namespace vorandel {

namespace {

QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

} // namespace

void TForm3::Nouveau1Click() {
    table_.insert();
    window(&AppWindows::newCard).exec();
}

// The viewer shows the current card; the table stays in browse mode.
void TForm3::Ouvrirlafiche1Click() {
    window(&AppWindows::viewer).exec();
}

void TForm3::Modifierlafiche1Click() {
    table_.edit();
    window(&AppWindows::modifyCard).exec();
}

void TForm3::Supprimer1Click() {
    if (!seams_.prompts.confirm(QStringLiteral("Voulez-vous supprimer cet enregistrement ?") +
                                blanks(9)))
        return;
    table_.deleteCurrent();
}

// Reached by Ctrl+Delete in a grid. An empty list returns before the question, so the user is not
// asked about a card that does not exist.
void TForm3::deleteFromGrid() {
    if (table_.isEmpty())
        return;
    if (seams_.prompts.confirmOkCancel(QStringLiteral("Supprimer l'enregistrement ?")))
        table_.deleteCurrent();
}

void TForm3::Sauvegarderlefichier1Click() {
    // No value or an empty path ends the command without a message.
    const std::optional<QString> folder =
        seams_.folders.chooseFolder(this, QStringLiteral("Choisissez le dossier de sauvegarde"));
    if (!folder || folder->isEmpty())
        return;
    // The files the engine opened, whatever the case of their names on disk.
    if (backupCardTable(table_.files(), *folder) == BackupResult::TableCopyFailed)
        return;
    seams_.prompts.inform(QStringLiteral("Le fichier Vorandel a été copié sur ") + *folder +
                          blanks(10));
}

void TForm3::Viderlefichier1Click() {
    if (!seams_.prompts.confirm(QStringLiteral("Effacer le contenu du fichier Vorandel ?") +
                                blanks(9)))
        return;
    table_.emptyTable();
    table_.refresh();
}

void TForm3::Rafraichirlatable1Click() {
    if (!seams_.prompts.confirm(QStringLiteral("Rafraîchir le contenu de la table ?") + blanks(17)))
        return;
    // A table cut short was said once; after the refresh it is said again if it still holds.
    if (auto* app = dynamic_cast<platform::Application*>(QCoreApplication::instance()))
        app->forgetStaleErrors();
    table_.refresh();
}

void TForm3::Compterlatable1Click() {
    // The list in memory may hold cards the file no longer has.
    table_.checkNotCutShort();
    int count = 0;
    {
        CardTable::Batch batch(table_);
        table_.first();
        while (!table_.eof()) {
            ++count;
            table_.next();
        }
        table_.first();
    }
    setStatusMessage(QString::number(count) + QStringLiteral(" enregistrements"));
}

void TForm3::Quitter1Click() {
    if (!seams_.prompts.confirm(QStringLiteral("Voulez-vous vraiment quitter le programme ?") +
                                blanks(9)))
        return;
    // Ends the event loop at once; the close routine does not run.
    QApplication::exit(0);
}

void TForm3::Index1Click() {
    const QString help = seams_.data.helpFile();
    // Checked first, so that a missing file gets its own message, distinct from a failure to open
    // it.
    if (!QFile::exists(help))
        throw Error(QStringLiteral("Le fichier d'aide %1 est introuvable").arg(help).toStdString());
    QUrl url = QUrl::fromLocalFile(help);
    url.setFragment(QStringLiteral("1"));
    if (!seams_.urls.open(url))
        throw Error(
            QStringLiteral("Impossible d'ouvrir le fichier d'aide %1").arg(help).toStdString());
}

} // namespace vorandel
