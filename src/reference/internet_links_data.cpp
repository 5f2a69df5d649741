/*
 * Holds the single definition of the site list, which the web links window reads by index for its
 * labels, its thumbnails and its copied text.
 */
#include "reference/internet_links.h"

namespace vorandel::reference {

// Row order is screen order. A row beyond internetLinkCount does not compile, while a missing one
// would leave null strings, so change the count together with the rows. Caption and url may
// differ: the health innovation row shows one site and opens another. The first row's url is also
// what gets copied.
const InternetLink internetLinks[internetLinkCount] = {
    {"https://www.france-assos-sante.org", "https://www.france-assos-sante.org/sante-info-droits/",
     SiteKind::PatientAdvice},
    {"https://federationnationaleambulanciersprives.fr",
     "https://federationnationaleambulanciersprives.fr", SiteKind::Ambulances},
    {"https://www.ameli.fr", "https://www.ameli.fr", SiteKind::HealthInsurance},
    {"https://www.ordre-chirurgiens-dentistes.fr", "https://www.ordre-chirurgiens-dentistes.fr",
     SiteKind::DentalSurgeons},
    {"https://annuairesante.ameli.fr", "https://annuairesante.ameli.fr",
     SiteKind::MedicalDirectories},
    {"https://www.conseil-national.medecin.fr", "https://www.conseil-national.medecin.fr/annuaire",
     SiteKind::OrderOfDoctors},
    {"https://www.leem.org", "https://www.leem.org", SiteKind::SalesRepresentatives},
    {"https://esante.gouv.fr", "https://annuaire.sante.fr", SiteKind::HealthInnovation},
    {"https://www.mutualite.fr", "https://www.mutualite.fr", SiteKind::MutualInsurers},
    {"https://www.sante.fr", "https://www.sante.fr", SiteKind::HealthPortal},
    {"https://www.ordremk.fr", "https://www.ordremk.fr", SiteKind::Physiotherapy},
    {"https://www.ordre-sages-femmes.fr", "https://www.ordre-sages-femmes.fr", SiteKind::Midwives},
    {"https://www.fspf.fr", "https://www.fspf.fr", SiteKind::Pharmacists},
    {"https://www.ars.sante.fr", "https://www.ars.sante.fr", SiteKind::RegionalHealth},
};

} // namespace vorandel::reference
