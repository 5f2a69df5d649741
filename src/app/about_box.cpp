/*
 * Builds the about box as a window of fixed size, with its children placed by hand in pixels, and
 * settles how it answers the mouse and keyboard. The constructor creates all the children once,
 * and Qt's parent links own them. A right click and the opening of the empty menu both end in
 * PopupMenu1Popup, which closes the box. Key presses are filtered before QDialog sees them, and
 * each showing by the program centres the box again.
 */
#include "app/about_box.h"

#include "app/about_texts.h"
#include "app/artwork.h"
#include "app/gradient_panel.h"
#include "app/text_fader.h"
#include "platform/seams.h"
#include "platform/window_placement.h"
#include "reference/url_label.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStyle>

namespace vorandel {

namespace {

QFont arial(int points, bool bold = false) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

QLabel* centredLine(const QString& text, const QFont& font, int y, int height, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    // As wide as the window, so centring the text in the label centres it in the box. Keep 392 in
    // step with setFixedSize.
    label->setGeometry(0, y, 392, height);
    return label;
}

QStringList qualificationLines() {
    QStringList lines;
    for (const char* line : about::qualifications)
        lines << QString::fromUtf8(line);
    return lines;
}

} // namespace

TForm4::TForm4(platform::Seams& seams, QWidget* parent)
    : QDialog(parent),
      GradPan1(new GradientPanel(QColor(234, 245, 255), QColor(4, 22, 154), QIcon(), this)),
      Image1(new QLabel(GradPan1)), Image2(new QLabel(GradPan1)),
      TextFader1(new TextFader(qualificationLines(), 1250, this)), PopupMenu1(new QMenu(this)) {
    setWindowTitle(QString());
    // Replaces all the window flags, so Qt::Dialog has to be given again; the customize hint
    // limits the title bar to the hints listed.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(392, 220);

    GradPan1->setGeometry(8, 8, 376, 54);
    Image1->setPixmap(aboutSmallPicture());
    // The pictures are children of the band, so their positions count from its corner. The wide
    // one starts at (376 - 240) / 2 = 68, which centres it in the band.
    Image1->setGeometry(6, 3, 60, 48);
    Image2->setPixmap(aboutWidePicture());
    Image2->setGeometry((376 - 240) / 2, 2, 240, 50);

    centredLine(QString::fromUtf8(about::credit), arial(12, true), 72, 20, this);
    centredLine(QString::fromUtf8(about::authorLines[0]), arial(10, true), 94, 18, this);
    centredLine(QString::fromUtf8(about::authorLines[1]), arial(10), 112, 18, this);

    QFont faderFont = QApplication::font();
    faderFont.setPointSize(8);
    TextFader1->setFont(faderFont);
    TextFader1->setGeometry(16, 136, 360, 18);

    const auto contact = [&](const char* caption, int y) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setFont(arial(12, true));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Captions end at 16 + 120 = 136, right-aligned, 8 pixels before the links at 144.
        label->setGeometry(16, y, 120, 20);
    };
    contact("E mail :", 164);
    contact("Site Web :", 188);
    MailLink =
        new reference::UrlLabel(QString::fromUtf8(about::mailCaption),
                                QString::fromUtf8(about::mailUrl), seams.urls, arial(10), this);
    MailLink->setGeometry(144, 164, 232, 20);
    SiteLink =
        new reference::UrlLabel(QString::fromUtf8(about::siteCaption),
                                QString::fromUtf8(about::siteUrl), seams.urls, arial(10), this);
    SiteLink->setGeometry(144, 188, 232, 20);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TForm4::PopupMenu1Popup);
}

void TForm4::PopupMenu1Popup() {
    close();
}

void TForm4::contextMenuEvent(QContextMenuEvent* event) {
    // A right click anywhere reaches here: nothing inside the box takes it.
    event->accept();
    PopupMenu1Popup();
}

void TForm4::keyPressEvent(QKeyEvent* event) {
    // QDialog would close on Escape, so the key must not reach it.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept(); // the box has no button for them
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TForm4::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when the window is restored;
    // centring then would undo a move by the user.
    if (event->spontaneous())
        return;
    platform::centreOnScreen(*this);
}

} // namespace vorandel
