#include "reference/reference_report_design.h"

#include "output/report/design_helpers.h"
#include "reference/reference_report_layout.h"

#include <QByteArray>

#include <array>
#include <deque>
#include <vector>

namespace vorandel::reference {

namespace {

using namespace report;

// The layout's colours as the engine's.
constexpr QRgb rgb(layout::Rgb c) {
    return qRgb(c.r, c.g, c.b);
}

constexpr ItemDesign rectAt(layout::BoxMm b, QRgb colour) {
    return rect(b.left, b.top, b.width, b.height, colour);
}

// Column titles and detail labels are as high as one line of Arial 10.
constexpr double textHeightMm = 4.5;
constexpr double titleTextTopMm = 2.1;
constexpr double titleTextHeightMm = 9.0;

constexpr std::array<ItemDesign, 3> pageHeaderItems = {
    gradient(layout::headerGradient.left, layout::headerGradient.top, layout::headerGradient.width,
             layout::headerGradient.height, rgb(layout::darkBlue), white),
    rectAt(layout::headerBlock, rgb(layout::darkBlue)),
    picture(layout::headerLogo.left, layout::headerLogo.top, layout::headerLogo.width,
            layout::headerLogo.height, logoPicture),
};

constexpr std::array<ItemDesign, 4> pageFooterItems = {
    rectAt(layout::footerRule, grey),
    picture(layout::footerWordMark.left, layout::footerWordMark.top, layout::footerWordMark.width,
            layout::footerWordMark.height, wordMarkPicture),
    gradient(layout::footerGradient.left, layout::footerGradient.top, layout::footerGradient.width,
             layout::footerGradient.height, white, rgb(layout::darkBlue)),
    rectAt(layout::footerBlock, rgb(layout::darkBlue)),
};

// The engine's designs point at UTF-8 texts; these stay alive while the report copies them.
class Texts {
public:
    const char* operator()(const QString& text) {
        kept_.push_back(text.toUtf8());
        return kept_.back().constData();
    }

private:
    std::deque<QByteArray> kept_;
};

} // namespace

Report engineReport(const ReferenceReportDesign& design, DetailItems details) {
    Texts text;
    const Font bold{layout::fontFamily, layout::defaultPointSize, true};
    const Font detailFont{layout::fontFamily, design.detailPointSize, false};

    const std::array<ItemDesign, 3> titleItems = {
        rectAt(layout::titleRuleTop, grey),
        label(0, titleTextTopMm, 0, titleTextHeightMm, text(design.reportTitle),
              Font{layout::fontFamily, layout::titlePointSize, false}, Align::Center,
              AutoSize | CenterOnBand, rgb(layout::titleGrey)),
        rectAt(layout::titleRuleBottom, grey),
    };

    std::vector<ItemDesign> columnItems;
    std::vector<ItemDesign> detailItems;
    for (const ReportColumn& c : design.columns) {
        columnItems.push_back(label(c.leftMm, layout::columnTitleTopMm, c.widthMm, textHeightMm,
                                    text(c.title), bold, Align::Left, FrameRight));
        // A detail label sizes itself to its caption, so that an entry a little wider than its
        // column ("ALPES HAUTE PROVENCE" in 8 points) prints whole instead of losing its last
        // word to the wrap; its frame line stays at the column's edge.
        if (details == DetailItems::Labels)
            detailItems.push_back(label(c.leftMm, design.detailTopMm, c.widthMm, textHeightMm, "",
                                        detailFont, Align::Left, FrameRight | AutoSize, black,
                                        text(c.label)));
        else // a table's field keeps to its column: a long name must not cover the next one
            detailItems.push_back(field(c.leftMm, design.detailTopMm, c.widthMm, textHeightMm,
                                        text(c.label), detailFont, Align::Left, FrameRight,
                                        text(c.label)));
    }

    const BandDesign bands[] = {
        {BandKind::PageHeader, layout::pageHeaderHeightMm, pageHeaderItems},
        {BandKind::Title, layout::titleHeightMm, titleItems},
        {BandKind::ColumnHeader, layout::columnHeaderHeightMm, columnItems},
        {BandKind::Detail, design.detailHeightMm, detailItems},
        {BandKind::PageFooter, layout::pageFooterHeightMm, pageFooterItems},
    };
    const QByteArray title = ReferenceReport::ReportTitle().toUtf8();
    return Report(ReportDesign{title.constData(), bands});
}

} // namespace vorandel::reference
