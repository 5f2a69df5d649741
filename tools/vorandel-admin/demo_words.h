#pragma once

// Word lists the demo cards are drawn from (UTF-8).

#include <span>
#include <string_view>

namespace vorandel::demo {

struct Town {
    std::string_view name;
    std::string_view postalCode;
    std::string_view phonePrefix; // first two groups, e.g. "05.49"
};

// The twelve categories, civil states, family situations and insurance covers, exactly as the
// program stores them.
std::span<const std::string_view> categories();
std::span<const std::string_view> civilStates();
std::span<const std::string_view> situations();
std::span<const std::string_view> insurances();

std::span<const std::string_view> surnames();
std::span<const std::string_view> maleFirstNames();
std::span<const std::string_view> femaleFirstNames();
std::span<const std::string_view> streetKinds();
std::span<const std::string_view> streetNames();
std::span<const Town> towns();
std::span<const std::string_view> nationalities();
std::span<const std::string_view> patientProfessions();
std::span<const std::string_view> doctors();
std::span<const std::string_view> laboratories();
std::span<const std::string_view> insuranceFunds();
std::span<const std::string_view> mailDomains();
std::span<const std::string_view> livingConditions();
std::span<const std::string_view> consultationNotes();
// Where professionals of a category work, e.g. "Cabinet médical" (index = category).
std::span<const std::string_view> workplaces();

} // namespace vorandel::demo
