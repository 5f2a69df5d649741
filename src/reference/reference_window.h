#pragma once

// The shape shared by the reference windows and the tool windows: a fixed window with the close
// box only, centred on the screen; a picture at (16, 16) that closes the window; a raised panel
// holding the window's view, inset 4 pixels; push buttons at the left, none default or cancel.
// The view comes first in the tab order, then the buttons from top to bottom.

#include <QDialog>
#include <QList>
#include <QStringList>

class QFrame;
class QPushButton;

namespace vorandel::reference {

class ClickablePicture;

class ReferenceWindow : public QDialog {
    Q_OBJECT
public:
    enum class Size {
        Small, // client 512 x 248
        Large, // client 632 x 283
    };

    ClickablePicture* Image1;
    QFrame* Panel1;
    // The buttons in their order from the top; Button1 to Button3 name the first three.
    QList<QPushButton*> buttons;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

    // The view put into the panel.
    QWidget* panelContent() const { return content_; }

public slots:
    void Image1Click();

protected:
    // The buttons, 81 x 25 at x = 8, 28 pixels apart, the first at y = 80 (small) or 88 (large).
    ReferenceWindow(const QString& caption, Size size, const QStringList& buttonCaptions,
                    QWidget* parent);

    // Places the view in the panel and puts it first in the tab order.
    void setPanelContent(QWidget* content);

    void showEvent(QShowEvent* event) override;

private:
    Size size_;
    QWidget* content_ = nullptr;
};

} // namespace vorandel::reference
