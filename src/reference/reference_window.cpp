#include "reference/reference_window.h"

#include "reference/reference_picture.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

namespace vorandel::reference {

namespace {

struct ShapeGeometry {
    QSize client;
    QRect panel;
    QSize content;
    int firstButtonY;
};

ShapeGeometry geometryOf(ReferenceWindow::Size size) {
    if (size == ReferenceWindow::Size::Small)
        return {QSize(512, 248), QRect(96, 9, 407, 229), QSize(398, 220), 80};
    return {QSize(632, 283), QRect(96, 9, 526, 264), QSize(518, 256), 88};
}

} // namespace

ReferenceWindow::ReferenceWindow(const QString& caption, Size size,
                                 const QStringList& buttonCaptions, QWidget* parent)
    : QDialog(parent), Image1(new ClickablePicture(documentFolderPicture(48), this)),
      Panel1(new QFrame(this)), size_(size) {
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont font = QApplication::font();
    font.setPointSize(8);
    setFont(font);

    const ShapeGeometry g = geometryOf(size);
    setFixedSize(g.client);
    Image1->move(16, 16);
    connect(Image1, &ClickablePicture::clicked, this, &ReferenceWindow::Image1Click);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(g.panel);

    int y = g.firstButtonY;
    for (const QString& text : buttonCaptions) {
        auto* button = new QPushButton(text, this);
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setGeometry(8, y, 81, 25);
        y += 28;
        if (!buttons.isEmpty())
            setTabOrder(buttons.last(), button);
        buttons << button;
    }
    Button1 = buttons.value(0);
    Button2 = buttons.value(1);
    Button3 = buttons.value(2);
}

void ReferenceWindow::setPanelContent(QWidget* content) {
    content_ = content;
    content->setParent(Panel1);
    content->setGeometry(QRect(QPoint(4, 4), geometryOf(size_).content));
    if (!buttons.isEmpty())
        setTabOrder(content, buttons.first());
    content->setFocus();
}

void ReferenceWindow::Image1Click() {
    close();
}

void ReferenceWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (QScreen* s = screen())
        setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), s->availableGeometry()));
}

} // namespace vorandel::reference
