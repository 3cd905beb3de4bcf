// The controllers under assets/animation: each loads and prepares, has the parameters, layers and
// states the game addresses by name, resolves every pose track on the rig that README.md
// describes, and raises the events the character and the screens wait for.
#include <cstdlib>
#include <filesystem>
#include <map>

#include "animator_fixture.h"
#include "json_asset.h"

namespace horde {

enum class SoundType {
  GrenadeThrow,
  Melee,
  Holster,
  Unholster,
  Reload,
  ReloadEmpty,
  ReloadOpen,
  ReloadInsert,
  ReloadClose,
  Fire,
  FireEmpty,
  BoltAction
};
}  // namespace horde
// The numbers must follow the order of the enumerators above, because a name in a file is turned
// into the number given here: "Reload" gives 4, which is SoundType::Reload counted from 0. An
// enumerator added in the middle shifts the numbers after it.
HORDE_ENUM(horde::SoundType, {{"GrenadeThrow", 0},
                              {"Melee", 1},
                              {"Holster", 2},
                              {"Unholster", 3},
                              {"Reload", 4},
                              {"ReloadEmpty", 5},
                              {"ReloadOpen", 6},
                              {"ReloadInsert", 7},
                              {"ReloadClose", 8},
                              {"Fire", 9},
                              {"FireEmpty", 10},
                              {"BoltAction", 11}})

namespace horde {

// Stands in for the weapon kit's sound behaviour, which the arms' states carry.
class PlaySoundCharacterBehaviour : public StateBehaviour {
  HORDE_STATE_BEHAVIOUR(PlaySoundCharacterBehaviour, StateBehaviour)
 public:
  // Static because the tests never hold an instance of the behaviour; it belongs to a controller's
  // state. The fixture points this at its own list for the length of one test, and while it is
  // null, entering a state records nothing.
  static std::vector<SoundType>* played;
  SoundType soundType = SoundType::Fire;
  // Records on entry, not while the state runs, so a state that is started again appears in the
  // list a second time.
  void OnStateEnter(Animator&, int) override {
    if (played) played->push_back(soundType);
  }
};
std::vector<SoundType>* PlaySoundCharacterBehaviour::played = nullptr;
HORDE_DEFINE_STATE_BEHAVIOUR(PlaySoundCharacterBehaviour)
void PlaySoundCharacterBehaviour::Describe(TypeBuilder<PlaySoundCharacterBehaviour>& b) {
  b.Field("soundType", &PlaySoundCharacterBehaviour::soundType);
}

namespace {

// Positions matter: Describe ties entry N to the handler On<N>, indices 0 to 12 for the 13 names.
// A new name belongs at the end and needs its own Op line to be received.
const char* const kRelayEvents[] = {
    "OnEjectCasing",          "OnAmmunitionFill",        "OnSetActiveKnife",        "OnGrenade",
    "OnSetActiveMagazine",    "OnAnimationEndedBolt",    "OnAnimationEndedReload",  "OnAnimationEndedGrenadeThrow",
    "OnAnimationEndedMelee",  "OnAnimationEndedInspect", "OnAnimationEndedHolster", "OnSlideBack",
    "OnAnimationUpgradeStart"};

// Records the events of the character's and the gun's relays, in the order they arrive.
class RelayProbe : public Component {
  HORDE_COMPONENT(RelayProbe, Component)
 public:
  std::vector<std::string> calls;
  // A handler gets only the argument and not the name of its event, so the template parameter
  // carries the name. An int argument is appended after a colon: OnSetActiveMagazine with 1
  // becomes "OnSetActiveMagazine:1", while an event with no int argument is written as the bare
  // name.
  template <int N>
  void On(const EventArg& arg) {
    calls.push_back(std::string(kRelayEvents[N]) +
                    (arg.kind == EventArg::Kind::Int ? ":" + std::to_string(arg.intValue) : ""));
  }
  // Matches the whole text, suffix included: counting "OnAmmunitionFill" does not find
  // "OnAmmunitionFill:1".
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};
HORDE_DEFINE_COMPONENT(RelayProbe)
void RelayProbe::Describe(TypeBuilder<RelayProbe>& b) {
  b.Op(kRelayEvents[0], &RelayProbe::On<0>)
      .Op(kRelayEvents[1], &RelayProbe::On<1>)
      .Op(kRelayEvents[2], &RelayProbe::On<2>)
      .Op(kRelayEvents[3], &RelayProbe::On<3>)
      .Op(kRelayEvents[4], &RelayProbe::On<4>)
      .Op(kRelayEvents[5], &RelayProbe::On<5>)
      .Op(kRelayEvents[6], &RelayProbe::On<6>)
      .Op(kRelayEvents[7], &RelayProbe::On<7>)
      .Op(kRelayEvents[8], &RelayProbe::On<8>)
      .Op(kRelayEvents[9], &RelayProbe::On<9>)
      .Op(kRelayEvents[10], &RelayProbe::On<10>)
      .Op(kRelayEvents[11], &RelayProbe::On<11>)
      .Op(kRelayEvents[12], &RelayProbe::On<12>);
}

std::string AssetsDir() {
  // The environment variable wins over the paths fixed at build time, so a test binary can be
  // pointed at assets elsewhere.
  if (const char* dir = std::getenv("HORDE_ASSETS")) return dir;
#ifdef HORDE_TEST_SOURCE_DIR
  return std::string(HORDE_TEST_SOURCE_DIR) + "/../assets";
#else
  // Climbs three levels from tests/platform/animation to the root, then goes into assets. Moving
  // this source file to another depth means changing the number of steps.
  return (std::filesystem::path(__FILE__).parent_path() / "../../../assets").string();
#endif
}

// The rigs of assets/animation/README.md: child paths below the animated object, per controller kind.
const std::map<std::string, std::vector<std::string>>& Rigs() {
  // Within a rig a parent must come before its children, because StartOnRig creates the objects in
  // list order and looks each parent up by its path. The keys are the values RigOf returns.
  static const std::map<std::string, std::vector<std::string>> rigs = {
      {"arms",
       {"HolsterPivot", "HolsterPivot/WeaponPivot", "HolsterPivot/WeaponPivot/Recoil",
        "HolsterPivot/WeaponPivot/Recoil/ActionPivot", "HolsterPivot/WeaponPivot/Recoil/ActionPivot/LeftArm",
        "HolsterPivot/WeaponPivot/Recoil/ActionPivot/RightArm"}},
      {"gun", {"Slide", "MagazineAnchor", "MuzzleAnchor", "ScopeAnchor", "GripAnchor"}},
      {"enemy",
       {"Hips", "Hips/Body", "Hips/Body/Head", "Hips/Body/LeftHand", "Hips/Body/RightHand", "Hips/LeftLeg",
        "Hips/RightLeg"}},
      {"pet",
       {"Body", "Body/Head", "Body/Tail", "Body/FrontLeftLeg", "Body/FrontRightLeg", "Body/BackLeftLeg",
        "Body/BackRightLeg"}},
      {"player_body", {"Head"}},
      {"health_bar", {"Fill", "Frame"}},
      {"selection_ring", {"Ring"}},
      {"crosshair", {"Kick", "Kick/Top", "Kick/Bottom", "Kick/Left", "Kick/Right"}},
      {"upgrade_button", {"Icon", "Badge"}},
      {"part_row", {"Button"}},
      {"switch", {"Knob"}},
      {"damage_text", {"Text"}},
      {"tutorial_finger", {"Hand"}},
  };
  return rigs;
}

// Maps a controller's file name to a key of Rigs(). A backward search from position 0 can only
// match at the start, so it serves as a prefix test: "arms_pistol" gives "arms", "gun_smg" gives
// "gun" and "boss_fast" gives "enemy". Other ids are returned unchanged and need an entry of their
// own in the table.
std::string RigOf(const std::string& id) {
  if (id.rfind("arms", 0) == 0) return "arms";
  if (id.rfind("gun_", 0) == 0) return "gun";
  if (id == "zombie" || id.rfind("boss_", 0) == 0) return "enemy";
  return id;
}

// Adds what the shipped files need to the animator fixture: loading by id, a rig built from the
// table, and two recorders, `sounds` for the state behaviour and `relay` for the events. Tests
// that play something call StartOnRig first, which sets `rig`, `anim` and `relay`; the table test
// only calls Load.
struct ShippedTest : AnimatorTest {
  std::vector<SoundType> sounds;
  RelayProbe* relay = nullptr;
  ShippedTest() {
    PlaySoundCharacterBehaviour::StaticType();
    PlaySoundCharacterBehaviour::played = &sounds;
  }
  // The world is a member of the base class and is destroyed after `sounds`, so the static pointer
  // is cleared first; a state entered later would otherwise write to a dead list.
  ~ShippedTest() override { PlaySoundCharacterBehaviour::played = nullptr; }

  const AnimatorController* Load(const std::string& id) {
    std::string error;
    auto c = test::LoadAsset<AnimatorController>(AssetsDir() + "/animation/" + id + ".json", error);
    EXPECT_TRUE(c) << error;
    if (!c) return nullptr;
    // The fixture keeps the controller alive, since the animator is given a plain pointer to it.
    // The returned address stays good when the list grows, as only the owning pointers move.
    controllers.push_back(std::move(c));
    return controllers.back().get();
  }
  // The controller on its documented rig, with the relay probe beside the animator.
  void StartOnRig(const std::string& id) {
    const AnimatorController* c = Load(id);
    ASSERT_TRUE(c);
    world.Start([&](Scene& s) {
      rig = s.CreateObject("Rig");
      for (const std::string& path : Rigs().at(RigOf(id))) {
        // Splits the path at its last slash: "Hips/Body/Head" gives the parent path "Hips/Body"
        // and the name "Head". Without a slash the part goes directly under the rig, with the
        // whole text as its name.
        auto slash = path.rfind('/');
        GameObject* parent = slash == std::string::npos ? rig : rig->Find(path.substr(0, slash));
        s.CreateObject(path.substr(slash == std::string::npos ? 0 : slash + 1), parent);
      }
      anim = rig->AddComponent<Animator>();
      anim->controller = c;
      relay = rig->AddComponent<RelayProbe>();
    });
    world.Frames(1);
  }
  void ExpectState(const char* layer, const char* state) {
    const int l = anim->GetLayerIndex(layer);
    ASSERT_GE(l, 0) << layer;
    EXPECT_TRUE(anim->IsInState(l, state)) << layer << " is in " << anim->GetCurrentStateName(l) << ", not " << state;
  }
};

// The order of a directory listing is unspecified, so the ids are sorted to make runs and their
// messages repeatable. The stem is enough, because Load adds the folder and the extension again.
std::vector<std::string> ShippedIds() {
  std::vector<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator(AssetsDir() + "/animation"))
    if (entry.path().extension() == ".json") ids.push_back(entry.path().stem().string());
  std::sort(ids.begin(), ids.end());
  return ids;
}

TEST_F(ShippedTest, EveryControllerLoadsAndEveryPoseTrackFindsItsPartOnTheDocumentedRig) {
  const auto ids = ShippedIds();
  // Keeps a nearly empty folder from passing with little checked. The number equals the rows of
  // the table in the next test: the plain arms, 7 guns with 2 files each, 3 enemies and 9 others
  // make 1 + 14 + 3 + 9 = 27.
  ASSERT_GE(ids.size(), 27u);
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(Rigs().count(RigOf(id))) << "no rig documented";
    StartOnRig(id);
    world.Frames(3);
    // A track without its part does not make loading fail; it shows up in the log, so the test
    // looks for a piece of that message.
    EXPECT_FALSE(Log::CapturedContains("for its pose")) << "a track names a part the rig does not have";
  }
}

using Kind = AnimatorParameterType;
// What one controller must at least offer. Only the listed names are looked up, so extra
// parameters, layers or states go unnoticed, and an empty list demands nothing.
struct Names {
  std::string controller;
  std::vector<std::pair<std::string, Kind>> parameters;
  std::vector<std::pair<std::string, std::vector<std::string>>> layers;  // layer name (or "#n") and its states
};

TEST_F(ShippedTest, ControllersHaveTheParametersLayersAndStatesTheGameUses) {
  std::vector<Names> table;
  // Shared by the plain arms and the arms of the seven guns, so a parameter added here is demanded
  // of eight files.
  const std::vector<std::pair<std::string, Kind>> arms = {{"Aim", Kind::Bool},
                                                          {"Running", Kind::Bool},
                                                          {"Crouching", Kind::Bool},
                                                          {"Reloading", Kind::Bool},
                                                          {"Holstered", Kind::Bool},
                                                          {"IsInspecting", Kind::Bool},
                                                          {"Bolt Action", Kind::Bool},
                                                          {"Aiming", Kind::Float},
                                                          {"Movement", Kind::Float},
                                                          {"Leaning Forward", Kind::Float},
                                                          {"Aiming Speed Multiplier", Kind::Float},
                                                          {"Turning", Kind::Float},
                                                          {"Horizontal", Kind::Float},
                                                          {"Vertical", Kind::Float},
                                                          {"Play Rate Locomotion", Kind::Float},
                                                          {"Play Rate Locomotion Forward", Kind::Float},
                                                          {"Play Rate Locomotion Sideways", Kind::Float},
                                                          {"Play Rate Locomotion Backwards", Kind::Float},
                                                          {"Leaning", Kind::Float},
                                                          {"Leaning Input", Kind::Float},
                                                          {"Alpha Action Offset", Kind::Float},
                                                          {"Alpha IK Hand Left", Kind::Float},
                                                          {"Alpha IK Hand Right", Kind::Float},
                                                          {"Stop", Kind::Bool},
                                                          {"Inspecting", Kind::Bool},
                                                          {"Meleeing", Kind::Bool},
                                                          {"Grenading", Kind::Bool},
                                                          {"Holstering", Kind::Bool},
                                                          {"Lowered", Kind::Bool},
                                                          {"Fire", Kind::Trigger},
                                                          {"Reload", Kind::Trigger},
                                                          {"IsRunning", Kind::Bool}};
  const std::vector<std::pair<std::string, std::vector<std::string>>> armLayers = {
      {"Layer Overlay", {"Fire", "Fire Empty"}},
      {"Layer Actions", {"Reload", "Reload Empty", "Reload Open", "Inspect"}},
      {"Layer Holster", {"Unholster"}},
      {"Layer Actions Arm Left", {"Grenade Throw", "Knife Attack"}},
      {"Layer Actions Arm Right", {"Grenade Throw", "Knife Attack"}}};
  // Addressed by position: the hit reactions have to be on layer 1 whatever that layer is called,
  // and the zombie test crossfades to one by that index.
  const std::vector<std::pair<std::string, std::vector<std::string>>> hits = {
      {"#1", {"Hit Head", "Hit Body", "Hit LeftHand", "Hit RightHand", "Hit LeftLeg", "Hit RightLeg"}}};
  const char* guns[] = {"pistol", "smg", "rifle", "battle_rifle", "shotgun", "rocket_launcher", "minigun"};
  table.push_back({"arms", arms, armLayers});
  for (const char* g : guns) {
    table.push_back({std::string("arms_") + g, arms, armLayers});
    table.push_back({std::string("gun_") + g,
                     {{"Reloading", Kind::Bool},
                      {"Slide Back", Kind::Bool},
                      {"ReplaceMuzzle", Kind::Trigger},
                      {"ReplaceScope", Kind::Trigger},
                      {"ReplaceGrip", Kind::Trigger},
                      {"ReplaceMagazine", Kind::Trigger}},
                     {{"#0", {"Fire", "Reload", "Reload Empty", "Reload Open"}}}});
  }
  table.push_back({"zombie",
                   {{"IdlePose", Kind::Float},
                    {"MovePose", Kind::Float},
                    {"AttackPose", Kind::Float},
                    {"MoveSpeed", Kind::Float},
                    {"IsCrawling", Kind::Bool},
                    {"IsMoving", Kind::Bool},
                    {"Attack", Kind::Trigger},
                    {"Die", Kind::Trigger}},
                   hits});
  table.push_back(
      {"boss_heavy",
       {{"Roar", Kind::Trigger}, {"IsMoving", Kind::Bool}, {"Attack", Kind::Trigger}, {"Die", Kind::Trigger}},
       hits});
  table.push_back({"boss_fast",
                   {{"Roar", Kind::Trigger},
                    {"IsMoving", Kind::Bool},
                    {"Attack", Kind::Trigger},
                    {"Die", Kind::Trigger},
                    {"Sprint", Kind::Bool}},
                   hits});
  table.push_back({"pet", {{"IsMoving", Kind::Bool}, {"Attack", Kind::Trigger}}, {}});
  table.push_back({"player_body", {{"Die", Kind::Trigger}, {"Revive", Kind::Trigger}}, {}});
  table.push_back({"health_bar", {{"HP", Kind::Float}, {"GetHit", Kind::Trigger}}, {}});
  table.push_back(
      {"selection_ring", {{"SelectOn", Kind::Bool}, {"SelectFill", Kind::Float}, {"Selected", Kind::Trigger}}, {}});
  table.push_back({"crosshair", {{"CHExtend", Kind::Float}, {"JustShoot", Kind::Trigger}}, {}});
  table.push_back({"upgrade_button", {{"OnFireMode", Kind::Bool}, {"CanUpgrade", Kind::Bool}}, {}});
  table.push_back({"part_row", {{"Enough", Kind::Bool}}, {}});
  table.push_back({"switch", {{"IsOn", Kind::Bool}}, {}});
  table.push_back({"damage_text", {{"PlayEffect", Kind::Trigger}}, {}});

  for (const Names& n : table) {
    SCOPED_TRACE(n.controller);
    const AnimatorController* c = Load(n.controller);
    ASSERT_TRUE(c);
    for (const auto& [name, kind] : n.parameters) {
      const int i = c->FindParameter(AnimatorHash(name));
      ASSERT_GE(i, 0) << "parameter " << name;
      EXPECT_EQ(c->parameters[i].type, kind) << "parameter " << name;
    }
    for (const auto& [layer, states] : n.layers) {
      // For "#1", atoi reads the text after the mark and gives 1; a layer without the mark is
      // looked up by name. The range check then covers both a name that is not found and a
      // position past the last layer.
      const int l = layer[0] == '#' ? std::atoi(layer.c_str() + 1) : c->FindLayer(AnimatorHash(layer));
      ASSERT_TRUE(l >= 0 && l < static_cast<int>(c->layers.size())) << "layer " << layer;
      for (const std::string& s : states) EXPECT_GE(c->layers[l].FindState(AnimatorHash(s)), 0) << layer << " / " << s;
    }
  }
}

TEST_F(ShippedTest, ArmsReloadFillsThenEndsAndPlaysItsSound) {
  StartOnRig("arms_pistol");
  anim->Play("Reload", anim->GetLayerIndex("Layer Actions"));
  world.Seconds(1.6);
  // The full list is compared, so a repeated or misplaced event fails too. The ammunition fill has
  // to come before the ending event, and OnSetActiveMagazine arrives twice, first bare and then
  // with the argument 1.
  EXPECT_EQ(relay->calls, (std::vector<std::string>{"OnSetActiveMagazine", "OnSetActiveMagazine:1", "OnAmmunitionFill",
                                                    "OnAnimationEndedReload"}));
  EXPECT_EQ(sounds, std::vector<SoundType>{SoundType::Reload});
  world.Seconds(0.3);
  ExpectState("Layer Actions", "Default");
}

TEST_F(ShippedTest, ArmsCycledReloadInsertsUntilTheMagazineIsFullThenCloses) {
  StartOnRig("arms_shotgun");
  // Set before the state starts: inserts go on while the bool is true, so the number of fills is
  // open and the test asks for at least one. The ending event must not arrive until the bool is
  // cleared.
  anim->SetBool("Reloading", true);
  anim->Play("Reload Open", anim->GetLayerIndex("Layer Actions"));
  world.Seconds(1.2);  // open, then at least one insert
  EXPECT_GE(relay->Count("OnAmmunitionFill:1"), 1);
  EXPECT_EQ(relay->Count("OnAnimationEndedReload"), 0);
  anim->SetBool("Reloading", false);  // the character clears it once the magazine is full
  world.Seconds(1.5);
  EXPECT_EQ(relay->Count("OnAnimationEndedReload"), 1);
  ExpectState("Layer Actions", "Default");
}

TEST_F(ShippedTest, ArmsHolsterEndsAndUnholsterReturnsToTheDefaultPose) {
  StartOnRig("arms");
  anim->SetBool("Holstered", true);
  world.Seconds(0.6);
  EXPECT_EQ(relay->Count("OnAnimationEndedHolster"), 1);
  ExpectState("Layer Holster", "Holstered");
  // Drawing again takes two steps, clearing the bool and playing Unholster by name, while
  // holstering needed only the bool. The sound list at the end shows that both states were entered
  // once.
  anim->SetBool("Holstered", false);
  anim->Play("Unholster", anim->GetLayerIndex("Layer Holster"));
  world.Seconds(0.7);
  ExpectState("Layer Holster", "Default");
  EXPECT_EQ(sounds, (std::vector<SoundType>{SoundType::Holster, SoundType::Unholster}));
}

TEST_F(ShippedTest, ArmsInspectionForTheUpgradeRaisesTheStartEventThenEndsWhenReleased) {
  StartOnRig("arms");
  anim->SetBool("IsInspecting", true);
  world.Seconds(1.0);
  EXPECT_EQ(relay->calls, std::vector<std::string>{"OnAnimationUpgradeStart"});
  Time::SetTimeScale(0.0f);  // the upgrade screen pauses the game: the arms hold the raised pose
  // With a time scale of 0, a second of frames passes without game time. The comparison after the
  // release shows that this wait added no further event of either kind. The scale goes back to 1
  // before the release, because lowering the arms needs game time.
  world.Seconds(1.0);
  Time::SetTimeScale(1.0f);
  anim->SetBool("IsInspecting", false);
  world.Seconds(0.8);
  EXPECT_EQ(relay->calls, (std::vector<std::string>{"OnAnimationUpgradeStart", "OnAnimationEndedInspect"}));
  ExpectState("Layer Actions", "Default");
}

TEST_F(ShippedTest, ArmsFireTwiceInARowPlaysTwoShotSounds) {
  StartOnRig("arms_rifle");
  const int overlay = anim->GetLayerIndex("Layer Overlay");
  anim->CrossFade("Fire", 0.05f, overlay);
  world.Frames(2);
  // Comes two frames after the first one and aims at the same state. It must start that state
  // again and not be ignored, which the second entry in `sounds` proves.
  anim->CrossFade("Fire", 0.05f, overlay);
  world.Frames(10);
  EXPECT_EQ(sounds, (std::vector<SoundType>{SoundType::Fire, SoundType::Fire}));
  // Asks for one casing and not two, since the restart can cut the first shot short of its event.
  EXPECT_GE(relay->Count("OnEjectCasing"), 1);
}

TEST_F(ShippedTest, ArmsKnifeAndGrenadeEventsArriveOnceThoughBothArmLayersPlay) {
  StartOnRig("arms");
  // The same state runs on both arm layers, so an event raised by both would be listed twice and
  // break the exact comparison below.
  for (const char* layer : {"Layer Actions Arm Left", "Layer Actions Arm Right"})
    anim->CrossFade("Knife Attack", 0.05f, anim->GetLayerIndex(layer));
  world.Seconds(1.2);
  EXPECT_EQ(relay->calls,
            (std::vector<std::string>{"OnSetActiveKnife:1", "OnSetActiveKnife", "OnAnimationEndedMelee"}));
  relay->calls.clear();
  for (const char* layer : {"Layer Actions Arm Left", "Layer Actions Arm Right"})
    anim->CrossFade("Grenade Throw", 0.1f, anim->GetLayerIndex(layer));
  world.Seconds(1.5);
  EXPECT_EQ(relay->calls, (std::vector<std::string>{"OnGrenade", "OnAnimationEndedGrenadeThrow"}));
}

TEST_F(ShippedTest, ZombieWalksCrawlsAttacksReactsOnLayerOneAndDies) {
  StartOnRig("zombie");
  anim->SetFloat("MoveSpeed", 0.6f);
  anim->SetBool("IsMoving", true);
  world.Seconds(0.5);
  ExpectState("Base Layer", "Walk");
  anim->CrossFade("Hit LeftLeg", 0.1f, 1);  // a tenth of the state's length
  // A tenth of 0.45 s is a fade of 0.045 s: after two frames it is still running and the reaction
  // is the next state, after five it is over and the reaction is the current one.
  world.Frames(2);
  EXPECT_EQ(anim->GetNextStateName(1), "Hit LeftLeg");
  world.Frames(3);
  EXPECT_TRUE(anim->IsInState(1, "Hit LeftLeg"));
  anim->SetBool("IsCrawling", true);
  world.Seconds(0.7);  // the reaction (0.45 s) and its fade out (0.15 s) are over
  ExpectState("Base Layer", "Crawl");
  EXPECT_TRUE(anim->IsInState(1, "Empty"));
  // The same trigger must lead to the crawling attack while IsCrawling is set. By 1.3 s after it
  // the zombie is back in Crawl, so one trigger gave one attack.
  anim->SetTrigger("Attack");
  world.Seconds(0.3);
  ExpectState("Base Layer", "Crawl Attack");
  world.Seconds(1.0);
  ExpectState("Base Layer", "Crawl");
  anim->SetTrigger("Die");
  world.Seconds(0.3);
  ExpectState("Base Layer", "Die");
}

TEST_F(ShippedTest, DamageNumberRisesOnEachPlayEffect) {
  StartOnRig("damage_text");
  GameObject* text = rig->Find("Text");
  anim->SetTrigger("PlayEffect");
  world.Seconds(1.0);
  EXPECT_NEAR(text->transform().localPosition().y, 1.2f, 1e-3f);
  anim->SetTrigger("PlayEffect");
  // If the effect were not restarted, the text would still be at 1.2 from the first run; below 0.5
  // after three frames means it began again.
  world.Frames(3);
  EXPECT_LT(text->transform().localPosition().y, 0.5f) << "a second number starts again from the bottom";
}

}  // namespace
}  // namespace horde
