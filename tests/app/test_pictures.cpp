// Every code-drawn picture of the program: drawn at its size, with a drawing on it, and on a
// transparent ground where its window shows through.

#include "app/artwork.h"
#include "cards/picture.h"
#include "reference/reference_picture.h"
#include "reference/site_thumbnails.h"
#include "reference/tool_pictures.h"
#include "test_main.h"

#include <QImage>
#include <QTest>

// Lets the enum travel through a test data column and QFETCH. It must stand outside any namespace,
// with the type's name written in full.
Q_DECLARE_METATYPE(vorandel::reference::SiteKind)

using namespace vorandel;

namespace {

// The share of the picture that its drawing covers, its smoothed edges in part.
double drawnShare(const QImage& image) {
    // Adds up opacity from 0 to 1, so a half-covered edge pixel counts for half. Ten solid and ten
    // half-covered pixels in a 10 by 10 picture give 0.15.
    double covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            covered += image.pixelColor(x, y).alphaF();
    return covered / (image.width() * image.height());
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void transparentPictures_data();
    void transparentPictures();
    void sheetPicturesScale_data();
    void sheetPicturesScale();
    void siteThumbnailHasItsMotif_data();
    void siteThumbnailHasItsMotif();
    void splashPictureFillsItsShape();
};

void PicturesTest::initTestCase() {
    // Registers the icons explicitly, which is needed when they sit in a static library. Qt Test
    // runs this slot before the first data function, and those functions already draw pictures.
    Q_INIT_RESOURCE(icons);
}

void PicturesTest::transparentPictures_data() {
    QTest::addColumn<QPixmap>("picture");
    QTest::addColumn<QSize>("size");
    QTest::newRow("reference windows") << reference::documentFolderPicture() << QSize(48, 48);
    QTest::newRow("system information") << reference::documentChipPicture() << QSize(48, 48);
    QTest::newRow("web links") << reference::documentAtPicture() << QSize(48, 48);
    QTest::newRow("card dialogs") << cards::cardPicture(100, 120) << QSize(100, 120);
    QTest::newRow("search and pick lists") << cards::cardPicture(56, 64) << QSize(56, 64);
    QTest::newRow("about, small") << aboutSmallPicture() << QSize(60, 48);
    QTest::newRow("about, wide") << aboutWidePicture() << QSize(240, 50);
    QTest::newRow("splash emblem") << splashEmblem() << QSize(137, 110);
    QTest::newRow("splash title") << splashTitle() << QSize(246, 37);
    QTest::newRow("splash subtitle") << splashSubtitle() << QSize(210, 40);
}

void PicturesTest::transparentPictures() {
    QFETCH(QPixmap, picture);
    QFETCH(QSize, size);
    const QImage image = picture.toImage();
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());
    // The top left corner stands for the ground: the picture must leave it fully transparent.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    // For 48 by 48, 2 percent is about 46 solid pixels, enough to tell a drawing from an empty
    // pixmap.
    QVERIFY2(drawnShare(image) > 0.02, "nothing drawn");
}

void PicturesTest::sheetPicturesScale_data() {
    QTest::addColumn<int>("picture");
    QTest::newRow("folder") << 0;
    QTest::newRow("chip") << 1;
    QTest::newRow("at sign") << 2;
}

// Drawn for 48 pixels, they cover the same share of a smaller or larger square.
void PicturesTest::sheetPicturesScale() {
    QFETCH(int, picture);
    // The order must match the numbers in the data rows, which index this array.
    QPixmap (*const draw[])(int) = {reference::documentFolderPicture,
                                    reference::documentChipPicture, reference::documentAtPicture};
    const double atDesign = drawnShare(draw[picture](48).toImage());
    for (int size : {24, 96}) {
        const QImage image = draw[picture](size).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        // The tolerance is on the share itself: if the 48 pixel drawing covers 0.40, the others
        // may cover between 0.37 and 0.43. It leaves room for edges smoothed differently at each
        // size.
        QVERIFY2(qAbs(drawnShare(image) - atDesign) < 0.03,
                 qPrintable(QStringLiteral("%1: %2 against %3")
                                .arg(size)
                                .arg(drawnShare(image))
                                .arg(atDesign)));
    }
}

void PicturesTest::siteThumbnailHasItsMotif_data() {
    QTest::addColumn<reference::SiteKind>("kind");
    // Counts through the enum's values, so it relies on them running without gaps up to
    // RegionalHealth; a kind added after that one would not be tested.
    for (int i = 0; i <= int(reference::SiteKind::RegionalHealth); ++i)
        QTest::addRow("kind %d", i) << reference::SiteKind(i);
}

// The page leaves the area at its bottom left to the motif of the kind of site.
void PicturesTest::siteThumbnailHasItsMotif() {
    QFETCH(reference::SiteKind, kind);
    const QImage image = reference::siteThumbnail(kind).toImage();
    QCOMPARE(image.size(), QSize(120, 90));
    // Covers x 4 to 61 and y 28 to 85, both ends included, which is why the loops use <=.
    const QRect motifArea(4, 28, 58, 58);
    int drawn = 0;
    for (int y = motifArea.top(); y <= motifArea.bottom(); ++y)
        for (int x = motifArea.left(); x <= motifArea.right(); ++x)
            drawn += image.pixelColor(x, y) != QColor(250, 250, 252);
    // Of the 3364 pixels a twentieth is 168, so at least 169 must differ from the page colour.
    QVERIFY2(drawn > motifArea.width() * motifArea.height() / 20,
             qPrintable(QString::number(drawn)));
}

// Black is cut away from the splash window: the corners only, never inside.
void PicturesTest::splashPictureFillsItsShape() {
    const QImage image = splashPicture().toImage();
    QCOMPARE(image.size(), QSize(400, 260));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
    // Samples every seventh pixel, keeping 20 away from each edge so that the cut corners are not
    // touched. A single pure black pixel inside would be cut out as a hole.
    for (int y = 20; y < 240; y += 7)
        for (int x = 20; x < 380; x += 7)
            QVERIFY(image.pixelColor(x, y) != QColor(Qt::black));
}

VORANDEL_TEST_MAIN(PicturesTest)
#include "test_pictures.moc"
