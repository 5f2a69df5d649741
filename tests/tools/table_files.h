#pragma once

// Small readers of the raw table files for tests that damage them on purpose or compare them.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

namespace vorandel::testing {

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

inline std::uint32_t le32(const QByteArray& b, qsizetype at) {
    auto u = [&](qsizetype i) { return std::uint32_t(static_cast<unsigned char>(b[at + i])); };
    return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}

inline std::uint16_t le16(const QByteArray& b, qsizetype at) {
    return std::uint16_t(static_cast<unsigned char>(b[at]) |
                         (static_cast<unsigned char>(b[at + 1]) << 8));
}

inline void putLe32(QByteArray& b, qsizetype at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

struct DbfLayout {
    int headerLength = 0;
    int recordLength = 0;
    std::uint32_t records = 0;
    // Offset of a field inside a record (deletion mark included) and its length; -1 if unknown.
    int fieldOffset(const QByteArray& dbf, const char* name, int* length = nullptr) const {
        int offset = 1;
        for (int at = 32; at + 32 <= headerLength && dbf[at] != '\x0D'; at += 32) {
            const int len = static_cast<unsigned char>(dbf[at + 16]);
            if (qstrncmp(dbf.constData() + at, name, 11) == 0) {
                if (length)
                    *length = len;
                return offset;
            }
            offset += len;
        }
        return -1;
    }
    qsizetype recordStart(std::uint32_t recno) const {
        return headerLength + qsizetype(recno - 1) * recordLength;
    }
};

inline DbfLayout dbfLayout(const QByteArray& dbf) {
    DbfLayout l;
    if (dbf.size() < 32)
        return l;
    l.records = le32(dbf, 4);
    l.headerLength = le16(dbf, 8);
    l.recordLength = le16(dbf, 10);
    return l;
}

// The first leaf of the NOMADRESS tag: its byte offset in the .mdx, found from the root.
inline qsizetype firstLeafOffset(const QByteArray& mdx, int* entryLength = nullptr) {
    const qsizetype tagHeader = qsizetype(le32(mdx, 544)) * 512;
    const int recLen = le16(mdx, tagHeader + 18);
    if (entryLength)
        *entryLength = recLen;
    qsizetype node = qsizetype(le32(mdx, tagHeader)) * 512;
    for (int depth = 0; depth < 32; ++depth) {
        const std::uint32_t n = le32(mdx, node);
        const qsizetype slot = node + 8 + qsizetype(n) * recLen;
        if (8 + qsizetype(n) * recLen + 4 > 1024 || le32(mdx, slot) == 0)
            return node;
        node = qsizetype(le32(mdx, node + 8)) * 512; // first child
    }
    return -1;
}

} // namespace vorandel::testing
