#pragma once

// Helpers shared by the .mdx tests: reading the shared fixtures (never modified: copied to a
// temporary folder first) and a minimal reader of one character field of a .dbf.

#include "dbase/mdx_index.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mdxtest {

inline QString sharedFixtures() {
    return QStringLiteral(VORANDEL_SHARED_FIXTURES);
}

inline bool haveShared(const QString& sub) {
    return QDir(sharedFixtures() + "/" + sub).exists();
}

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Copies a fixture into dir (writable) and returns the copy's path.
inline QString copyFixture(const QTemporaryDir& dir, const QString& rel) {
    const QString src = sharedFixtures() + "/" + rel;
    const QString dst = dir.filePath(QFileInfo(rel).fileName());
    QFile::remove(dst);
    if (!QFile::copy(src, dst))
        return {};
    QFile::setPermissions(dst, QFile::ReadOwner | QFile::WriteOwner);
    return dst;
}

inline std::uint32_t le32(const QByteArray& b, int off) {
    auto u = [&](int i) { return std::uint32_t(std::uint8_t(b[off + i])); };
    return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}
inline std::uint16_t le16(const QByteArray& b, int off) {
    return std::uint16_t(std::uint8_t(b[off]) | std::uint8_t(b[off + 1]) << 8);
}

struct DbfKeys {
    std::uint8_t ldid = 0;
    int fieldLength = 0;
    std::vector<vorandel::dbase::MdxEntry> entries; // every record, deleted ones included
};

// The raw bytes of one field of every record of a .dbf.
inline DbfKeys readDbfKeys(const QString& dbfPath, const QByteArray& field) {
    DbfKeys out;
    const QByteArray b = readAll(dbfPath);
    if (b.size() < 32)
        return out;
    const std::uint32_t count = le32(b, 4);
    const int headerLen = le16(b, 8), recLen = le16(b, 10);
    out.ldid = std::uint8_t(b[29]);
    int offset = 1;
    for (int d = 32; d + 32 <= headerLen && b[d] != '\r'; d += 32) {
        const QByteArray name = b.mid(d, 11).split('\0').front();
        const int len = std::uint8_t(b[d + 16]);
        if (name == field) {
            out.fieldLength = len;
            for (std::uint32_t r = 0; r < count; ++r) {
                const qsizetype at = qsizetype(headerLen) + qsizetype(r) * recLen + offset;
                if (at + len > b.size())
                    break;
                out.entries.push_back({b.mid(at, len).toStdString(), r + 1});
            }
            return out;
        }
        offset += len;
    }
    return out;
}

// Record numbers listed by a *.indexorder.tsv (first column, comments skipped).
inline std::vector<std::uint32_t> readIndexOrder(const QString& path) {
    std::vector<std::uint32_t> out;
    for (const QByteArray& line : readAll(path).split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        out.push_back(line.split('\t').front().toUInt());
    }
    return out;
}

// Reads the node tree straight from the file: every inner separator must equal the largest key
// of its child's subtree, as TDbf expects when it descends. Returns the first mismatch, or "".
inline QString inexactSeparator(const QString& path) {
    const QByteArray b = readAll(path);
    const int keyLen = le16(b, 2048 + 12), recLen = le16(b, 2048 + 18);
    QString problem;
    std::function<std::optional<QByteArray>(std::uint32_t, int)> maxOf =
        [&](std::uint32_t page, int depth) -> std::optional<QByteArray> {
        const qsizetype at = qsizetype(page) * 512;
        if (depth > 32 || at + 1024 > b.size()) {
            problem = QStringLiteral("bad page %1").arg(page);
            return std::nullopt;
        }
        const int n = int(le32(b, int(at)));
        const std::uint32_t right = le32(b, int(at) + 8 + n * recLen);
        auto keyAt = [&](int i) { return b.mid(at + 8 + i * recLen + 4, keyLen); };
        if (right == 0)
            return n > 0 ? std::optional<QByteArray>(keyAt(n - 1)) : std::nullopt;
        for (int i = 0; i < n && problem.isEmpty(); ++i) {
            const auto m = maxOf(le32(b, int(at) + 8 + i * recLen), depth + 1);
            if (m && *m != keyAt(i))
                problem = QStringLiteral("page %1 entry %2").arg(page).arg(i);
        }
        return maxOf(right, depth + 1);
    };
    maxOf(le32(b, 2048), 0);
    return problem;
}

} // namespace mdxtest
