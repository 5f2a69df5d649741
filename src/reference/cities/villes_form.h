#pragma once

// The "Villes" reference window: French cities and their postal codes from the Paradox table
// vorandel.db, opened when the window is created (at start-up) and kept open for the run. Read
// only: nothing here writes to the table, and Ctrl+Suppr deletes nothing (the file is data of
// the installation).

#include "cities/paradox_table.h"
#include "output/grid_text_writer.h"
#include "reference/cities/cities_model.h"
#include "reference/reference_window.h"

#include <QStringList>

#include <memory>

class QTableView;

namespace vorandel::platform {
struct Seams;
}

namespace vorandel::reference {

class TQuickReportVilles;

class TVilleForm : public ReferenceWindow {
    Q_OBJECT
public:
    // tablePlaces: where vorandel.db is looked for, in order (citiesTableCandidates). Throws
    // "Cannot open file" or "Unsupported file format": the program then does not start.
    TVilleForm(platform::Seams& seams, const QStringList& tablePlaces, QWidget* parent = nullptr);
    ~TVilleForm() override;

    QTableView* PrintDBGrid1 = nullptr;
    output::GridTextWriter& gridWriter() { return writer_; }
    const ParadoxTable& table() const { return *table_; }

    void Button1Click(); // "Copier"
    void Button2Click(); // "Enregistrer"
    void Button3Click(); // "Imprimer"

    // The window's report, created at start-up; without one "Imprimer" prints nothing.
    void setReport(TQuickReportVilles* report) { report_ = report; }

private:
    platform::Seams& seams_;
    std::unique_ptr<ParadoxTable> table_;
    std::unique_ptr<CitiesModel> model_;
    output::GridTextWriter writer_;
    TQuickReportVilles* report_ = nullptr;
};

} // namespace vorandel::reference
