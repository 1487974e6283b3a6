#include "commands.h"
#include "descriptorbuffer.h"

#include <unistd.h>

#include <iostream>
#include <span>

int main(int argc, char** argv) {
    const std::span<char*> all(argv, static_cast<std::size_t>(argc));
    const std::vector<std::string> args(all.begin() + 1, all.end());
    // Standard input through a buffer that reports read errors (std::cin takes them for the end).
    korlan::DescriptorBuffer input(STDIN_FILENO);
    std::istream in(&input);
    return korlan::cli::RunKorlanLap(args, {in, std::cout, std::cerr});
}
