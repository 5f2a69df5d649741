#pragma once

// Building blocks of the report designs: item makers, the program's colours and fonts, and the
// header and footer decoration that every report of the program shares. All constant.

#include "output/report/report.h"

#include <array>
#include <cstddef>

namespace vorandel::report {

inline constexpr QRgb darkBlue = qRgb(4, 22, 154);
inline constexpr QRgb grey = qRgb(128, 128, 128);
inline constexpr QRgb titleGrey = qRgb(73, 73, 73);
inline constexpr QRgb memoBlue = qRgb(0, 64, 128);

inline constexpr Font arial10{"Arial", 10, false};
inline constexpr Font arial10Bold{"Arial", 10, true};

inline constexpr const char* logoPicture = ":/report/logo.svg";
inline constexpr const char* wordMarkPicture = ":/report/wordmark.svg";

constexpr ItemDesign label(double left, double top, double width, double height, const char* text,
                           Font font = arial10, Align align = Align::Left, std::uint8_t flags = 0,
                           QRgb colour = black, const char* name = nullptr) {
    return {ItemKind::Label, left, top, width, height, text, name, font, align, flags, colour};
}

constexpr ItemDesign field(double left, double top, double width, double height,
                           const char* fieldName, Font font = arial10, Align align = Align::Left,
                           std::uint8_t flags = 0, const char* name = nullptr) {
    return {ItemKind::Field, left, top, width, height, fieldName, name, font, align, flags};
}

constexpr ItemDesign rect(double left, double top, double width, double height, QRgb colour) {
    return {ItemKind::Rect, left,    top,         width, height, nullptr,
            nullptr,        arial10, Align::Left, 0,     colour};
}

constexpr ItemDesign frame(double left, double top, double width, double height) {
    return {ItemKind::Frame, left, top, width, height};
}

constexpr ItemDesign memo(double left, double top, double width, double height,
                          const char* fieldName, QRgb frameColour, Font font = arial10) {
    return {ItemKind::Memo, left, top,         width, height,     fieldName,
            nullptr,        font, Align::Left, 0,     frameColour};
}

constexpr ItemDesign picture(double left, double top, double width, double height,
                             const char* resource) {
    return {ItemKind::Picture, left, top, width, height, resource};
}

constexpr ItemDesign gradient(double left, double top, double width, double height, QRgb from,
                              QRgb to) {
    return {ItemKind::Gradient, left, top,  width, height, nullptr, nullptr, arial10,
            Align::Left,        0,    from, to};
}

// The header group: the blue-to-white bar, the blue block over its left end, the logo.
inline constexpr std::array<ItemDesign, 3> headerGroup = {
    gradient(9.5, 8.5, 136.8, 10.8, darkBlue, white),
    rect(16.9, 4.2, 6.6, 19.3, darkBlue),
    picture(148.2, 2.1, 32.0, 21.4, logoPicture),
};

// The footer group at the places a template gives: the grey rule, the word-mark, the
// white-to-blue bar and the blue block over its right end.
constexpr std::array<ItemDesign, 4> footerGroup(double ruleLeft, double ruleTop, double markLeft,
                                                double markTop, double barLeft, double barTop,
                                                double blockLeft, double blockTop) {
    return {rect(ruleLeft, ruleTop, 171.7, 0.5, grey),
            picture(markLeft, markTop, 114.0, 21.4, wordMarkPicture),
            gradient(barLeft, barTop, 61.6, 10.8, white, darkBlue),
            rect(blockLeft, blockTop, 6.6, 19.3, darkBlue)};
}

// One constant array from several, in order (a band made of groups).
template <std::size_t... N> constexpr auto join(const std::array<ItemDesign, N>&... parts) {
    std::array<ItemDesign, (N + ...)> out{};
    std::size_t i = 0;
    (([&] {
         for (const ItemDesign& item : parts)
             out[i++] = item;
     }()),
     ...);
    return out;
}

} // namespace vorandel::report
