#pragma once

#include "expected.h"
#include "modglobal.h"

#include <filesystem>
#include <memory>
#include <string>

namespace korlan {

// A circuit as the program's own reader loads it, with its track tables.
struct ReadBack {
    std::shared_ptr<const ModGlobal> state;
    double lapLength = 0.0;
};

// Loads the circuit file at `path` with LoadCircuit; the Error is the reader's.
Expected<ReadBack> ReadBackFile(const std::filesystem::path& path);

// Loads circuit file text as the reader would load it from a file, and checks that every point
// reads back as the text writes it (the fixed-width layout read exactly). The Error says what
// the reader refuses, without a file name.
Expected<ReadBack> ReadBackText(const std::string& text);

} // namespace korlan
