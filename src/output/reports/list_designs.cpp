// The list report and the detailed list report: page header, title on the first page, the
// details, page footer; the list report also has a column header on every page.

#include "cardtable/card_schema.h"
#include "output/report/design_helpers.h"
#include "output/reports/report_designs.h"

namespace vorandel::output {

using namespace report;

namespace {

// Shared by both list reports. The label has width 0 because AutoSize takes the size from the text
// and CenterOnBand places it; listJob fills in the text through the name QRLabel1.
constexpr std::array<ItemDesign, 3> titleItems = {
    rect(9.3, 1.1, 171.7, 0.5, grey),
    label(0, 2.1, 0, 9.0, "", Font{"Arial", 22, false}, Align::Center, AutoSize | CenterOnBand,
          titleGrey, "QRLabel1"),
    rect(9.0, 11.6, 171.7, 0.5, grey),
};

constexpr auto footerItems = footerGroup(9.0, 0.5, 3.2, 4.2, 119.6, 9.5, 168.0, 5.3);

// The five columns: caption above, field below, same left edge, width and alignment; every
// column but the last closed by a line on its right edge.
struct Column {
    const char* caption;
    const char* field;
    double left, width;
    Align align;
};
// Each left edge is typed by hand, about 1.9 mm after the previous column ends: Nom ends at 9.0 +
// 35.7 = 44.7 and Prénom starts at 46.6. Widening a column therefore means moving the ones after
// it. The last column ends at 139.7 + 41.0 = 180.7, level with the lower title line.
constexpr Column columns[] = {
    {"Nom", fieldName(CardField::NOMADRESS), 9.0, 35.7, Align::Left},
    {"Prénom", fieldName(CardField::PRENADRESS), 46.6, 25.7, Align::Left},
    {"Adresse", fieldName(CardField::RUEADRESS), 74.1, 48.9, Align::Left},
    {"Code postal", fieldName(CardField::CODEADRESS), 124.9, 13.0, Align::Left},
    {"Ville", fieldName(CardField::VILLADRESS), 139.7, 41.0, Align::Right},
};
// Taken from the table, so a column added there enlarges both the caption and the field arrays.
constexpr std::size_t columnCount = std::size(columns);

constexpr auto columnItems = [] {
    std::array<ItemDesign, columnCount> out{};
    // With five columns the test c + 1 < columnCount holds for c = 0 to 3 and fails for c = 4,
    // which gets no frame line.
    for (std::size_t c = 0; c < columnCount; ++c)
        out[c] = label(columns[c].left, 6.3, columns[c].width, 4.5, columns[c].caption, arial10Bold,
                       columns[c].align, c + 1 < columnCount ? FrameRight : 0);
    return out;
}();

// Uses the same left, width and alignment as columnItems, so a field stays under its caption when
// a table entry changes.
constexpr auto detailItems = [] {
    std::array<ItemDesign, columnCount> out{};
    for (std::size_t c = 0; c < columnCount; ++c)
        out[c] = field(columns[c].left, 1.1, columns[c].width, 4.5, columns[c].field, arial10,
                       columns[c].align, c + 1 < columnCount ? FrameRight : 0);
    return out;
}();

// A detail row ends at 1.1 + 4.5 = 5.6 mm inside a band of 6.6, which keeps 1.0 mm between the
// texts of consecutive cards.
constexpr BandDesign listBands[] = {
    {BandKind::PageHeader, 26.2, headerGroup},   {BandKind::Title, 12.7, titleItems},
    {BandKind::ColumnHeader, 16.4, columnItems}, {BandKind::Detail, 6.6, detailItems},
    {BandKind::PageFooter, 26.5, footerItems},
};

// The detailed list: two blocks of five caption-and-value rows.
constexpr auto leftCaption = [](double top, const char* text) {
    // Ends at 36.3 mm; the values of this block start near 40.2.
    return label(10.6, top, 25.7, 4.5, text, arial10, Align::Right);
};
// Ends at 97.4 + 32.0 = 129.4 mm, with the values at 133.9. A name is passed just for an item that
// the program changes at run time.
constexpr auto rightCaption = [](double top, const char* text, const char* name = nullptr) {
    return label(97.4, top, 32.0, 4.5, text, arial10, Align::Right, 0, black, name);
};
constexpr auto value = [](double left, double top, double width, const char* fieldName,
                          const char* name = nullptr) {
    return field(left, top, width, 4.5, fieldName, arial10Bold, Align::Left, 0, name);
};

// setLaboratoriesRow finds the last row by the names QRLabel11 and QRDBText10, so rename them in
// both places. That row ends at 31.8 + 4.5 = 36.3 mm; the rest of the 42.3 mm band is the gap
// before the next card.
constexpr ItemDesign blockItems[] = {
    leftCaption(6.3, " Nom"),
    value(40.7, 6.3, 48.4, fieldName(CardField::NOMADRESS)),
    rightCaption(6.3, "Téléphone portable"),
    value(133.9, 6.3, 35.7, fieldName(CardField::PORTADRESS)),
    leftCaption(12.7, "Prénom"),
    value(40.2, 12.7, 48.9, fieldName(CardField::PRENADRESS)),
    rightCaption(12.7, "Téléphone domicile"),
    value(133.9, 12.7, 36.2, fieldName(CardField::PHONADRESS)),
    leftCaption(19.1, "Adresse"),
    value(40.2, 19.1, 48.9, fieldName(CardField::RUEADRESS)),
    rightCaption(19.1, "Télécopie"),
    value(133.9, 19.1, 36.2, fieldName(CardField::FAXADRESS)),
    leftCaption(25.4, "Code postal"),
    value(40.2, 25.4, 48.9, fieldName(CardField::CODEADRESS)),
    rightCaption(25.4, "Adresse E Mail"),
    value(133.9, 25.4, 46.3, fieldName(CardField::MAILADRESS)),
    leftCaption(31.8, "Ville"),
    value(40.2, 31.8, 48.9, fieldName(CardField::VILLADRESS)),
    rightCaption(31.8, "Laboratoires", "QRLabel11"),
    value(133.9, 31.8, 46.3, fieldName(CardField::LABODRESS), "QRDBText10"),
};

// No column header is needed, as each value carries its own caption. Header, title and footer are
// the same tables as in listBands, so an edit to them shows in both reports.
constexpr BandDesign detailedBands[] = {
    {BandKind::PageHeader, 26.2, headerGroup},
    {BandKind::Title, 12.7, titleItems},
    {BandKind::Detail, 42.3, blockItems},
    {BandKind::PageFooter, 26.5, footerItems},
};

} // namespace

const ReportDesign listeDesign{previewTitle, listBands};
const ReportDesign listeBisDesign{previewTitle, detailedBands};

} // namespace vorandel::output
