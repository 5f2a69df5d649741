#pragma once

// Helpers shared by the engine tests: fixture copies in a temp folder, small table builders.

#include "dbase/table.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <vector>

namespace testsupport {

inline QString sharedFixtures() {
    return QStringLiteral(VORANDEL_SHARED_FIXTURES);
}
inline bool haveSharedFixtures() {
    return QDir(sharedFixtures()).exists();
}

// Copies every file of the fixture folder whose base name is `base` into dir, writable.
// Returns the path of the copied table file.
inline std::string copyFixture(const QTemporaryDir& dir, const QString& sub, const QString& base,
                               const QString& tableName) {
    QDir src(sharedFixtures() + "/" + sub);
    const QStringList names = src.entryList({base + ".*"}, QDir::Files);
    for (const QString& n : names) {
        const QString to = dir.filePath(n);
        QFile::remove(to);
        if (!QFile::copy(src.filePath(n), to))
            qFatal("cannot copy fixture %s", qPrintable(n));
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
    return dir.filePath(tableName).toStdString();
}

inline QByteArray readAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline void writeAll(const std::string& path, const QByteArray& bytes) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", path.c_str());
    f.write(bytes);
}

inline std::string tablePath(const QTemporaryDir& dir, const char* name = "vorandel.dbf") {
    return dir.filePath(QString::fromLatin1(name)).toStdString();
}

// A small table: NOMADRESS C20 (index key), TYPEADRESS C12, NOTES memo, PHOTO binary.
inline std::vector<vorandel::dbase::FieldDef> smallFields() {
    using vorandel::dbase::FieldType;
    return {{"NOMADRESS", FieldType::Character, 20, 0},
            {"TYPEADRESS", FieldType::Character, 12, 0},
            {"NOTES", FieldType::Memo, 10, 0},
            {"PHOTO", FieldType::Binary, 10, 0}};
}

// Appends a card with the given surname and category.
inline void addCard(vorandel::dbase::Table& t, const std::string& name, const std::string& type,
                    const std::string& notes = {}) {
    t.insert();
    t.setValue("NOMADRESS", name);
    t.setValue("TYPEADRESS", type);
    if (!notes.empty())
        t.setValue("NOTES", notes);
    t.post();
}

// The surnames of the visible list, in order.
inline std::vector<std::string> visibleNames(const vorandel::dbase::Table& t) {
    std::vector<std::string> out;
    const int f = t.fieldIndex("NOMADRESS");
    for (std::size_t i = 0; i < t.visibleCount(); ++i)
        out.push_back(t.valueAt(i, f));
    return out;
}

// Six cards in surname order A..F (Aubert, Bernard, Colin, Dupont, Etienne, Fabre); the
// category of each is given by the letters of `types` (P = Patients, M = Médecins, D = Divers).
inline void fillSix(vorandel::dbase::Table& t, const std::string& types) {
    const char* names[] = {"Bernard", "Aubert", "Dupont", "Colin", "Fabre", "Etienne"};
    const char order[] = {'B', 'A', 'D', 'C', 'F', 'E'};
    for (int i = 0; i < 6; ++i) {
        const char c = types[static_cast<std::size_t>(order[i] - 'A')];
        addCard(t, names[i], c == 'P' ? "Patients" : c == 'M' ? "Médecins" : "Divers");
    }
}

inline void openFilled(QTemporaryDir& dir, vorandel::dbase::Table& t, const std::string& types) {
    const std::string path = tablePath(dir);
    vorandel::dbase::Table::create(path, smallFields(), "NOMADRESS");
    t.open(path, "NOMADRESS");
    fillSix(t, types);
}

inline void moveToName(vorandel::dbase::Table& t, const std::string& name) {
    t.first();
    while (t.value("NOMADRESS") != name) {
        QVERIFY2(!t.eof(), name.c_str());
        t.next();
    }
}

inline QByteArray fromHex(const char* hex) {
    return QByteArray::fromHex(hex);
}

} // namespace testsupport

#define REQUIRE_FIXTURES()                                                                         \
    do {                                                                                           \
        if (!testsupport::haveSharedFixtures())                                                    \
            QSKIP("shared dBase fixtures not present");                                            \
    } while (0)
