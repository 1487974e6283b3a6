#pragma once

#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace korlan {

// A plan's circuit as a file that the circuit reader and the window open like any other: the
// default circuit itself when the plan holds its very text under its name, otherwise a copy
// under the plan's name for it in a temporary folder that lasts as long as this object. The
// window and the exports name a circuit by its file's name only, so the copy reads, shows and
// exports exactly as the file the plan was made from.
class PlanCircuitFile {
public:
    // Nothing, with `problem` set, when the copy cannot be written.
    static std::optional<PlanCircuitFile> Make(const std::string& name, const std::string& text,
                                               const std::filesystem::path& defaultCircuit,
                                               QString& problem);

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::shared_ptr<QTemporaryDir> folder_; // none for the default circuit
};

} // namespace korlan
