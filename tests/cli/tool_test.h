// A test that runs swiftgen as its own process in a scratch directory that lives as long as the
// test: named by a prefix and a random number, with "streams" inside for the captured output.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "run_tool.h"

class SwiftgenTest : public ::testing::Test {
 protected:
  explicit SwiftgenTest(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / (prefix_ + std::to_string(rd()));
    std::filesystem::create_directories(dir_ / "streams");
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  ToolRun Tool(const std::vector<std::string>& args) {
    return RunTool(SWIFTGEN_PATH, args, dir_ / "streams");
  }
  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  std::filesystem::path dir_;

 private:
  std::string prefix_;
};
