#include "cards/search_dialog.h"

#include "cardtable/card_table.h"
#include "cardtable/error_sink.h"
#include "platform/seams.h"

#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QStringListModel>

namespace vorandel::cards {

TForm5::TForm5(CardTable& table, platform::Seams& seams, QWidget* parent)
    : LookupDialog(QStringLiteral("Rechercher"), QStringLiteral("Sélectionnez le nom "),
                   new QComboBox, table, seams, parent) {
    box()->setEditable(false); // pick only, no typing
    if (auto* view = qobject_cast<QListView*>(box()->view()))
        view->setUniformItemSizes(true); // the list may hold every card of the table
    connect(validerButton(), &QPushButton::clicked, this, &TForm5::Button1Click);
    connect(annulerButton(), &QPushButton::clicked, this, &TForm5::Button2Click);
}

void TForm5::showEvent(QShowEvent* event) {
    LookupDialog::showEvent(event);
    if (event->spontaneous() || filled_)
        return;
    filled_ = true;
    reportingLater([this] { fillNames(); });
}

void TForm5::fillNames() {
    QStringList names;
    if (table_.isOpen()) {
        // Read row by row without moving the current card, so nothing repaints per row.
        const int n = table_.count();
        names.reserve(n);
        for (int row = 0; row < n; ++row)
            names << table_.valueAt(row, CardField::NOMADRESS);
    }
    box()->setModel(new QStringListModel(names, box())); // the box deletes its own old model
    box()->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void TForm5::Button1Click() {
    applyFilter(CardField::NOMADRESS, box()->currentText());
    accept();
}

void TForm5::Button2Click() {
    reject();
}

} // namespace vorandel::cards
