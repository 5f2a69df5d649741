#pragma once

// The shape shared by the reference windows and the tool windows: a fixed window with the close
// box only, centred on the screen, MS Sans Serif 8 points (the desktop font at that size); a
// 48 x 48 picture at (16, 16) that closes the window; a raised panel holding the window's view;
// 81 x 25 push buttons at the left, none default or cancel. The view comes first in the tab
// order, then the buttons from top to bottom.

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>

class QFrame;
class QPushButton;

namespace vorandel::reference {

class ClickablePicture;

struct WindowShape {
    struct Button {
        QString caption;
        QPoint place;
    };
    QSize client;
    QRect panel;
    QRect content; // the view's place inside the panel
    QList<Button> buttons;
    QPixmap picture; // empty: the document with a folder
};

class ReferenceWindow : public QDialog {
    Q_OBJECT
public:
    enum class Size {
        Small, // client 512 x 248
        Large, // client 632 x 283
    };
    // The table windows: the view inset 4 pixels in the panel, "Copier", "Enregistrer" and
    // "Imprimer" 28 pixels apart from y = 80 (small) or 88 (large).
    static WindowShape tableShape(Size size);

    ClickablePicture* Image1;
    QFrame* Panel1;
    // The buttons in their order from the top; Button1 to Button3 name the first three.
    QList<QPushButton*> buttons;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

    QWidget* panelContent() const { return content_; }

public slots:
    void Image1Click();

protected:
    ReferenceWindow(const QString& caption, const WindowShape& shape, QWidget* parent);

    // Places the view in the panel at the shape's content rectangle, first in the tab order.
    void setPanelContent(QWidget* content);

    void showEvent(QShowEvent* event) override;

private:
    QRect contentRect_;
    QWidget* content_ = nullptr;
};

} // namespace vorandel::reference
