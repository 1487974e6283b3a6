#include "commands.h"
#include "descriptorbuffer.h"

#include <unistd.h>

#include <iostream>
#include <span>

int main(int argc, char** argv) {
    // Buffered standard streams: laps are written in large pieces, and stdin can tell whether
    // more input is waiting before the output is flushed.
    std::ios::sync_with_stdio(false);
    const std::span<char*> all(argv, static_cast<std::size_t>(argc));
    const std::vector<std::string> args(all.begin() + 1, all.end());
    // Standard input through a buffer that reports read errors (std::cin takes them for the end).
    korlan::DescriptorBuffer input(STDIN_FILENO);
    std::istream in(&input);
    return korlan::cli::RunKorlanLap(args, {in, std::cout, std::cerr});
}
