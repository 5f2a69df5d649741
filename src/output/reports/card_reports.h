#pragma once

// The card-file reports, created once at start-up and kept for the run: the card report, the
// list report, the detailed list report and the file-structure report, with the commands that
// run them. A title label keeps the text last set into it; a printer picked in a report's
// preview stays that report's printer.
//
// The main window's commands (they decide on the active tab themselves):
//   SpeedButton4Click            printCard(Edit13)        Aperuavantimpression1Click  previewCard
//   SpeedButton6Click, Imprimerlaliste1Click              printList(EditListe)
//   MenuItem7Click               askPreviewList(EditListe)
//   Crypterlefichier1Click       askPrintFileStructure()
//   MenuItem5Click, Configurerlimpression1Click            printerSetup()
// The card viewer: previewCard, or setLaboratoriesRow then previewDetailedList.

#include "output/report/report.h"

#include <QString>

namespace vorandel {
class CardTable;
}
namespace vorandel::platform {
class Printer;
class Prompts;
struct PrintJob;
} // namespace vorandel::platform

namespace vorandel::output {

class CardReports {
public:
    CardReports(CardTable& table, platform::Prompts& prompts, platform::Printer& printer);

    report::Report& TQuickReportFiche() { return fiche_; }
    report::Report& TQuickReportListe() { return liste_; }
    report::Report& TQuickReportListeBis() { return listeBis_; }
    report::Report& TQuickReportFichier() { return fichier_; }

    // The card report of the current card, titled fullName (surname, a blank, first name).
    void printCard(const QString& fullName);
    void previewCard(const QString& fullName);
    // The list report of the visible list, titled "Liste des " + listLabel; the last card of the
    // list is current afterwards.
    void printList(const QString& listLabel);
    void previewList(const QString& listLabel);
    // Asks "Voulez-vous imprimer la liste des <listLabel> ?" first; No does nothing.
    void askPreviewList(const QString& listLabel);
    // The detailed list: the laboratories row shown (Délégués) or its caption emptied and its
    // value hidden.
    void setLaboratoriesRow(bool shown);
    void previewDetailedList(const QString& listLabel);
    // Asks, then prints the file-structure report; No does nothing.
    void askPrintFileStructure();
    void printerSetup();

private:
    platform::PrintJob cardJob(const QString& fullName);
    platform::PrintJob listJob(report::Report& report, const QString& listLabel);

    CardTable& table_;
    platform::Prompts& prompts_;
    platform::Printer& printer_;
    report::Report fiche_;
    report::Report liste_;
    report::Report listeBis_;
    report::Report fichier_;
};

} // namespace vorandel::output
