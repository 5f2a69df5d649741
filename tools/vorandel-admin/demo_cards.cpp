/*
 * Builds invented address cards from a card number and posts them into an open table. makeCard
 * seeds a small generator with the number, draws category, sex, birth year, town and names, then
 * derives the fields from these shared draws so that they agree with each other. The draws run in
 * sequence, so adding, removing or moving one changes what follows it in the same card but leaves
 * other cards alone. appendDemoCards maps the field names to columns once, then inserts, fills and
 * posts card by card, deleting at once those marked so.
 */
#include "demo_cards.h"

#include "demo_words.h"

#include <array>
#include <cstdio>

namespace vorandel::demo {

namespace {

// splitmix64: tiny, fast and identical on every platform (std distributions are not).
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ULL + 0x5BD1E995ULL) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n-1; n must not be 0, so pick needs a non-empty list.
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
    bool percent(unsigned p) { return below(100) < p; }
    template <class T> const T& pick(std::span<const T> list) { return list[below(list.size())]; }

private:
    std::uint64_t s_;
};

// Patients by far the largest category.
constexpr std::array<unsigned, 12> kCategoryWeights = {700, 60, 40, 30, 15, 20,
                                                       25,  10, 30, 15, 20, 15};

// Walks the weights, taking each off r until r falls inside one. The total is 980, so r = 730
// passes Patients (700), leaves 30, and lands in category 1 (30 < 60). Since r starts below the
// total, the last return is never reached.
unsigned pickCategory(Rng& rng) {
    unsigned total = 0;
    for (unsigned w : kCategoryWeights)
        total += w;
    unsigned r = rng.below(total);
    for (unsigned c = 0; c < kCategoryWeights.size(); ++c) {
        if (r < kCategoryWeights[c])
            return c;
        r -= kCategoryWeights[c];
    }
    return 0;
}

std::string twoDigits(unsigned v) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02u", v % 100);
    return buf;
}

// Each group brings its own leading dot, so the result is appended straight to a prefix: "05.49"
// and 3 groups give "05.49.07.31.88".
std::string phoneGroups(Rng& rng, int groups) {
    std::string s;
    for (int g = 0; g < groups; ++g) {
        s += '.';
        s += twoDigits(rng.below(100));
    }
    return s;
}

// "Lefèvre" from "LEFÈVRE": first letter of each word kept, the rest lower-cased (UTF-8 aware
// for the accented capitals the lists use).
std::string titleCase(std::string_view upper) {
    std::string out;
    bool wordStart = true;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(upper[i]);
        if (c >= 'A' && c <= 'Z') {
            out += wordStart ? char(c) : char(c - 'A' + 'a');
            wordStart = false;
        } else if (c == 0xC3 && i + 1 < upper.size()) {
            unsigned char c2 = static_cast<unsigned char>(upper[i + 1]);
            out += char(c);
            // In UTF-8 the capitals À to Þ are C3 80 to C3 9E and their small letters lie 0x20
            // higher: É (C3 89) becomes é (C3 A9).
            out += (!wordStart && c2 >= 0x80 && c2 <= 0x9E) ? char(c2 + 0x20) : char(c2);
            wordStart = false;
            ++i;
        } else if (c == 0xC5 && i + 1 < upper.size() && upper[i + 1] == '\x92') {
            // Œ is C5 92 and œ is C5 93, so the 0x20 step does not apply here.
            out += wordStart ? "Œ" : "œ";
            wordStart = false;
            ++i;
        } else {
            out += char(c);
            wordStart = (c == ' ' || c == '-' || c == '\'');
        }
    }
    return out;
}

// ASCII form for e-mail addresses: accents dropped, blanks and apostrophes removed.
std::string mailPart(std::string_view utf8) {
    // kFrom and kTo are paired by index, so an entry added to one needs its partner at the same
    // place in the other.
    static constexpr std::string_view kFrom[] = {
        "à", "â", "ä", "ç", "é", "è", "ê", "ë", "î", "ï", "ô", "ö", "ù", "û", "ü", "ÿ",
        "œ", "À", "Â", "Ç", "É", "È", "Ê", "Ë", "Î", "Ï", "Ô", "Ö", "Ù", "Û", "Ü", "Œ"};
    static constexpr std::string_view kTo[] = {
        "a",  "a", "a", "c", "e", "e", "e", "e", "i", "i", "o", "o", "u", "u", "u", "y",
        "oe", "a", "a", "c", "e", "e", "e", "e", "i", "i", "o", "o", "u", "u", "u", "oe"};
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        bool replaced = false;
        for (std::size_t k = 0; k < std::size(kFrom); ++k) {
            if (utf8.substr(i, kFrom[k].size()) == kFrom[k]) {
                out += kTo[k];
                i += kFrom[k].size();
                replaced = true;
                break;
            }
        }
        if (replaced)
            continue;
        // Hyphens pass through: Jean-François gives jean-francois, while D'ARTAGNAN gives
        // dartagnan.
        char c = utf8[i++];
        if (c == ' ' || c == '\'')
            continue;
        out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return out;
}

std::string date(unsigned day, unsigned month, unsigned year) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04u", day, month, year);
    return buf;
}

// French social security number, 13 digits plus the two-digit key (97 - n mod 97).
std::string socialSecurity(Rng& rng, bool male, unsigned year, unsigned month,
                           std::string_view postalCode) {
    // Sex, year, month, department, then two groups of 001 to 999 make 13 digits. A man with year
    // 50, month 3, department 86 and groups 001 and 001 gets 1500386001001; its remainder by 97 is
    // 52, so the key is 45. postalCode must start with two digits.
    std::uint64_t n = male ? 1 : 2;
    n = n * 100 + year % 100;
    n = n * 100 + month;
    n = n * 100 + static_cast<unsigned>((postalCode[0] - '0') * 10 + (postalCode[1] - '0'));
    n = n * 1000 + 1 + rng.below(999);
    n = n * 1000 + 1 + rng.below(999);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%013llu%02u", static_cast<unsigned long long>(n),
                  static_cast<unsigned>(97 - n % 97));
    return buf;
}

std::string memoLines(Rng& rng, std::span<const std::string_view> lines, unsigned count,
                      bool dated) {
    std::string memo;
    unsigned year = 2015 + rng.below(8);
    for (unsigned k = 0; k < count; ++k) {
        if (k)
            memo += "\r\n";
        if (dated) {
            // Line k falls in year + k, so dated lines run from oldest to newest. Days stop at 28,
            // which is valid in every month.
            memo += date(1 + rng.below(28), 1 + rng.below(12), year + k);
            memo += " : ";
        }
        memo += rng.pick(lines);
    }
    return memo;
}

} // namespace

// An unknown field name gives the same empty string as a field left empty.
std::string DemoCard::value(std::string_view field) const {
    for (const auto& [name, v] : values)
        if (name == field)
            return v;
    return {};
}

DemoCard makeCard(std::uint64_t i) {
    Rng rng(i);
    DemoCard card;
    auto& v = card.values;
    // Twelve must match the number of categories, as the card number itself becomes the index;
    // those cards make no category draw.
    const unsigned category = i < 12 ? static_cast<unsigned>(i) : pickCategory(rng);
    const bool patient = category == 0;
    const bool male = rng.percent(48);
    const unsigned birthYear = 1925 + rng.below(90);
    const unsigned birthMonth = 1 + rng.below(12);
    // One town gives the postal code, the town name, the landline prefix and the department in the
    // social security number, so these agree.
    const Town& town = rng.pick(towns());

    std::string surname(rng.pick(surnames()));
    if (rng.percent(12)) {
        surname += '-';
        surname += rng.pick(surnames());
    }
    if (rng.percent(8))
        surname = titleCase(surname);
    std::string first(male ? rng.pick(maleFirstNames()) : rng.pick(femaleFirstNames()));
    // Men take entry 0; women born after 1990 take entry 1 six times in ten, and all other women
    // entry 2. The draw is made only for those younger women.
    std::string_view civil = male                                  ? civilStates()[0]
                             : birthYear > 1990 && rng.percent(60) ? civilStates()[1]
                                                                   : civilStates()[2];

    std::string street;
    if (rng.percent(85)) {
        street = std::to_string(1 + rng.below(180));
        if (rng.percent(6))
            street += " bis";
        street += ", ";
    }
    street += rng.pick(streetKinds());
    street += ' ';
    street += rng.pick(streetNames());
    // Categories with an empty workplace make no draw here.
    if (!patient && !workplaces()[category].empty() && rng.percent(50))
        street = std::string(workplaces()[category]) + ", " + street;

    // Every field is added even when empty: createDemoTable and appendDemoCards match values to
    // columns by position, using one card's names for all.
    v.emplace_back("ADCLEUNIK",
                   patient ? socialSecurity(rng, male, birthYear, birthMonth, town.postalCode)
                           : std::string());
    v.emplace_back("NOMADRESS", surname);
    v.emplace_back("PRENADRESS", category == 11 && rng.percent(30) ? std::string() : first);
    v.emplace_back("CODEADRESS", std::string(town.postalCode));
    v.emplace_back("AGEADRESS",
                   patient ? date(1 + rng.below(28), birthMonth, birthYear) : std::string());
    v.emplace_back("TYPEADRESS", std::string(categories()[category]));
    v.emplace_back("NATIADRESS", std::string(rng.pick(nationalities())));
    v.emplace_back("PROFADRESS", patient ? std::string(rng.pick(patientProfessions())) : "");
    v.emplace_back("RUEADRESS", street);
    v.emplace_back("VILLADRESS", std::string(town.name));
    v.emplace_back("PHONADRESS", rng.percent(80)
                                     ? std::string(town.phonePrefix) + phoneGroups(rng, 3)
                                     : std::string());
    v.emplace_back("PORTADRESS", rng.percent(60)
                                     ? (rng.percent(70) ? "06" : "07") + phoneGroups(rng, 4)
                                     : std::string());
    v.emplace_back("FAXADRESS", !patient && rng.percent(60)
                                    ? std::string(town.phonePrefix) + phoneGroups(rng, 3)
                                    : std::string());
    // The address uses the drawn first name even where PRENADRESS was left empty.
    v.emplace_back("MAILADRESS", rng.percent(35) ? mailPart(first) + "." + mailPart(surname) + "@" +
                                                       std::string(rng.pick(mailDomains()))
                                                 : std::string());
    v.emplace_back("REMADRESS", patient && rng.percent(25)
                                    ? memoLines(rng, livingConditions(), 1 + rng.below(3), false)
                                    : std::string());
    v.emplace_back("HOMEDRESS", patient ? std::string(rng.pick(insuranceFunds())) : "");
    v.emplace_back("MEDECIN", patient ? std::string(rng.pick(doctors())) : "");
    v.emplace_back("ASSURANCE", patient ? std::string(rng.pick(insurances())) : "");
    v.emplace_back("CIVILDRESS", std::string(civil));
    v.emplace_back("CONSULTS", patient && rng.percent(35)
                                   ? memoLines(rng, consultationNotes(), 1 + rng.below(4), true)
                                   : std::string());
    v.emplace_back("DOSSIER", patient ? std::to_string(20000000 + i) : std::string());
    v.emplace_back("LABODRESS", category == 10 ? std::string(rng.pick(laboratories())) : "");
    v.emplace_back("SITUATION", patient ? std::string(rng.pick(situations())) : "");
    // The first twelve are exempt, so each category keeps a card that is not deleted.
    card.deleted = i >= 12 && rng.percent(2);
    return card;
}

void appendDemoCards(dbase::Table& table, std::uint64_t first, std::uint64_t count) {
    if (count == 0)
        return;
    std::vector<int> columns;
    for (const auto& [name, value] : makeCard(first).values)
        columns.push_back(table.fieldIndex(name));
    // Checked before the first insert, so no card is posted into a table that lacks a field.
    for (int c : columns)
        if (c < 0)
            throw Error("La table n'a pas les champs d'une table de fiches");
    for (std::uint64_t i = first; i < first + count; ++i) {
        DemoCard card = makeCard(i);
        table.insert();
        for (std::size_t k = 0; k < card.values.size(); ++k)
            if (!card.values[k].second.empty())
                table.setValue(columns[k], card.values[k].second);
        table.post();
        if (card.deleted) {
            // deleteCurrent acts on the current record, so the card just posted must be current
            // and, being the newest, the last physical record; otherwise another card would be
            // deleted.
            if (table.currentRecord() != table.physicalRecordCount())
                throw Error("La fiche de démonstration enregistrée n'est pas la fiche courante");
            table.deleteCurrent();
        }
    }
}

} // namespace vorandel::demo
