#include "commands.h"

namespace korlan::cli {
int RunCircuitCommand(const std::vector<std::string>& /*args*/, Streams streams) {
    return Fail(streams, "circuit: not built yet");
}
} // namespace korlan::cli
