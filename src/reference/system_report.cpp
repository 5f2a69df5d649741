/*
 * Describes the printed page as a list of items and holds the value texts from the click to the
 * print. The constructor makes one label per entry of systemRows, in that order, and registers the
 * report with its window. setValues() fills the labels by position, Preview() passes the report to
 * the runner, and items() reads the captions at the moment it is called. After
 * QuickRepAfterPrint() the values stay blank until setValues() runs again.
 */
#include "reference/system_report.h"

#include "reference/system_rows.h"
#include "reference/system_window.h"

namespace vorandel::reference {

namespace {

using Item = SystemReportItem;
using Kind = SystemReportItem::Kind;

constexpr layout::Rgb ruleGrey{128, 128, 128};
constexpr layout::Rgb black{0, 0, 0};

// Captions end at 87.5 mm: the first three are narrower than the others.
layout::BoxMm captionBox(int row, double topMm) {
    // Both widths keep the right edge in place: 51.3 + 36.2 and 42.3 + 45.2 each give 87.5.
    return row < 3 ? layout::BoxMm{51.3, topMm, 36.2, 5.0} : layout::BoxMm{42.3, topMm, 45.2, 5.0};
}

// The text stays empty and the font fields keep their defaults. The end colour matters only for a
// gradient, so the other kinds leave it out.
Item shape(Kind kind, const char* name, layout::BoxMm box, layout::Rgb colour,
           layout::Rgb endColour = {255, 255, 255}) {
    Item item{kind, QString::fromUtf8(name), box, QString()};
    item.colour = colour;
    item.endColour = endColour;
    return item;
}

} // namespace

TQuickReportSysteme::TQuickReportSysteme(TSystemForm& window, SystemReportRunner& runner)
    : window_(window), runner_(runner) {
    for (const SystemRow& row : systemRows)
        valueLabels << QRLabel{QString::fromUtf8(row.reportLabel), QString::fromUtf8(row.caption)};
    window_.setReport(this);
}

TQuickReportSysteme::~TQuickReportSysteme() {
    // The window is told only if this report is still the registered one; a successor keeps its
    // place. The window is used here, so it must outlive the report.
    if (window_.report() == this)
        window_.setReport(nullptr);
}

void TQuickReportSysteme::setValues(const QStringList& values) {
    // value() returns an empty string past the end of the list, so a short list blanks the
    // remaining labels and surplus values are ignored.
    for (qsizetype i = 0; i < valueLabels.size(); ++i)
        valueLabels[i].Caption = values.value(i);
}

QStringList TQuickReportSysteme::values() const {
    QStringList texts;
    for (const QRLabel& label : valueLabels)
        texts << label.Caption;
    return texts;
}

QList<SystemReportItem> TQuickReportSysteme::items() const {
    QList<Item> items;
    // The head, as on the reference reports.
    items << shape(Kind::Gradient, "QRGradientHead", layout::headerGradient, layout::darkBlue)
          << shape(Kind::Block, "QRShapeHead", layout::headerBlock, layout::darkBlue)
          << shape(Kind::Picture, "logo", layout::headerLogo, black)
          << shape(Kind::Rule, "QRShapeRule", {9.5, 31.2, 171.7, 0.5}, ruleGrey);

    // valueLabels is indexed by row number without a check, so it must keep at least
    // systemRowCount entries in the order of systemRows.
    for (int row = 0; row < systemRowCount; ++row) {
        const SystemRow& r = systemRows[row];
        Item caption{Kind::Text, QStringLiteral("QRLabelCaption%1").arg(row + 1),
                     captionBox(row, r.reportTopMm), QString::fromUtf8(r.caption)};
        caption.alignment = Qt::AlignRight | Qt::AlignVCenter;
        Item value{Kind::Text,
                   valueLabels[row].Name,
                   {103.2, r.reportTopMm, 55.3, 5.0},
                   valueLabels[row].Caption};
        value.bold = true;
        items << caption << value;
    }

    // The comments: a framed heading, centred on the band, over an empty box.
    items << shape(Kind::Frame, "QRShapeComments", {19.1, 166.7, 152.7, 9.5}, black);
    Item heading{Kind::Text,
                 QStringLiteral("QRLabelComments"),
                 {0.0, 166.7, layout::bandWidthMm, 9.5},
                 QStringLiteral("Commentaires")};
    heading.alignment = Qt::AlignCenter;
    heading.pointSize = 18.0;
    heading.colour = layout::titleGrey;
    items << heading
          << shape(Kind::Frame, "QRShapeCommentBox", {19.1, 181.0, 152.7, 56.6}, layout::darkBlue);

    // The foot.
    items << shape(Kind::Picture, "wordmark", {3.2, 254.0, 114.0, 21.4}, black)
          << shape(Kind::Gradient, "QRGradientFoot", {119.6, 259.3, 61.6, 10.8}, {255, 255, 255},
                   layout::darkBlue)
          << shape(Kind::Block, "QRShapeFoot", {168.0, 255.1, 6.6, 19.3}, layout::darkBlue);
    return items;
}

void TQuickReportSysteme::Preview() {
    runner_.preview(*this);
}

void TQuickReportSysteme::QuickRepAfterPrint() {
    // Only the texts go; the labels and their names stay, because items() still needs one for each
    // row.
    for (QRLabel& label : valueLabels)
        label.Caption.clear();
}

} // namespace vorandel::reference
