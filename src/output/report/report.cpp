/*
 * Copies a constant design into owned bands and items, then finds and changes those items by name.
 * bands_ is filled only in the constructor, so later text and visibility changes do not invalidate
 * references into it.
 */
#include "output/report/report.h"

#include <stdexcept>

namespace vorandel::report {

Report::Report(const ReportDesign& design)
    : title_(design.title ? QString::fromUtf8(design.title) : QString()) {
    bands_.reserve(design.bands.size());
    for (const BandDesign& b : design.bands) {
        Band band{b.kind, b.height, {}};
        band.items.reserve(b.items.size());
        // Null text and name become empty strings, so all unnamed items share the empty name.
        for (const ItemDesign& d : b.items)
            band.items.push_back({d.kind, d.left, d.top, d.width, d.height,
                                  d.text ? QString::fromUtf8(d.text) : QString(),
                                  d.name ? QString::fromUtf8(d.name) : QString(), d.font, d.align,
                                  d.flags, d.colour, d.colour2});
        bands_.push_back(std::move(band));
    }
}

const Band* Report::band(BandKind kind) const {
    for (const Band& b : bands_)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

Item& Report::item(const QString& name) {
    // If a name is repeated, the first match in band order wins.
    for (Band& b : bands_)
        for (Item& i : b.items)
            if (i.name == name)
                return i;
    throw std::out_of_range("report item " + name.toStdString() + " not in the design");
}

const Item& Report::item(const QString& name) const {
    // The cast only shares the lookup, which changes nothing itself.
    return const_cast<Report*>(this)->item(name);
}

void Report::setVisible(const QString& name, bool visible) {
    Item& i = item(name);
    // The other flags survive: 3 becomes 11 when hidden and 3 again when shown.
    i.flags = visible ? std::uint8_t(i.flags & ~Hidden) : std::uint8_t(i.flags | Hidden);
}

} // namespace vorandel::report
