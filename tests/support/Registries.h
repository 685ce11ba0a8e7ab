#pragma once

#include <gtest/gtest.h>

#include <string>

// Empties the process-wide registries of constants, resources, curves and
// effects, so that each test starts from nothing.
void clearRegistries();

// A test with clean registries, no seams but one: fatal messages throw
// quenda::seams::FatalMessage instead of ending the test program.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// `text` with the first `from` in it replaced by `to`; the test fails when
// there is no `from`.
std::string replaced(std::string text, const std::string& from, const std::string& to);

// A path below the source tree.
std::string fixturePath(const std::string& relative);
