// The card report: one detail band making the whole page.

#include "cardtable/card_schema.h"
#include "output/report/design_helpers.h"
#include "output/reports/report_designs.h"

namespace vorandel::output {

using namespace report;

namespace {

// Captions are right-aligned and end at 10.6 + 36.2 = 46.8 mm, which leaves 4.0 mm before the
// values at 50.8.
constexpr auto caption = [](double top, const char* text) {
    return label(10.6, top, 36.2, 5.0, text, arial10, Align::Right);
};
// The fieldName parameter hides the function of the same name inside this lambda; callers pass
// that function's result. The widest values, 53.2 mm, end at 104.0, 4.0 mm short of the memo that
// starts at 108.0.
constexpr auto value = [](double top, const char* fieldName, double width) {
    return field(50.8, top, width, 5.0, fieldName, arial10Bold);
};

constexpr std::array<ItemDesign, 47> body = {
    rect(9.5, 30.7, 171.7, 0.5, grey),
    label(0, 31.8, bandWidthMm, 8.7, "", Font{"Arial", 20, false}, Align::Center, 0, black,
          "QRLabel1"),
    rect(9.5, 40.7, 171.7, 0.5, grey),

    caption(51.3, "Date"),
    ItemDesign{ItemKind::Date, 50.8, 51.3, 0, 5.0, nullptr, nullptr, arial10Bold, Align::Left,
               AutoSize},
    caption(57.7, "N° Identification"),
    value(57.7, fieldName(CardField::DOSSIER), 43.1),
    caption(66.1, "Catégorie"),
    value(66.1, fieldName(CardField::TYPEADRESS), 43.1),
    caption(72.5, "Date de naissance"),
    value(72.5, fieldName(CardField::AGEADRESS), 43.1),
    caption(78.8, "Etat civil"),
    value(78.8, fieldName(CardField::CIVILDRESS), 43.1),
    caption(87.3, "Nationalité"),
    value(87.3, fieldName(CardField::NATIADRESS), 43.1),
    caption(94.2, "Profession"),
    value(94.2, fieldName(CardField::PROFADRESS), 43.1),
    caption(102.7, "Médecin"),
    label(50.8, 102.7, 0, 5.0, "Docteur", arial10, Align::Left, AutoSize),
    field(64.3, 102.7, 33.9, 5.0, fieldName(CardField::MEDECIN), arial10Bold),
    caption(111.1, "Adresse"),
    value(111.1, fieldName(CardField::RUEADRESS), 53.2),
    caption(117.5, "Code postal"),
    value(117.5, fieldName(CardField::CODEADRESS), 43.1),
    caption(123.8, "Ville"),
    value(123.8, fieldName(CardField::VILLADRESS), 53.2),
    caption(132.3, "Téléphone portable"),
    value(132.3, fieldName(CardField::PORTADRESS), 48.9),
    caption(138.6, "Téléphone domicile"),
    value(138.6, fieldName(CardField::PHONADRESS), 48.9),
    caption(145.0, "Télécopie"),
    value(145.0, fieldName(CardField::FAXADRESS), 48.9),
    caption(151.3, "Adresse E Mail"),
    value(151.3, fieldName(CardField::MAILADRESS), 53.2),
    caption(159.8, "N° de Sécurité sociale"),
    value(159.8, fieldName(CardField::ADCLEUNIK), 53.2),
    caption(166.2, "Situation matrimoniale"),
    value(166.2, fieldName(CardField::SITUATION), 53.2),
    caption(172.5, "Régime d' assurances"),
    value(172.5, fieldName(CardField::ASSURANCE), 53.2),
    caption(178.9, "Caisses"),
    value(178.9, fieldName(CardField::HOMEDRESS), 53.2),

    label(10.6, 189.4, 93.4, 5.0, "Conditions de vie", arial10Bold, Align::Center),
    memo(10.6, 199.0, 93.4, 44.7, fieldName(CardField::REMADRESS), memoBlue),
    memo(108.0, 48.7, 72.8, 195.0, fieldName(CardField::CONSULTS), memoBlue),
};

// Header, body and footer are joined into one item list because this report has a single band; the
// list reports give them bands of their own.
constexpr auto detailItems =
    join(headerGroup, body, footerGroup(9.5, 251.4, 3.2, 254.0, 119.6, 259.3, 168.0, 255.1));

// One band stands for the whole page, so it prints once for the single row of CurrentCard.
constexpr BandDesign bands[] = {{BandKind::Detail, 276.8, detailItems}};

} // namespace

// A const at namespace scope is local to its source file by default; the extern declaration in
// report_designs.h makes this one visible to card_reports.cpp, so keep that include.
const ReportDesign ficheDesign{previewTitle, bands};

} // namespace vorandel::output
