#pragma once

// The "Villes" reference window: French cities and their postal codes from the Paradox table
// vorandel.db. The window is made at start-up, empty; the table is opened at its first show (or
// before, by the card dialogs' first town look-up) and kept open for the run. A table that
// cannot be opened is said then, once; the window stays without rows. Read only: nothing here
// writes to the table, and Ctrl+Suppr deletes nothing (the file is data of the installation).

#include "output/grid_text_writer.h"
#include "reference/cities/cities_model.h"
#include "reference/reference_window.h"

#include <memory>

class QTableView;

namespace vorandel::platform {
struct Seams;
}

namespace vorandel::reference {

class DeferredCitiesTable;
class ParadoxTable;
class TQuickReportVilles;

class TVilleForm : public ReferenceWindow {
    Q_OBJECT
public:
    // The table is not touched here; the window shares it with the card dialogs' town offers.
    TVilleForm(platform::Seams& seams, DeferredCitiesTable& cities, QWidget* parent = nullptr);
    ~TVilleForm() override;

    QTableView* PrintDBGrid1 = nullptr;
    output::GridTextWriter& gridWriter() { return writer_; }
    // The table the grid shows; null before the first show, or when it could not be opened.
    const ParadoxTable* table() const { return model_->table(); }

    // Gives the grid its table if no show has yet. Throws, once, why the table cannot be
    // opened (unless the card dialogs' look-up said it already).
    void openTable();

    void Button1Click(); // "Copier"
    void Button2Click(); // "Enregistrer"
    void Button3Click(); // "Imprimer"

    // The window's report, created at start-up; without one "Imprimer" prints nothing.
    void setReport(TQuickReportVilles* report) { report_ = report; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    platform::Seams& seams_;
    DeferredCitiesTable& cities_;
    bool opened_ = false;
    std::unique_ptr<CitiesModel> model_;
    output::GridTextWriter writer_;
    TQuickReportVilles* report_ = nullptr;
};

} // namespace vorandel::reference
