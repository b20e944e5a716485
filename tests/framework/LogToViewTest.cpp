// Tests of the on-screen log: the switch, the panel's own lines, the every-frame render of the store's queue.
#include "framework/LogToView.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "data/DataManager.h"
#include "framework/LogOutToViewManager.h"

namespace fs = std::filesystem;
using namespace Velmora;
using engine::GameObject;

namespace {

// Each test gets its own World, its own temporary data directory and quiet debug output. The world
// is a member, so it is built before SetUp and outlives TearDown, which can still close the data
// manager while it exists.
class LogToViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "velmora-logview-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs the writable buffer of tmpl;
    // root is taken from tmpl only afterwards, when it holds the real name.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    engine::Application::SetPersistentDataPath(root);
    engine::Prefs::Close();
    engine::Debug::SetQuiet(true);
    dmg = Singleton<DataManager>::Instance();
  }
  void TearDown() override {
    Singleton<DataManager>::Instance()->Close();
    engine::Prefs::Close();
    engine::Debug::SetQuiet(false);
    // With an error_code, remove_all reports a failure instead of throwing; the code is ignored,
    // so a failed cleanup does not fail the test.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  /// A panel root "MenuLogView" with a text "TextViewLogOut" and a button, and the view beside them.
  LogToView* makePanel(bool wire) {
    GameObject* menu = GameObject::Create("MenuLogView", nullptr, true);
    text = GameObject::Create("TextViewLogOut", menu->transform(), true)->AddComponent<engine::Text>();
    button = GameObject::Create("BtnShow", menu->transform(), true)->AddComponent<engine::Button>();
    LogToView* view = GameObject::Create("LogOut")->AddComponent<LogToView>();
    // Without wiring the view's three references stay empty, and the view has to find panel and
    // text by their names.
    if (wire) {
      view->LogView.reset(menu);
      view->textUI.reset(text);
      view->button.reset(button);
    }
    panel = menu;
    return view;
  }

  engine::World world;
  std::string root;
  DataManager* dmg = nullptr;
  GameObject* panel = nullptr;
  engine::Text* text = nullptr;
  engine::Button* button = nullptr;
};

// Even while off, D looks up the panel: LogView is filled in and the panel hidden, but the line is
// not stored.
TEST_F(LogToViewTest, WhileOffDHidesThePanelFoundByNameAndKeepsNothing) {
  LogToView* view = makePanel(false);
  view->D("hello");
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(view->strLogs.empty());
  EXPECT_EQ(view->LogView.get(), panel);
  EXPECT_EQ(text->text, "");
}

TEST_F(LogToViewTest, WhileOnDShowsItsOwnLinesAndDropsTheOldestAtTheBound) {
  LogToView* view = makePanel(false);
  view->SetIsOutLogUI(true);
  for (int i = 0; i < 100; ++i) view->D("line " + std::to_string(i));
  EXPECT_EQ(view->strLogs.size(), 100u);
  EXPECT_EQ(view->textUI.get(), text);
  view->D("line 100");
  ASSERT_EQ(view->strLogs.size(), 100u);
  EXPECT_EQ(view->strLogs.front(), "line 1\n");
  EXPECT_EQ(view->strLogs.back(), "line 100\n");
  EXPECT_EQ(text->text.substr(0, 14), "line 1\nline 2\n");
  EXPECT_EQ(std::count(text->text.begin(), text->text.end(), '\n'), 100);
  EXPECT_TRUE(text->text.ends_with("line 100\n"));
}

TEST_F(LogToViewTest, TheSwitchShowsAndHidesTheWiredPanel) {
  LogToView* view = makePanel(true);
  view->SetIsOutLogUI(false);
  EXPECT_FALSE(panel->activeSelf());
  view->SetIsOutLogUI(true);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(view->IsOutLogUI());
}

TEST_F(LogToViewTest, EveryFrameAndEveryClickRenderTheStoresQueue) {
  LogToView* view = makePanel(true);
  view->SetIsOutLogUI(true);
  view->D("own line");
  EXPECT_EQ(text->text, "own line\n");
  // The frame render replaces the whole text with the store's queue, so the view's own line
  // disappears although D had just shown it.
  world.Frame(1.0f / 60);
  EXPECT_EQ(text->text, "");  // an empty queue renders an empty panel
  dmg->isDebugView = true;
  dmg->AddLog("a");
  dmg->AddLog("b");
  world.Frame(1.0f / 60);
  EXPECT_EQ(text->text, "a\nb\n");
  dmg->AddLog("c");
  button->onClick.Invoke();
  EXPECT_EQ(text->text, "a\nb\nc\n");
  // Once the panel is gone its click does nothing (the text stays as it was).
  engine::Destroy(view->gameObject());
  // The frame completes the destruction of the view's object. Text and button hang under the
  // separate menu object, so both can still be used below.
  world.Frame(1.0f / 60);
  dmg->AddLog("d");
  button->onClick.Invoke();
  EXPECT_EQ(text->text, "a\nb\nc\n");
}

TEST_F(LogToViewTest, WithoutAnyWiringNothingHappens) {
  LogToView* view = GameObject::Create("Alone")->AddComponent<LogToView>();
  view->SetIsOutLogUI(true);
  view->D("x");
  view->clickShowLog();
  view->SetIsOutLogUI(false);
  view->D("y");
  world.Frame(1.0f / 60);
  // Only "x" was kept, since "y" arrived with the switch off.
  EXPECT_EQ(view->strLogs.size(), 1u);
}

TEST_F(LogToViewTest, TheManagerPassesItsSwitchToThePanelWhenItStarts) {
  LogToView* view = makePanel(true);
  LogOutToViewManager* manager = LogOutToViewManager::Instance();
  ASSERT_NE(manager, nullptr);
  // Panel and switch must be set before the first frame, because the manager's Start reads them
  // there.
  manager->logOut.reset(view);
  manager->isOutLogUI = true;
  world.Frame(1.0f / 60);  // Start: switch passed, "out log ..." written
  EXPECT_TRUE(view->IsOutLogUI());
  EXPECT_EQ(view->strLogs.back(), "out log ...\n");
  manager->SetIsOutLogUI(false);
  EXPECT_FALSE(view->IsOutLogUI());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(manager->IsOutLogUI());
}

}  // namespace
