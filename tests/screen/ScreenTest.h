// What the screen tests share: objects from template text and a fixture that closes the store it opened.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "data/DataManager.h"
#include "platform/engine.h"
#include "tests/support/TestWorld.h"

namespace velmora::test {

/// The template text instantiated into the current world (Awake/OnEnable run now).
inline engine::GameObject* InstantiateText(const std::string& text) {
  return engine::Instantiate(*engine::Template::FromText(text, "test scene"));
}

/// A headless world; the player's store, if a test opened it, is closed before the next test's.
class StoreTest : public ::testing::Test {
 protected:
  ~StoreTest() override {
    if (auto* dmg = Velmora::DataManager::Instance(); !dmg->IsDisposed()) dmg->Close();
  }
  TestWorld tw;
};

}  // namespace velmora::test
