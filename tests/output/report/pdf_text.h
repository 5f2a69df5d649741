#pragma once

// The text of a rendered PDF with its positions, as poppler's pdftotext -bbox-layout reads it
// back: words grouped in lines, boxes in mm from the paper's top left corner.

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace testing {

struct PdfWord {
    QString text;
    QRectF box; // mm
};

struct PdfLine {
    QList<PdfWord> words;
    QString text() const;
};

struct PdfPage {
    QList<PdfLine> lines;
    QStringList texts() const; // every line's text, in reading order
    // The box of the words spelling text (blanks between words, leading and trailing blanks
    // ignored) within one line; a null rect when absent. nth: the nth occurrence, from 0.
    QRectF find(const QString& text, int nth = 0) const;
    int count(const QString& text) const;
};

struct PdfDocument {
    QList<PdfPage> pages;
    QString error; // empty when read
};

PdfDocument readPdf(const QString& path);

// mm from PostScript points.
inline double mmFromPt(double pt) {
    return pt * 25.4 / 72.0;
}

} // namespace testing
