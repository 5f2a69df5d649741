#pragma once

// The designs of the card-file reports, as constant tables of bands and items.

#include "output/report/report.h"

namespace vorandel::output {

// TQuickReportFiche: one patient's card on one page. QRLabel1: the name title.
extern const report::ReportDesign ficheDesign;
// TQuickReportListe: one line per card. QRLabel1: "Liste des " + category.
extern const report::ReportDesign listeDesign;
// TQuickReportListeBis: a block of contact details per card. QRLabel1: as the list; the
// laboratories row is QRLabel11 (caption) and QRDBText10 (value).
extern const report::ReportDesign listeBisDesign;
// TQuickReportFichier: the fixed page describing the card table's fields.
extern const report::ReportDesign fichierDesign;

inline constexpr const char* previewTitle = " Aperçu avant impression";

} // namespace vorandel::output
