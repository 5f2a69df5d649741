#pragma once

// The small dialogs that ask for one value and filter the card table by it: a picture at the
// top left, a label, one box, "Valider" and "Annuler". Close box only, centred on the screen.
// "Annuler" and the close box leave the filter as it was.

#include "cardtable/card_schema.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace vorandel {
class CardTable;
namespace platform {
struct Seams;
}
} // namespace vorandel

namespace vorandel::cards {

class LookupDialog : public QDialog {
    Q_OBJECT
public:
    QComboBox* box() const { return box_; }
    QLabel* label() const { return label_; }
    QPushButton* validerButton() const { return valider_; }
    QPushButton* annulerButton() const { return annuler_; }

protected:
    LookupDialog(const QString& caption, const QString& label, QComboBox* box, CardTable& table,
                 platform::Seams& seams, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    // Filtering off, FIELD ='value' built by the engine (the value stays data), filtering on.
    void applyFilter(CardField field, const QString& value);

    CardTable& table_;
    platform::Seams& seams_;

private:
    QLabel* label_;
    QComboBox* box_;
    QPushButton* valider_;
    QPushButton* annuler_;
};

} // namespace vorandel::cards
