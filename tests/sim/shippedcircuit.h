#pragma once

#include "modglobal.h"
#include "tracktables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace korlan::test {

// The circuit the program ships (KORLAN_SOURCE_DIR's data/CASTEL99.CIR), loaded as the window
// loads it.
inline std::unique_ptr<ModGlobal> DefaultCircuit() {
    auto state = std::make_unique<ModGlobal>();
    EXPECT_FALSE(
        LoadCircuit(std::filesystem::path(KORLAN_SOURCE_DIR) / "data" / "CASTEL99.CIR", *state)
            .has_value());
    return state;
}

} // namespace korlan::test
