#pragma once

// One fuzz input: the bytes of a cities table vorandel.db, opened and read as start-up and the
// "Villes" window read it.

#include <cstddef>
#include <cstdint>

namespace vorandel::reference::fuzz {

// The reader's errors (vorandel::Error) are expected; anything else, a signal or a hang is a
// finding.
void runOne(const std::uint8_t* data, std::size_t size);

} // namespace vorandel::reference::fuzz
