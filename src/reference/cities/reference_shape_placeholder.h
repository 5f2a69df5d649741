#pragma once

// PLACEHOLDER, to be replaced by the reference windows' shared base when the branches meet: the
// small layout of a reference window (client 512 x 248, picture that closes the window, raised
// panel holding the grid, three buttons on the left). TVilleForm only needs what is declared
// here; the shared base is expected to offer the same or to be adapted in one place.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace vorandel::reference {

class ReferenceShapePlaceholder : public QDialog {
    Q_OBJECT
public:
    ReferenceShapePlaceholder(const QString& caption, QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* Button1 = nullptr; // "Copier"
    QPushButton* Button2 = nullptr; // "Enregistrer"
    QPushButton* Button3 = nullptr; // "Imprimer"

protected:
    // Puts the grid into the panel, inset 4 pixels, first in the tab order.
    void placeGrid(QWidget* grid);
    virtual void Button1Click() = 0;
    virtual void Button2Click() = 0;
    virtual void Button3Click() = 0;
    void Image1Click() { close(); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace vorandel::reference
