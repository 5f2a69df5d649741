// The main window's report and printer commands. The card report belongs to the Patients tab:
// elsewhere its commands do nothing.

#include "app/app_windows.h"
#include "app/main_window.h"
#include "output/reports/card_reports.h"
#include "output/reports/label_sheet.h"

namespace vorandel {

namespace {

constexpr int patientsTab = 0;

} // namespace

void TForm3::SpeedButton4Click() {
    if (windows_ && windows_->reports && activeTab() == patientsTab)
        windows_->reports->printCard(Edit13());
}

void TForm3::Aperuavantimpression1Click() {
    if (windows_ && windows_->reports && activeTab() == patientsTab)
        windows_->reports->previewCard(Edit13());
}

void TForm3::SpeedButton6Click() {
    if (windows_ && windows_->reports)
        windows_->reports->printList(EditListe());
}

void TForm3::Imprimerlaliste1Click() {
    SpeedButton6Click();
}

void TForm3::MenuItem7Click() {
    if (windows_ && windows_->reports)
        windows_->reports->askPreviewList(EditListe());
}

void TForm3::Crypterlefichier1Click() {
    if (windows_ && windows_->reports)
        windows_->reports->askPrintFileStructure();
}

// On every tab, without a question; the title word leads the name line.
void TForm3::Imprimerlestiquettes1Click() {
    if (windows_ && windows_->labels)
        windows_->labels->previewLabels(EditDocteur());
}

void TForm3::MenuItem5Click() {
    if (windows_ && windows_->reports)
        windows_->reports->printerSetup();
}

void TForm3::Configurerlimpression1Click() {
    MenuItem5Click();
}

} // namespace vorandel
