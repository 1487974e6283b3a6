#pragma once

#include "expected.h"
#include "modglobal.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korlan {

// Reads the first 100 items of a circuit file into Circuit. Returns an Error naming the file and
// the problem when the file cannot be opened or ends before the 100th item.
std::optional<Error> ReadCircuitFile(const std::filesystem::path& path,
                                     Table2<PointCount, 3>& circuit);

// Reads the circuit from text held in memory (a saved copy of a circuit file's content) exactly
// as ReadCircuitFile reads the file; the Error names `source` ("<source>: <problem>").
std::optional<Error> ReadCircuitText(std::string_view text, std::string_view source,
                                     Table2<PointCount, 3>& circuit);

// How messages name a circuit file: `circuit file "<path>"`.
std::string CircuitFileSource(const std::filesystem::path& path);

// An Error about the circuit file: `circuit file "<path>": <problem>`.
Error CircuitFileError(const std::filesystem::path& path, const std::string& problem);

// Where the program's fixed circuit path lies on this system, given the folder of the program:
// <program folder>/../share/vornalix/CASTEL99.CIR, written without "..".
std::filesystem::path DefaultCircuitPath(const std::filesystem::path& programFolder);

} // namespace korlan
