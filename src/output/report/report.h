#pragma once

// A banded report: a page set-up in millimetres, bands stacked on the page, items placed in
// them. The designs are constant tables (ReportDesign); a Report is a design's working copy whose
// item texts and visibility the program may change between runs, and which keeps them until the
// next change, as a template created once at start-up does.

#include <QRgb>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace vorandel::report {

enum class BandKind : std::uint8_t {
    PageHeader,   // every page, the first included
    Title,        // first page only, under the page header
    ColumnHeader, // every page, above the detail bands
    Detail,       // once per row (once when the source has no row)
    PageFooter,   // at the foot of every page, the last included
};

enum class ItemKind : std::uint8_t {
    Label,    // fixed text (or the text a command sets)
    Field,    // text of the named field of the current row
    Date,     // today's date in the locale's short format
    Rect,     // solid rectangle; a rule is a thin one
    Frame,    // outline of a rectangle
    Memo,     // framed box with the named field's text from its top
    Picture,  // bundled SVG scaled to the box
    Gradient, // horizontal gradient from colour to colour2
};

enum class Align : std::uint8_t { Left, Center, Right };

enum ItemFlag : std::uint8_t {
    AutoSize = 1,     // the box grows with its text instead of wrapping inside it
    CenterOnBand = 2, // horizontally centred on the band's width (with AutoSize)
    FrameRight = 4,   // a thin black line on the box's right edge
    Hidden = 8,
};

struct Font {
    const char* family;
    double points;
    bool bold;
};

inline constexpr QRgb black = 0xff000000;
inline constexpr QRgb white = 0xffffffff;

// One item of a band; positions and sizes in mm from the band's top left corner.
struct ItemDesign {
    ItemKind kind;
    double left, top, width, height;
    const char* text = nullptr; // label text (UTF-8), field name or picture resource
    const char* name = nullptr; // the name commands address it by ("QRLabel1")
    Font font{"Arial", 10, false};
    Align align = Align::Left;
    std::uint8_t flags = 0;
    QRgb colour = black;  // text, fill, frame or gradient start
    QRgb colour2 = white; // gradient end
};

struct BandDesign {
    BandKind kind;
    double height; // mm
    std::span<const ItemDesign> items;
};

struct ReportDesign {
    const char* title; // preview caption and print-job name; nullptr for none
    std::span<const BandDesign> bands;
};

// The page set-up every report shares: A4 portrait, 10 mm margins, bands 190 mm wide.
inline constexpr double pageWidthMm = 210.0;
inline constexpr double pageHeightMm = 297.0;
inline constexpr double marginMm = 10.0;
inline constexpr double bandWidthMm = pageWidthMm - 2 * marginMm;
inline constexpr double bandAreaHeightMm = pageHeightMm - 2 * marginMm;

struct Item {
    ItemKind kind;
    double left, top, width, height;
    QString text;
    QString name;
    Font font;
    Align align;
    std::uint8_t flags;
    QRgb colour, colour2;
    bool visible() const { return !(flags & Hidden); }
};

struct Band {
    BandKind kind;
    double height;
    std::vector<Item> items;
};

class Report {
public:
    explicit Report(const ReportDesign& design);

    QString title() const { return title_; }
    const std::vector<Band>& bands() const { return bands_; }
    const Band* band(BandKind kind) const;

    // The item named name; throws std::out_of_range for a name the design lacks (a program
    // fault, not a user's).
    Item& item(const QString& name);
    const Item& item(const QString& name) const;
    void setText(const QString& name, const QString& text) { item(name).text = text; }
    QString text(const QString& name) const { return item(name).text; }
    void setVisible(const QString& name, bool visible);

    // The printer picked in this report's preview; empty for the system's default printer.
    QString printerName;

private:
    QString title_;
    std::vector<Band> bands_;
};

} // namespace vorandel::report
