/*
 * Drives named input actions from a scripted source and checks the sequence of phases they report.
 * Events are queued on the input first, and each Frame call then samples them once and lets the
 * actions compare the new value with the last. Phase changes are written to a journal as text, so
 * a frame in which nothing changes leaves no entry.
 */
#include "platform/input/action_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"

namespace horde {
namespace {

struct ActionMapTest : ::testing::Test {
  ScriptedInput input;
  // Holds on to the input above, which must therefore be declared first.
  InputSystem system{input};
  std::vector<std::string> journal;

  InputAction& Watch(InputAction& action) {
    // The handler captures the action by reference, so the action must stay in place while frames
    // run. Values are cut to whole numbers to keep the entries short.
    return action.OnPhase([this, &action](const ActionContext& c) {
      const char* phase = c.started() ? "started" : c.performed() ? "performed" : c.canceled() ? "canceled" : "?";
      journal.push_back(action.name() + ":" + phase + "(" + std::to_string(static_cast<int>(c.value.x)) + "," +
                        std::to_string(static_cast<int>(c.value.y)) + ")");
    });
  }
  void Frame() { system.SampleInput(); }
};

TEST_F(ActionMapTest, AButtonStartsAndPerformsOnPressAndCancelsOnRelease) {
  Watch(system.actions().Add("Fire", InputAction::Type::Button).BindPointerButton().BindKey("F"));
  input.Press(1, 1);
  Frame();
  Frame();  // held: nothing new
  input.Key("F");
  Frame();  // another binding while active: still nothing new
  input.Release();
  // The F key counted for one frame only, so with the pointer released no binding is active and
  // the action cancels.
  Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"Fire:started(1,0)", "Fire:performed(1,0)", "Fire:canceled(0,0)"}));
  EXPECT_FALSE(system.actions().Find("Fire")->active());
}

TEST_F(ActionMapTest, AValueActionPerformsWheneverItChanges) {
  auto& move = system.actions().Add("Move", InputAction::Type::Value);
  move.BindKey("W", {0, 1}).BindKey("S", {0, -1}).BindKey("A", {-1, 0}).BindKey("D", {1, 0});
  Watch(move);
  // Keys last one frame and are listed again to stay held. The repeated W changes nothing, W with
  // D adds up to (1,1), and W with S gives (0,0), which cancels before the empty frame.
  const char* const frames[][2] = {{"W", nullptr}, {"W", nullptr}, {"W", "D"}, {"W", "S"}, {nullptr, nullptr}};
  for (const auto& keys : frames) {
    for (const char* k : keys) {
      if (k) input.Key(k);
    }
    Frame();
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"Move:started(0,1)", "Move:performed(0,1)", "Move:performed(1,1)",
                                               "Move:canceled(0,0)"}))
      << "W+S cancel out, so the value rests";
}

TEST_F(ActionMapTest, LookFollowsThePointerDelta) {
  auto& look = Watch(system.actions().Add("Look", InputAction::Type::Value).BindPointerDelta({1, 1}));
  input.Press(100, 100);
  Frame();
  input.Move(104, 97);
  Frame();
  // 104 - 100 and 97 - 100. The press itself gives no delta, so the action starts only in this
  // frame.
  EXPECT_EQ(look.value(), Vec2(4, -3));
  EXPECT_EQ(look.phaseThisFrame(), ActionPhase::Performed);
  Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"Look:started(4,-3)", "Look:performed(4,-3)", "Look:canceled(0,0)"}));
}

TEST_F(ActionMapTest, ScrollAndDisabling) {
  auto& next = Watch(system.actions().Add("InventoryNext", InputAction::Type::Value).BindScroll());
  input.Scroll(0, -1);
  Frame();
  EXPECT_EQ(next.value().y, -1.0f);
  auto& fire = Watch(system.actions().Add("Fire", InputAction::Type::Button).BindKey("F"));
  input.Key("F");
  Frame();
  journal.clear();
  // F is pressed again so that only the disabling can explain the cancel.
  input.Key("F");
  system.actions().SetEnabled(false);
  Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"Fire:canceled(0,0)"})) << "disabling cancels what is active";
  EXPECT_FALSE(fire.active());
  EXPECT_EQ(system.actions().Find("Missing"), nullptr);
}

}  // namespace
}  // namespace horde
