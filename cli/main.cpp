#include "commands.h"

#include <iostream>
#include <span>

int main(int argc, char** argv) {
    const std::span<char*> all(argv, static_cast<std::size_t>(argc));
    const std::vector<std::string> args(all.begin() + 1, all.end());
    return korlan::cli::RunKorlanLap(args, {std::cin, std::cout, std::cerr});
}
