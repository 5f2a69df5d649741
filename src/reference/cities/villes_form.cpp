#include "reference/cities/villes_form.h"

#include "cardtable/error_sink.h"
#include "cities/cities_columns.h"
#include "cities/cities_table_file.h"
#include "platform/seams.h"
#include "reference/villes_report.h"

#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

namespace vorandel::reference {

TVilleForm::TVilleForm(platform::Seams& seams, DeferredCitiesTable& cities, QWidget* parent)
    : ReferenceWindow(QStringLiteral(" Villes "), tableShape(Size::Small), parent), seams_(seams),
      cities_(cities), model_(std::make_unique<CitiesModel>()),
      writer_(CitiesModel::gridColumns(), model_->dataSource()) {
    PrintDBGrid1 = new QTableView;
    QTableView* grid = PrintDBGrid1;
    grid->setModel(model_.get());
    grid->setStyleSheet(QStringLiteral("QTableView { background: white; }"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setShowGrid(true);
    grid->setTabKeyNavigation(true); // Tab moves from column to column
    grid->setWordWrap(false);
    grid->verticalHeader()->hide(); // no record indicator
    // Rows of one height: the view then never measures rows it does not show.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(17);
    QHeaderView* titles = grid->horizontalHeader();
    titles->setSectionResizeMode(QHeaderView::Fixed);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    for (int c = 0; c < citiesColumnCount; ++c)
        grid->setColumnWidth(c, citiesColumns[c].width);
    setPanelContent(grid);
    connect(Button1, &QPushButton::clicked, this, &TVilleForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TVilleForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TVilleForm::Button3Click);
    // A writer that moves the current record moves the grid's selection with it.
    connect(model_.get(), &CitiesModel::currentRowRequested, grid, &QTableView::selectRow);
}

TVilleForm::~TVilleForm() = default;

void TVilleForm::openTable() {
    if (opened_)
        return;
    opened_ = true;
    const ParadoxTable* table = cities_.table();
    if (!table)
        return;
    model_->setTable(table);
    if (model_->rowCount() > 0)
        PrintDBGrid1->selectRow(0);
}

void TVilleForm::showEvent(QShowEvent* event) {
    ReferenceWindow::showEvent(event);
    // Shown before the error box: the box then sits on the window it is about.
    if (!event->spontaneous())
        reportingLater([this] { openTable(); });
}

void TVilleForm::Button1Click() {
    if (!seams_.prompts.confirm(
            QStringLiteral("Copier la table vers le presse papiers ?         ")))
        return;
    openTable();
    seams_.clipboard.clear();
    writer_.CopyGridToClipboard(seams_.clipboard);
}

void TVilleForm::Button2Click() {
    if (!seams_.prompts.confirm(
            QStringLiteral("Enregistrer la table au format RTF ?             ")))
        return;
    openTable();
    writer_.SaveGridToFile(seams_.data.file(QStringLiteral("Villes.rtf")));
}

void TVilleForm::Button3Click() {
    if (!seams_.prompts.confirm(
            QStringLiteral("Imprimer tout le contenu de la table ?           ")))
        return;
    openTable();
    // Without a table there is nothing to print; why was said when it failed to open.
    if (report_ && model_->table())
        report_->Print(model_->gridData());
}

} // namespace vorandel::reference
