#pragma once

// The fourteen web sites of the web links window, top to bottom.

namespace vorandel::reference {

// The kind of site, which also chooses its thumbnail.
enum class SiteKind {
    PatientAdvice,
    Ambulances,
    HealthInsurance,
    DentalSurgeons,
    MedicalDirectories,
    OrderOfDoctors,
    SalesRepresentatives,
    HealthInnovation,
    MutualInsurers,
    HealthPortal,
    Physiotherapy,
    Midwives,
    Pharmacists,
    RegionalHealth,
};

struct InternetLink {
    const char* caption; // the site's address as shown, and as copied
    const char* url;     // the page a click opens
    SiteKind kind;
};

inline constexpr int internetLinkCount = 14;
extern const InternetLink internetLinks[internetLinkCount];

} // namespace vorandel::reference
