/*
 * Builds the fixed-size dialog that derived windows fill with a view. tableShape gives the
 * geometry for either of two sizes, the constructor turns a shape into picture, panel and buttons,
 * and the derived class then hands over its view through setPanelContent. contentRect_ carries the
 * view's rectangle from the constructor to that call.
 */
#include "reference/reference_window.h"

#include "platform/window_placement.h"
#include "reference/reference_picture.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

namespace vorandel::reference {

WindowShape ReferenceWindow::tableShape(Size size) {
    const bool small = size == Size::Small;
    const int y = small ? 80 : 88;
    WindowShape shape;
    shape.client = small ? QSize(512, 248) : QSize(632, 283);
    shape.panel = small ? QRect(96, 9, 407, 229) : QRect(96, 9, 526, 264);
    shape.content = small ? QRect(4, 4, 398, 220) : QRect(4, 4, 518, 256);
    shape.buttons = {{QStringLiteral("Copier"), QPoint(8, y)},
                     {QStringLiteral("Enregistrer"), QPoint(8, y + 28)},
                     {QStringLiteral("Imprimer"), QPoint(8, y + 56)}};
    return shape;
}

ReferenceWindow::ReferenceWindow(const QString& caption, const WindowShape& shape, QWidget* parent)
    : QDialog(parent),
      Image1(new ClickablePicture(
          shape.picture.isNull() ? documentFolderPicture(48) : shape.picture, this)),
      Panel1(new QFrame(this)), contentRect_(shape.content) {
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont font = QApplication::font();
    font.setPointSize(8);
    setFont(font);

    setFixedSize(shape.client);
    Image1->move(16, 16);
    connect(Image1, &ClickablePicture::clicked, this, &ReferenceWindow::Image1Click);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(shape.panel);

    for (const WindowShape::Button& b : shape.buttons) {
        auto* button = new QPushButton(b.caption, this);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in
        // the view could then click one.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setGeometry(QRect(b.place, QSize(81, 25)));
        if (!buttons.isEmpty())
            setTabOrder(buttons.last(), button);
        buttons << button;
    }
    // value answers a null pointer past the end, so a shape with fewer than three buttons leaves
    // the remaining names null.
    Button1 = buttons.value(0);
    Button2 = buttons.value(1);
    Button3 = buttons.value(2);
}

void ReferenceWindow::setPanelContent(QWidget* content) {
    content_ = content;
    // The parent changes first, since the geometry is relative to it and the tab order links only
    // widgets of one window.
    content->setParent(Panel1);
    content->setGeometry(contentRect_);
    if (!buttons.isEmpty())
        setTabOrder(content, buttons.first());
    content->setFocus();
}

void ReferenceWindow::Image1Click() {
    close();
}

void ReferenceWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising;
    // centring again would undo the user's move.
    if (event->spontaneous())
        return;
    platform::centreOnScreen(*this);
}

} // namespace vorandel::reference
