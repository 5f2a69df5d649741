#pragma once

// The card viewer's "Imprimer" on the main window's context values and the card-file reports,
// which are created after the viewer (start-up order).

#include "app/main_window.h"
#include "cards/card_viewer.h"
#include "output/reports/card_reports.h"

namespace vorandel {

class ViewerPrinting : public cards::CardPrinting {
public:
    explicit ViewerPrinting(const TForm3& window) : window_(window) {}
    void setReports(output::CardReports* reports) { reports_ = reports; }

    QString fullName() const override { return window_.Edit13(); }
    QString listLabel() const override { return window_.EditListe(); }
    void previewCard(const QString& fullName) override {
        if (reports_)
            reports_->previewCard(fullName);
    }
    void previewDetailedList(bool laboratories, const QString& listLabel) override {
        if (!reports_)
            return;
        reports_->setLaboratoriesRow(laboratories);
        reports_->previewDetailedList(listLabel);
    }

private:
    const TForm3& window_;
    output::CardReports* reports_ = nullptr;
};

} // namespace vorandel
