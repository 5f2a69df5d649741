#pragma once

// The files of a backup: copies that hash what they read, and the manifest that lists them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorandel::admin {

// Bytes moved so far and in all, for a progress line.
using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

struct ManifestFile {
    std::string name; // plain name in the backup folder: Vorandel.dbf, Vorandel.dbt, Vorandel.mdx
    std::uint64_t size = 0;
    std::string sha256; // lower-case hex
};

struct Manifest {
    std::string date;    // YYYY-MM-DD HH:MM:SS, local time
    std::string version; // of the program that wrote it
    std::uint64_t cards = 0;
    std::vector<ManifestFile> files;
};

constexpr const char* kManifestName = "manifeste.txt";

std::string manifestText(const Manifest& m);
// False when the text is not a manifest of ours (anything else in a backup folder is left alone).
bool parseManifest(const std::string& text, Manifest& m);
bool readManifest(const std::string& folder, Manifest& m);

// Copies from to a new file `to` (which must not exist), synced, and returns the SHA-256 of the
// bytes read. `done` is moved on as bytes are copied. Throws vorandel::Error.
std::string copyHashed(const std::string& from, const std::string& to, std::uint64_t& done,
                       std::uint64_t total, const Progress& progress);
std::string sha256Of(const std::string& path);
// Copies from to a new file `to` in the kernel (no hash, not synced yet).
void copyFile(const std::string& from, const std::string& to);
void syncFile(const std::string& path);
// The SHA-256 of `copy` when its bytes are those of `source`, else empty. `done` as above.
std::string sameContentHashed(const std::string& source, const std::string& copy,
                              std::uint64_t& done, std::uint64_t total, const Progress& progress);

std::uint64_t fileSize(const std::string& path); // 0 when missing
void writeSynced(const std::string& path, const std::string& bytes);
void syncFolder(const std::string& folder);

} // namespace vorandel::admin
