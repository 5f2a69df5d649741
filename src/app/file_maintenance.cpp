// The main window's commands on the card table as a whole or on its current card.

#include "app/app_windows.h"
#include "app/card_table.h"
#include "app/main_window.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QUrl>

namespace vorandel {

namespace {

QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

// Copies over an existing file; false when the copy failed.
bool copyReplacing(const QString& from, const QString& to) {
    if (QFile::exists(to) && !QFile::remove(to))
        return false;
    return QFile::copy(from, to);
}

} // namespace

void TForm3::Nouveau1Click() {
    table_.insert();
    if (windows_ && windows_->newCard)
        windows_->newCard->exec();
}

void TForm3::Modifierlafiche1Click() {
    table_.edit();
    if (windows_ && windows_->modifyCard)
        windows_->modifyCard->exec();
}

void TForm3::Supprimer1Click() {
    if (!seams_.prompts.confirm(QStringLiteral("Voulez-vous supprimer cet enregistrement ?") +
                                blanks(9)))
        return;
    table_.deleteCurrent();
}

void TForm3::deleteFromGrid() {
    if (table_.isEmpty())
        return;
    if (seams_.prompts.confirmOkCancel(QStringLiteral("Supprimer l'enregistrement ?")))
        table_.deleteCurrent();
}

void TForm3::Sauvegarderlefichier1Click() {
    const std::optional<QString> folder =
        seams_.folders.chooseFolder(this, QStringLiteral("Choisissez le dossier de sauvegarde"));
    if (!folder || folder->isEmpty())
        return;
    QString target = *folder;
    if (!target.endsWith(QLatin1Char('/')) && !target.endsWith(QLatin1Char('\\')))
        target += QLatin1Char('/');
    if (!copyReplacing(seams_.data.tableFile(), target + QStringLiteral("Vorandel.dbf")))
        return;
    const bool memo =
        copyReplacing(seams_.data.memoFile(), target + QStringLiteral("Vorandel.dbt"));
    const bool index =
        copyReplacing(seams_.data.indexFile(), target + QStringLiteral("Vorandel.mdx"));
    // A backup without its memo file or index would not open: say so rather than report success.
    if (!memo || !index)
        throw Error(
            QStringLiteral("La copie de %1 dans %2 a échoué")
                .arg(!memo ? QStringLiteral("vorandel.dbt") : QStringLiteral("vorandel.mdx"),
                     *folder)
                .toStdString());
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
    table_.refresh();
}

void TForm3::Compterlatable1Click() {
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
    if (!QFile::exists(help))
        throw Error(QStringLiteral("Le fichier d'aide %1 est introuvable").arg(help).toStdString());
    QUrl url = QUrl::fromLocalFile(help);
    url.setFragment(QStringLiteral("1"));
    if (!seams_.urls.open(url))
        throw Error(
            QStringLiteral("Impossible d'ouvrir le fichier d'aide %1").arg(help).toStdString());
}

} // namespace vorandel
