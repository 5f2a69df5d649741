#pragma once

// Brings the application up in its fixed order and runs it.

namespace vorandel {

int runApplication(int argc, char** argv);

} // namespace vorandel
