#pragma once

// The design shared by the reference reports, in millimetres: A4 portrait, 10 mm margins, Arial
// 10 points by default; five bands 190 mm wide on white. Positions are (left, top) within a band.

namespace vorandel::reference::layout {

struct Rgb {
    int r, g, b;
};
struct BoxMm {
    double left, top, width, height;
};

inline constexpr double pageWidthMm = 210.0;
inline constexpr double pageHeightMm = 297.0;
inline constexpr double marginMm = 10.0;
inline constexpr double bandWidthMm = 190.0;
inline constexpr const char* fontFamily = "Arial";
inline constexpr double defaultPointSize = 10.0;

inline constexpr Rgb darkBlue{4, 22, 154};
inline constexpr Rgb titleGrey{73, 73, 73};

// Page header, on every page, the first included.
inline constexpr double pageHeaderHeightMm = 26.2;
inline constexpr BoxMm headerGradient{9.5, 8.5, 136.8, 10.8}; // dark blue to white
inline constexpr BoxMm headerBlock{16.9, 4.2, 6.6, 19.3};     // solid dark blue
inline constexpr BoxMm headerLogo{148.2, 2.1, 32.0, 21.4};

// Title, first page only: the report title centred between two grey rules.
inline constexpr double titleHeightMm = 12.7;
inline constexpr double titlePointSize = 22.0;
inline constexpr BoxMm titleRuleTop{9.0, 1.1, 171.7, 0.5};
inline constexpr BoxMm titleRuleBottom{9.0, 11.6, 171.7, 0.5};

// Column header, at the top of every page: bold titles framed on their right edge.
inline constexpr double columnHeaderHeightMm = 16.4;
inline constexpr double columnTitleTopMm = 6.3;

// Page footer, on every page, the last included.
inline constexpr double pageFooterHeightMm = 26.5;
inline constexpr BoxMm footerRule{9.0, 0.5, 171.7, 0.5};
inline constexpr BoxMm footerWordMark{3.2, 4.2, 114.0, 21.4};
inline constexpr BoxMm footerGradient{119.6, 9.5, 61.6, 10.8}; // white to dark blue
inline constexpr BoxMm footerBlock{168.0, 5.3, 6.6, 19.3};

} // namespace vorandel::reference::layout
