#include "commands.h"

namespace korlan::cli {
int RunSimulateCommand(const std::vector<std::string>& /*args*/, Streams streams) {
    return Fail(streams, "simulate: not built yet");
}
} // namespace korlan::cli
