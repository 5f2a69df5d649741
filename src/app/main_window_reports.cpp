// The main window's report and printer commands. The card report belongs to the Patients tab:
// elsewhere its commands do nothing.

#include "app/app_windows.h"
#include "app/main_window.h"
#include "app/selection_filters.h"
#include "output/reports/card_reports.h"
#include "output/reports/label_sheet.h"

namespace vorandel {

void TForm3::SpeedButton4Click() {
    if (activeTab() == patientsTab)
        window(&AppWindows::reports).printCard(Edit13());
}

void TForm3::Aperuavantimpression1Click() {
    if (activeTab() == patientsTab)
        window(&AppWindows::reports).previewCard(Edit13());
}

void TForm3::SpeedButton6Click() {
    window(&AppWindows::reports).printList(EditListe());
}

void TForm3::Imprimerlaliste1Click() {
    SpeedButton6Click();
}

void TForm3::MenuItem7Click() {
    window(&AppWindows::reports).askPreviewList(EditListe());
}

void TForm3::Crypterlefichier1Click() {
    window(&AppWindows::reports).askPrintFileStructure();
}

// On every tab, without a question; the title word leads the name line.
void TForm3::Imprimerlestiquettes1Click() {
    window(&AppWindows::labels).previewLabels(EditDocteur());
}

void TForm3::MenuItem5Click() {
    window(&AppWindows::reports).printerSetup();
}

void TForm3::Configurerlimpression1Click() {
    MenuItem5Click();
}

} // namespace vorandel
