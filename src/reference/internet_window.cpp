/*
 * Fills the web links window from the site list: one loop makes the link labels, a second the
 * thumbnails, both by the same index, so that entry i of links and of thumbnails is the same site.
 * Labels get the url service directly and need no handler here. Only the copy command runs through
 * this class, from the question to the clipboard.
 */
#include "reference/internet_window.h"

#include "platform/seams.h"
#include "reference/internet_links.h"
#include "reference/site_thumbnails.h"
#include "reference/tool_pictures.h"
#include "reference/url_label.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace vorandel::reference {

namespace {

// The last of the fourteen links starts at 24 + 13 * 24 = 336 and ends at 354, inside the panel's
// 383.
constexpr int linkTop = 24;
constexpr int linkStep = 24;
// Thumbnails are 90 high, so these tops leave gaps of 4 or 5 pixels. A new site needs its own top
// here, or it gets 0 and covers the first.
constexpr int thumbnailTops[internetLinkCount] = {2,   96,  190, 284, 378,  473,  568,
                                                  663, 758, 853, 948, 1043, 1138, 1232};

WindowShape internetShape() {
    WindowShape shape;
    shape.client = QSize(575, 399);
    shape.panel = QRect(96, 8, 321, 383);
    shape.content = QRect(0, 0, 321, 383);
    shape.buttons = {{QStringLiteral("Copier"), QPoint(8, 138)},
                     {QStringLiteral("Fermer"), QPoint(8, 166)}};
    shape.picture = documentAtPicture(48);
    return shape;
}

} // namespace

// References into seams are kept, so its prompts and clipboard must outlive the window.
TInternetForm::TInternetForm(platform::Seams& seams, QWidget* parent)
    : ReferenceWindow(QStringLiteral(" Internet"), internetShape(), parent),
      ScrollBox1(new QScrollArea(this)), prompts_(seams.prompts), clipboard_(seams.clipboard) {
    QFont linkFont(QStringLiteral("Arial"));
    linkFont.setPointSize(10);
    auto* list = new QWidget;
    for (int i = 0; i < internetLinkCount; ++i) {
        const InternetLink& site = internetLinks[i];
        auto* link = new UrlLabel(QString::fromUtf8(site.caption), QString::fromUtf8(site.url),
                                  seams.urls, linkFont, list);
        link->setGeometry(24, linkTop + i * linkStep, 289, 18);
        links << link;
    }
    setPanelContent(list);
    list->setFocusPolicy(Qt::NoFocus);

    ScrollBox1->setGeometry(424, 8, 145, 383);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ScrollBox1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* column = new QWidget;
    for (int i = 0; i < internetLinkCount; ++i) {
        auto* picture = new QLabel(column);
        picture->setPixmap(siteThumbnail(internetLinks[i].kind));
        picture->setGeometry(2, thumbnailTops[i], 120, 90);
        thumbnails << picture;
    }
    // The height is 1232 + 90 + 2 = 1324. The scroll area does not resize its widget, so this size
    // sets the scrolling range.
    column->setFixedSize(124, thumbnailTops[internetLinkCount - 1] + 90 + 2);
    ScrollBox1->setWidget(column);
    setTabOrder(Button2, ScrollBox1);

    connect(Button1, &QPushButton::clicked, this, &TInternetForm::Button1Click);
    // "Fermer" has no command here; the picture closes the window.
    if (Button1)
        Button1->setFocus();
}

QString TInternetForm::copyText() {
    QStringList lines;
    // Only the first entry copies its url; the others copy the caption even where a click opens a
    // different page.
    for (int i = 0; i < internetLinkCount; ++i)
        lines << QString::fromUtf8(i == 0 ? internetLinks[i].url : internetLinks[i].caption);
    return lines.join(QStringLiteral("\r\n"));
}

QString TInternetForm::copyQuestion() {
    return QStringLiteral("Copier le texte vers le presse papiers ?         ");
}

void TInternetForm::Button1Click() {
    if (!prompts_.confirm(copyQuestion()))
        return;
    clipboard_.setText(copyText());
}

} // namespace vorandel::reference
