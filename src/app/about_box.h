#pragma once

// The about box: a gradient band with two pictures, the credits, the qualification lines fading
// in turn every 1250 ms and two contact links. It has no button: the close box or a right click
// anywhere on it closes it, while Escape and Enter do nothing.

#include <QDialog>

class QLabel;
class QMenu;

namespace vorandel::platform {
struct Seams;
}

namespace vorandel::reference {
class UrlLabel;
}

namespace vorandel {

class GradientPanel;
class TextFader;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(platform::Seams& seams, QWidget* parent = nullptr);

    GradientPanel* GradPan1;
    QLabel* Image1; // the small picture
    QLabel* Image2; // the wide picture
    TextFader* TextFader1;
    reference::UrlLabel* MailLink;
    reference::UrlLabel* SiteLink;
    // Attached to the window, its band and its wide picture; its opening closes the box and it
    // never shows, having no item.
    QMenu* PopupMenu1;

public slots:
    void PopupMenu1Popup();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace vorandel
