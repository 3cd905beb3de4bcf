/*
 * Checks the gate between describing an animator controller and playing it. The first test runs a
 * table of deliberately broken controllers through the builder and expects no controller back,
 * plus a message that names the offending part. The second skips the builder, hands an Animator a
 * raw controller that has had no Prepare call, and expects it to stay out of its state until
 * Prepare succeeds.
 */
#include <functional>

#include "animator_fixture.h"

namespace horde {
namespace {

using B = ControllerBuilder;

// One row of the table: `build` makes the mistake on a fresh builder, and `message` is only a
// fragment to be found somewhere in the error, so the wording around it may change freely.
struct BadCase {
  const char* what;
  std::function<void(B&)> build;
  const char* message;
};

TEST(ControllerPrepare, BadControllersAreRejectedWithAMessageNamingTheCulprit) {
  // The last row names EntryProbe as its behaviour and must get past the name lookup to reach the
  // field check, so the type is touched before any row runs.
  EntryProbe::StaticType();
  Log::SetConsoleEnabled(false);
  const BadCase cases[] = {
      {"no layers", [](B&) {}, "at least one layer"},
      {"empty layer", [](B& b) { b.Layer("Base"); }, "layer 'Base': has no states"},
      {"zero length", [](B& b) { b.State("Idle", 0.0f); }, "state 'Idle': length must be above 0"},
      {"duplicate state", [](B& b) { b.State("Idle").State("Idle"); }, "two states are named 'Idle'"},
      {"duplicate parameter", [](B& b) { b.Bool("Aim").Float("Aim").State("Idle"); }, "two parameters are named 'Aim'"},
      {"duplicate layer", [](B& b) { b.Layer("L").State("A").Layer("L").State("B"); }, "two layers are named 'L'"},
      {"unknown default", [](B& b) { b.State("Idle").controller().layers[0].defaultState = "Walk"; },
       "unknown default state 'Walk'"},
      {"unknown destination", [](B& b) { b.State("Idle").Transition("Idle", "Run", {B::If("Go")}); },
       "unknown destination state"},
      {"unknown source", [](B& b) { b.Trigger("Go").State("Idle").Transition("Walk", "Idle", {B::If("Go")}); },
       "unknown source state"},
      {"unknown condition parameter", [](B& b) { b.State("A").State("B").Transition("A", "B", {B::If("Go")}); },
       "unknown parameter 'Go'"},
      {"mode does not fit", [](B& b) { b.Float("Speed").State("A").State("B").Transition("A", "B", {B::If("Speed")}); },
       "condition mode If does not fit float parameter 'Speed'"},
      {"equals on a float",
       [](B& b) { b.Float("Speed").State("A").State("B").Transition("A", "B", {B::Equals("Speed", 1)}); },
       "does not fit float"},
      {"transition that always fires", [](B& b) { b.State("A").State("B").Transition("A", "B", {}); },
       "needs a condition or an exit time"},
      {"blend by a bool", [](B& b) { b.Bool("Crawl").State("Move").BlendBy("Crawl").Motion(0); },
       "parameter 'Crawl' is a bool, expected a float or int"},
      {"blend without motions", [](B& b) { b.Float("Speed").State("Move").BlendBy("Speed"); }, "needs motions"},
      {"unknown speed parameter", [](B& b) { b.State("Run").LastState().speedParameter = "Rate"; },
       "unknown parameter 'Rate'"},
      {"event without function", [](B& b) { b.State("A").Event(0.5f, ""); }, "an event has no function"},
      {"track without keys", [](B& b) { b.State("A").Track("Head", {}); }, "track 'Head': has no keys"},
      {"unknown behaviour", [](B& b) { b.State("A").Behaviour("NoSuchBehaviour"); },
       "unknown state behaviour 'NoSuchBehaviour'"},
      {"unknown behaviour field",
       [](B& b) {
         b.State("A").Behaviour("EntryProbe", {{"colour", "red"}});
       },
       "unknown field 'colour'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    B b("bad");
    c.build(b);
    std::string error;
    // Both checks matter: a null result shows the controller was refused, and the fragment shows
    // it was refused for the planted mistake and not for another one.
    EXPECT_EQ(b.Build(&error), nullptr);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  Log::SetConsoleEnabled(true);
}

TEST(ControllerPrepare, AnUnpreparedControllerIsNeverPlayed) {
  test::TestWorld world;
  Log::StartCapture();
  Log::SetConsoleEnabled(false);
  // Filled in by hand with one layer and one state, so that the lack of a Prepare call is what
  // keeps it from playing.
  AnimatorController raw;
  raw.id = "raw";
  raw.layers.resize(1);
  raw.layers[0].name = "Base";
  raw.layers[0].states.resize(1);
  raw.layers[0].states[0].name = "Idle";
  Animator* anim = nullptr;
  world.Start([&](Scene& s) {
    anim = s.CreateObject("Rig")->AddComponent<Animator>();
    anim->controller = &raw;
  });
  world.Frames(2);
  EXPECT_FALSE(anim->IsInState(0, "Idle"));
  EXPECT_TRUE(Log::CapturedContains("controller 'raw' was never prepared"));
  std::string error;
  // The same object is prepared while the animator still points at it; one more frame must then
  // enter Idle without the controller being assigned again.
  ASSERT_TRUE(raw.Prepare(error)) << error;
  world.Frames(1);
  EXPECT_TRUE(anim->IsInState(0, "Idle"));
  Log::StopCapture();
  Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace horde
