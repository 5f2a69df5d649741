/*
 * Builds the fixed frame of a reference dialog and leaves its grid and its commands to a derived
 * class. The constructor creates the picture, the panel and the buttons; only after that can the
 * derived class call placeGrid, which uses Panel1 and Button1. Button clicks go through lambdas to
 * the pure virtual handlers, while a click on the picture comes in through the event filter and
 * closes the dialog.
 */
#include "reference/cities/reference_shape_placeholder.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace vorandel::reference {

namespace {

// A document over a folder, drawn so that no image file is needed.
QPixmap documentPicture() {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(120, 90, 20));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(4, 20, 40, 24);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(14, 4, 24, 30);
    for (int y = 10; y < 30; y += 5)
        p.drawLine(18, y, 34, y);
    return pixmap;
}

} // namespace

ReferenceShapePlaceholder::ReferenceShapePlaceholder(const QString& caption, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(512, 248);

    Image1 = new QLabel(this);
    Image1->setGeometry(16, 16, 48, 48);
    Image1->setPixmap(documentPicture());
    Image1->installEventFilter(this);

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(96, 9, 407, 229);

    const QString texts[] = {QStringLiteral("Copier"), QStringLiteral("Enregistrer"),
                             QStringLiteral("Imprimer")};
    QPushButton** buttons[] = {&Button1, &Button2, &Button3};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(texts[i], this);
        // The tops are 80, 108 and 136, which leaves 3 pixels between buttons 25 high.
        b->setGeometry(8, 80 + 28 * i, 81, 25);
        // Push buttons in a QDialog are auto-default; left so, Enter pressed elsewhere in the
        // dialog could trigger one.
        b->setAutoDefault(false);
        b->setDefault(false);
        *buttons[i] = b;
    }
    // The handler is looked up at the click, when the derived object exists, so connecting in this
    // constructor calls no pure virtual.
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
}

void ReferenceShapePlaceholder::placeGrid(QWidget* grid) {
    grid->setParent(Panel1);
    grid->setGeometry(4, 4, 398, 220);
    setTabOrder(grid, Button1);
}

bool ReferenceShapePlaceholder::eventFilter(QObject* watched, QEvent* event) {
    // QLabel has no click signal, hence the filter; a release of any mouse button counts.
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        Image1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ReferenceShapePlaceholder::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window,
    // and must not move the dialog back to the centre.
    if (!event->spontaneous())
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
}

} // namespace vorandel::reference
