/*
 * Runs the table commands of vorandel-admin: create, demo, dump, check, repair and reindex. The
 * commands that need an existing table turn their argument into a path with resolveTable, while
 * create and demo make the folder and build the path themselves. Check, repair and reindex end
 * alike: checkTable examines the table, printCheck reports its findings, and the exit code is 0
 * only when the table is consistent. Dump reads through one open table and goes on past values
 * that cannot be read.
 */
#include "admin_commands.h"

#include "base/error.h"
#include "cardtable/card_field_defs.h"
#include "dbase/table.h"
#include "demo_cards.h"
#include "table_check.h"

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace vorandel::admin {

namespace {

constexpr const char* kTableName = "vorandel.dbf";

// Writes the high half of each byte first: 0xE9 gives 14 then 9, so "e9". The loop variable is
// unsigned because a negative char would shift to a negative index into digits.
std::string hex(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// An existing folder is accepted, since create_directories reports no error for it. The
// is_directory test covers a path that exists as something else.
void makeFolder(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
        throw Error("Impossible de créer le dossier " + dir);
}

void printCheck(const CheckResult& r, std::ostream& out) {
    // Notes are printed whatever the verdict; problems are listed only for an inconsistent table.
    for (const auto& note : r.notes)
        out << "Remarque : " << note << ".\n";
    if (r.consistent()) {
        out << "Table cohérente : " << count(r.records, "fiche", "fiches") << " dont "
            << count(r.deleted, "supprimée", "supprimées") << ", "
            << count(r.indexKeys, "clé", "clés") << " dans l'index.\n";
        return;
    }
    out << "Table incohérente (" << count(r.problems.size(), "problème relevé", "problèmes relevés")
        << ") :\n";
    for (const auto& p : r.problems)
        out << "  - " << p << ".\n";
}

} // namespace

std::string count(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n <= 1 ? one : many);
}

std::string resolveTable(const std::string& arg, bool mustExist) {
    std::error_code ec;
    if (fs::is_directory(arg, ec)) {
        const std::string inDir = (fs::path(arg) / kTableName).string();
        // The exact lower-case name wins; the folder is scanned only when that name is absent.
        if (fs::exists(inDir))
            return inDir;
        for (const auto& entry : fs::directory_iterator(arg, ec)) {
            std::string name = entry.path().filename().string();
            // The lower-case copy serves for the comparison only: Vorandel.DBF matches, but the
            // path returned keeps its spelling on disk, which a case-sensitive file system needs.
            // The cast is there because tolower is undefined for negative char values.
            for (char& c : name)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            if (name == kTableName)
                return entry.path().string();
        }
        if (mustExist)
            throw Error("Le dossier " + arg + " ne contient pas de table vorandel.dbf");
        return inDir;
    }
    if (!fs::exists(arg, ec)) {
        if (mustExist)
            throw Error("Le dossier ou le fichier " + arg + " n'existe pas");
        // A path that does not exist is taken as a folder still to be made: /d/new yields
        // /d/new/vorandel.dbf. Nothing is created here.
        return (fs::path(arg) / kTableName).string();
    }
    return arg;
}

// Can work byte by byte because the bytes of a multi-byte UTF-8 character are all 0x80 or above,
// so none looks like an escaped character. Doubling the backslash keeps a typed backslash followed
// by n apart from a real line break.
std::string dumpText(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\n";
            // CR LF is one line break, so its LF is skipped: a, CR, LF, b gives a\nb with a single
            // escape. A CR alone gives the same escape.
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

int createCommand(const std::string& dir, std::ostream& out) {
    makeFolder(dir);
    const std::string path = (fs::path(dir) / kTableName).string();
    dbase::Table::create(path, cardFieldDefs(), vorandel::cardIndexTag);
    out << "Table de fiches vide créée : " << path << "\n";
    return 0;
}

int demoCommand(const std::string& dir, std::uint64_t count, std::ostream& out) {
    makeFolder(dir);
    const std::string path = (fs::path(dir) / kTableName).string();
    demo::createDemoTable(path, count);
    // The parameter count hides the function count() here, so the plural is written out directly.
    out << count << " fiches de démonstration écrites dans " << path << "\n";
    return 0;
}

int dumpCommand(const std::string& target, std::ostream& out, std::ostream& err) {
    dbase::Table table;
    table.open(resolveTable(target, true), "NOMADRESS", dbase::Access::ReadOnly);
    table.setFiltered(false);
    const auto& fields = table.fields();
    std::string line;
    std::size_t unreadable = 0;
    // The file's size asked once per block of cards, not at every value.
    constexpr std::size_t blockRows = 256;
    // Declared after table, so that an exception destroys the scope before the table it was made
    // from.
    std::optional<dbase::Table::ReadScope> scope;
    for (std::size_t row = 0; row < table.visibleCount(); ++row) {
        // True at rows 0, 256, 512 and so on, so a scope exists before the first value is read.
        if (row % blockRows == 0) {
            scope.reset();
            scope.emplace(table);
        }
        line.clear();
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (f)
                line += '\t';
            try {
                const std::string v = table.valueAt(row, static_cast<int>(f));
                line += fields[f].type == dbase::FieldType::Binary ? hex(v) : dumpText(v);
            } catch (const Error& e) {
                // One damaged memo must not hide the other cards.
                ++unreadable;
                // The marker takes the value's place, so the line keeps its number of columns and
                // later fields do not shift.
                line += "[illisible]";
                err << "vorandel-admin : fiche " << table.recordAt(row) << ", champ "
                    << fields[f].name << " : " << e.what() << "\n";
            }
        }
        line += '\n';
        out << line;
    }
    scope.reset();
    table.close();
    if (unreadable > 0)
        err << "vorandel-admin : " << count(unreadable, "valeur illisible", "valeurs illisibles")
            << "\n";
    return unreadable > 0 ? 1 : 0;
}

int checkCommand(const std::string& target, std::ostream& out) {
    const CheckResult r = checkTable(resolveTable(target, true));
    printCheck(r, out);
    return r.consistent() ? 0 : 1;
}

int repairCommand(const std::string& target, std::ostream& out) {
    const std::string dbf = resolveTable(target, true);
    {
        // A writable open makes the repairs: a torn record cut, the memo file's next free block
        // raised over blocks past it, an index that does not match rebuilt.
        dbase::Table table;
        table.open(dbf, vorandel::cardIndexTag);
        // Stops before the reindex below when the table could not be opened for writing. The
        // table's own note becomes the message when it has one.
        if (table.isReadOnly())
            throw Error(table.openNote().empty() ? "La table « " + dbf + " » est en lecture seule"
                                                 : table.openNote());
        // Closed before the next steps, which reach the file by its path and not through this
        // object.
        table.close();
    }
    // The header count and the index, from the records as they now are.
    dbase::Table::reindex(dbf, vorandel::cardIndexTag);
    // Checked after the rebuild, so the exit code speaks of the table as it is left: 1 if problems
    // remain.
    const CheckResult r = checkTable(dbf);
    out << "Table réparée.\n";
    printCheck(r, out);
    return r.consistent() ? 0 : 1;
}

// Goes straight to the rebuild, without the writable open that repair starts with.
int reindexCommand(const std::string& target, std::ostream& out) {
    const std::string dbf = resolveTable(target, true);
    dbase::Table::reindex(dbf, vorandel::cardIndexTag);
    const CheckResult r = checkTable(dbf);
    out << "Index reconstruit.\n";
    printCheck(r, out);
    return r.consistent() ? 0 : 1;
}

} // namespace vorandel::admin
