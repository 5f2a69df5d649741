// The file-structure report: one page of fixed texts describing the card table.

#include "output/report/design_helpers.h"
#include "output/reports/report_designs.h"

namespace vorandel::output {

using namespace report;

namespace {

// One caption and value pair; top is in millimetres from the top of the band.
struct Info {
    double top;
    const char* caption;
    const char* value;
};
// Fixed texts, not read from the table: a change of the table's structure has to be entered here
// by hand. "25 champs" must agree with the number of entries in fieldRows.
constexpr Info infos[] = {
    {45.2, "Fichier", "Vorandel.dbf"},        {51.6, "Format", "dBase pour Windows"},
    {57.9, "Date de création", "09/10/2004"}, {64.3, "Nombre de champs", "25 champs"},
    {70.6, "Index secondaire", "NOMADRESS"},
};

// Sizes and decimals are texts, so that "-" can stand where a field has none.
struct FieldRow {
    double top;
    const char* name;
    const char* type;
    const char* size;
    const char* decimals;
};
// Rows are 5.2 or 5.3 mm apart. The last one ends at 220.1 + 5.0 = 225.1 mm; rows added below it
// must stay clear of the footer, which begins near 251.6.
constexpr FieldRow fieldRows[] = {
    {93.1, "ADCLEUNIK", "Caractère", "100 octets", "-"},
    {98.4, "NOMADRESS", "Caractère", "100 octets", "-"},
    {103.7, "PRENADRESS", "Caractère", "120 octets", "-"},
    {109.0, "PHOTADRESS", "Binaire", "-", "-"},
    {114.3, "CODEADRESS", "Caractère", "5 octets", "-"},
    {119.6, "TYPEADRESS", "Caractère", "50 octets", "-"},
    {124.9, "NATIADRESS", "Caractère", "50 octets", "-"},
    {130.2, "PROFADRESS", "Caractère", "100 octets", "-"},
    {135.5, "RUEADRESS", "Caractère", "200 octets", "-"},
    {140.8, "VILLADRESS", "Caractère", "80 octets", "-"},
    {146.1, "PAYSADRESS", "Caractère", "50 octets", "-"},
    {151.3, "PHONADRESS", "Caractère", "30 octets", "-"},
    {156.6, "PORTADRESS", "Caractère", "30 octets", "-"},
    {161.9, "FAXADRESS", "Caractère", "30 octets", "-"},
    {167.2, "REMADRESS", "Mémo", "-", "-"},
    {172.5, "MAILADRESS", "Caractère", "150 octets", "-"},
    {177.8, "HOMEDRESS", "Caractère", "200 octets", "-"},
    {183.1, "MEDECIN", "Caractère", "100 octets", "-"},
    {188.4, "ASSURANCE", "Caractère", "240 octets", "-"},
    {193.7, "CIVILDRESS", "Caractère", "240 octets", "-"},
    {199.0, "CONSULTS", "Mémo", "-", "-"},
    {204.3, "LABODRESS", "Caractère", "240 octets", "-"},
    {209.6, "SITUATION", "Caractère", "240 octets", "-"},
    {214.8, "AGEADRESS", "Caractère", "10 octets", "-"},
    {220.1, "DOSSIER", "Caractère", "100 octets", "-"},
};

// The first two edges also place the captions and values of infoItems, so moving one shifts both
// tables together.
constexpr double nameLeft = 21.2, typeLeft = 65.6, sizeLeft = 105.8, decimalsLeft = 137.6;

// Names right-aligned in their box; the other columns start at their left edge.
constexpr auto row = [](double top, const char* name, const char* type, const char* size,
                        const char* decimals, Font font) {
    // The auto-sized columns have width 0 and do not wrap, so a text must fit before the next
    // column: a type has 105.8 - 65.6 = 40.2 mm.
    return std::array<ItemDesign, 4>{
        label(nameLeft, top, 36.2, 5.0, name, font, Align::Right),
        label(typeLeft, top, 0, 5.0, type, font, Align::Left, AutoSize),
        label(sizeLeft, top, 0, 5.0, size, font, Align::Left, AutoSize),
        label(decimalsLeft, top, 0, 5.0, decimals, font, Align::Left, AutoSize)};
};

// The two horizontal lines, at 42.1 and 78.1 mm, enclose the info rows. The vertical ones run from
// 36.0 to 84.7 and so cross both.
constexpr std::array<ItemDesign, 5> frameItems = {
    label(9.0, 29.1, 171.7, 9.0, "Structure de la table", Font{"Arial", 22, false}, Align::Center,
          0, titleGrey),
    rect(9.5, 42.1, 171.7, 0.5, grey),
    rect(9.5, 78.1, 171.7, 0.5, grey),
    rect(19.6, 36.0, 0.5, 48.7, grey),
    rect(169.9, 36.0, 0.5, 48.7, grey),
};

// Filled at compile time, two items per entry: five infos give ten items. The size follows the
// table, so a new entry needs no other change here.
constexpr auto infoItems = [] {
    std::array<ItemDesign, 2 * std::size(infos)> out{};
    std::size_t i = 0;
    for (const Info& info : infos) {
        out[i++] = label(nameLeft, info.top, 36.2, 5.0, info.caption, arial10, Align::Right);
        out[i++] =
            label(typeLeft, info.top, 0, 5.0, info.value, arial10Bold, Align::Left, AutoSize);
    }
    return out;
}();

// Four items per row, with the bold heading row first: 4 * (1 + 25) = 104 items. The extra 1 in
// the size is that heading.
constexpr auto tableItems = [] {
    std::array<ItemDesign, 4 * (1 + std::size(fieldRows))> out{};
    std::size_t i = 0;
    for (const ItemDesign& item : row(84.7, "CHAMPS", "TYPE", "TAILLE", "DECIMAL", arial10Bold))
        out[i++] = item;
    for (const FieldRow& r : fieldRows)
        for (const ItemDesign& item : row(r.top, r.name, r.type, r.size, r.decimals, arial10))
            out[i++] = item;
    return out;
}();

// The whole page is one detail band, which is why CardReports can render it with a SingleBand and
// no walk through the cards.
constexpr auto detailItems = join(headerGroup, frameItems, infoItems, tableItems,
                                  footerGroup(9.0, 251.6, 3.7, 254.5, 119.6, 259.3, 168.0, 255.1));

constexpr BandDesign bands[] = {{BandKind::Detail, 276.8, detailItems}};

} // namespace

const ReportDesign fichierDesign{nullptr, bands};

} // namespace vorandel::output
