#pragma once

// Every window of the program beside the main window, created once at start-up in a fixed order
// and shown modally when a command asks for it. A window not built yet stays null.

class QDialog;

namespace vorandel {

namespace output {
class AddressLabels;
class CardReports;
} // namespace output

struct AppWindows {
    QDialog* search = nullptr;              // TForm5
    QDialog* modifyCard = nullptr;          // TForm6
    QDialog* newCard = nullptr;             // TForm1
    QDialog* viewer = nullptr;              // TForm15
    QDialog* cityPick = nullptr;            // TVilleBisForm
    QDialog* doctorPick = nullptr;          // TMedecinForm
    QDialog* postalCodePick = nullptr;      // TCodeBisForm
    QDialog* professionPick = nullptr;      // TProfessionForm
    QDialog* nationPick = nullptr;          // TNationForm
    QDialog* departements = nullptr;        // TDepartementForm
    QDialog* regions = nullptr;             // TRegionForm
    QDialog* pays = nullptr;                // TPaysForm
    QDialog* telephones = nullptr;          // TTelephoneForm
    QDialog* scolaires = nullptr;           // TScolaireForm
    QDialog* fuseaux = nullptr;             // TFuseauForm
    QDialog* villes = nullptr;              // TVilleForm
    output::CardReports* reports = nullptr; // the card, list and file-structure reports
    QDialog* system = nullptr;              // TSystemForm
    QDialog* internet = nullptr;            // TInternetForm
    QDialog* about = nullptr;               // TForm4
    // TQuickReportEtiquettes, the label sheet
    output::AddressLabels* labels = nullptr;
};

} // namespace vorandel
