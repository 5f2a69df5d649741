/*
 * Turns a PDF into pages, lines and positioned words, and searches them. readPdf runs pdftotext,
 * then walks its XML once, adding each element to the last open page or line. The searches compare
 * whole words within one line, so a phrase broken over two lines isn't found.
 */
#include "pdf_text.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace testing {

QString PdfLine::text() const {
    QStringList parts;
    for (const PdfWord& w : words)
        parts << w.text;
    return parts.join(QLatin1Char(' '));
}

QStringList PdfPage::texts() const {
    QStringList out;
    for (const PdfLine& l : lines)
        out << l.text();
    return out;
}

namespace {

QList<QRectF> occurrences(const PdfPage& page, const QString& text) {
    const QStringList wanted = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<QRectF> found;
    if (wanted.isEmpty())
        return found;
    for (const PdfLine& line : page.lines) {
        // Tries every start that leaves room for the phrase; a shorter line is skipped at once.
        // Matches may overlap: "A A" is found twice in "A A A".
        for (qsizetype start = 0; start + wanted.size() <= line.words.size(); ++start) {
            bool match = true;
            QRectF box;
            for (qsizetype i = 0; i < wanted.size() && match; ++i) {
                match = line.words[start + i].text == wanted[i];
                // The first word replaces the null box, and later ones widen it to cover the
                // phrase.
                box = box.isNull() ? line.words[start + i].box
                                   : box.united(line.words[start + i].box);
            }
            if (match)
                found << box;
        }
    }
    return found;
}

} // namespace

QRectF PdfPage::find(const QString& text, int nth) const {
    const QList<QRectF> all = occurrences(*this, text);
    return nth < all.size() ? all[nth] : QRectF();
}

int PdfPage::count(const QString& text) const {
    return int(occurrences(*this, text).size());
}

PdfDocument readPdf(const QString& path) {
    PdfDocument doc;
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox-layout"), path, QStringLiteral("-")});
    // Also false when pdftotext can't be started.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        doc.error = QStringLiteral("pdftotext failed on %1: %2")
                        .arg(path, QString::fromLocal8Bit(p.readAllStandardError()));
        return doc;
    }
    QXmlStreamReader xml(p.readAllStandardOutput());
    auto mm = [&](const char* name) {
        return mmFromPt(xml.attributes().value(QLatin1String(name)).toDouble());
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("page")) {
            doc.pages.append(PdfPage{});
        } else if (xml.name() == QLatin1String("line")) {
            doc.pages.last().lines.append(PdfLine{});
        } else if (xml.name() == QLatin1String("word")) {
            // Attributes are read first, because readElementText moves the reader on to the end
            // tag. An xMin of 72 points becomes 25.4 mm.
            const QRectF box(QPointF(mm("xMin"), mm("yMin")), QPointF(mm("xMax"), mm("yMax")));
            doc.pages.last().lines.last().words.append({xml.readElementText(), box});
        }
    }
    // Pages read before the XML error stay in doc, so callers check error first.
    if (xml.hasError())
        doc.error = xml.errorString();
    return doc;
}

} // namespace testing
