// The label sheet: twelve slots of 94.7 x 45.8 mm, two across and six down, each with three
// centred lines 87.0 mm wide, 4.2 mm inside the slot's left edge. The designer draws the slots'
// outlines; they are no part of the printed page, so they have no item here.

#include "cardtable/card_schema.h"
#include "output/report/design_helpers.h"
#include "output/reports/label_sheet.h"

namespace vorandel::output {

using namespace report;

namespace {

constexpr Font arial13{"Arial", 13, false};
constexpr double lineWidth = 87.0;
constexpr double lineLefts[] = {4.2, 99.5}; // slot lefts 0.0 and 95.2

// The tops of a row's three lines; the same in both columns.
struct RowTops {
    double name, street, town;
};
constexpr RowTops rowTops[] = {
    {10.1, 20.1, 29.1},    {56.6, 66.7, 75.7},    {103.2, 113.2, 122.2},
    {149.8, 159.8, 168.8}, {194.2, 204.3, 213.3}, {240.8, 250.8, 259.8},
};
constexpr double nameHeight = 9.0;
constexpr double streetHeight = 6.1;
constexpr double townHeight = 9.0;

// In reading order: row 1 left, row 1 right, row 2 left ...
constexpr const char* nameLines[labelSlots] = {
    "QRLabel1",  "QRLabel4",  "QRLabel7",  "QRLabel10", "QRLabel13", "QRLabel16",
    "QRLabel19", "QRLabel22", "QRLabel25", "QRLabel28", "QRLabel31", "QRLabel34",
};
constexpr const char* townLines[labelSlots] = {
    "QRLabel3",  "QRLabel6",  "QRLabel9",  "QRLabel12", "QRLabel15", "QRLabel18",
    "QRLabel21", "QRLabel24", "QRLabel27", "QRLabel30", "QRLabel33", "QRLabel36",
};

constexpr ItemDesign line(ItemKind kind, double left, double top, double height, const char* text,
                          const char* name) {
    return {kind, left, top, lineWidth, height, text, name, arial13, Align::Center, 0, titleGrey};
}

constexpr auto slotItems = [] {
    std::array<ItemDesign, 3 * labelSlots> out{};
    std::size_t i = 0;
    for (int slot = 0; slot < labelSlots; ++slot) {
        const double left = lineLefts[slot % 2];
        const RowTops& tops = rowTops[slot / 2];
        out[i++] = line(ItemKind::Label, left, tops.name, nameHeight, "", nameLines[slot]);
        out[i++] = line(ItemKind::Field, left, tops.street, streetHeight,
                        fieldName(CardField::RUEADRESS), nullptr);
        out[i++] = line(ItemKind::Label, left, tops.town, townHeight, "", townLines[slot]);
    }
    return out;
}();

constexpr BandDesign bands[] = {{BandKind::Detail, bandAreaHeightMm, slotItems}};

} // namespace

const ReportDesign etiquettesDesign{nullptr, bands};

QString nameLineOf(int slot) {
    return QString::fromLatin1(nameLines[slot]);
}

QString townLineOf(int slot) {
    return QString::fromLatin1(townLines[slot]);
}

} // namespace vorandel::output
