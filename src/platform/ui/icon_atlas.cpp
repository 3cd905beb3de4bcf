/*
 * Draws the interface's icons into one atlas page and registers a sprite for each. Defs pairs
 * every id with a drawing function, and an icon's place in that list is its cell on the page.
 * BuildIconAtlas loads the page from the disk cache or has each function draw through a Painter,
 * then adds the page and the sprites to the database. The functions work in a design square of 0
 * to 100 with y upwards, describe shapes by signed distance, and paint in order: a later Fill
 * covers earlier ones and a Cut takes away what is there so far.
 */
#include "platform/ui/icon_atlas.h"

#include <functional>
#include <memory>
#include <string>

#include "platform/core/derived_cache.h"
#include "platform/ui/icon_painter.h"

namespace horde {

namespace {

// A hash of the drawing code, set by the build; without it the drawn page is never kept.
#ifdef HORDE_ICON_CODE_HASH
constexpr char kDrawingCode[] = HORDE_ICON_CODE_HASH;
#else
constexpr char kDrawingCode[] = "";
#endif

using icons::Painter;
namespace sdf = icons::sdf;
using V = Vec2;

const Color kWhite{1, 1, 1, 1};
const Color kShade{0.78f, 0.8f, 0.84f, 1};  // a second tone inside white icons
const Color kOutline{0.1f, 0.1f, 0.12f, 1};

// ---- attachment parts ----

void Muzzle(Painter& p) {
  p.Fill([](V q) { return sdf::Box(q, {28, 50}, {20, 6}, 2); }, kWhite);   // barrel end
  p.Fill([](V q) { return sdf::Box(q, {66, 50}, {26, 15}, 5); }, kWhite);  // suppressor
  // The three slots end 6 units short of the suppressor's long edges, 9 against 15, so it stays in
  // one piece. The cap is filled after them.
  for (float x : {54.0f, 66.0f, 78.0f}) p.Cut([x](V q) { return sdf::Box(q, {x, 50}, {2.5f, 9}, 1.5f); });
  p.Fill([](V q) { return sdf::Box(q, {94, 50}, {3, 11}, 1.5f); }, kShade);  // front cap
}

void Scope(Painter& p) {
  p.Fill([](V q) { return sdf::Box(q, {50, 60}, {30, 8}, 3); }, kWhite);   // tube
  p.Fill([](V q) { return sdf::Box(q, {84, 60}, {11, 14}, 4); }, kWhite);  // objective bell
  p.Fill([](V q) { return sdf::Box(q, {15, 60}, {9, 11}, 4); }, kWhite);   // eyepiece
  p.Fill([](V q) { return sdf::Box(q, {50, 73}, {5, 5}, 2); }, kWhite);    // turret
  for (float x : {36.0f, 64.0f}) p.Fill([x](V q) { return sdf::Box(q, {x, 44}, {5, 9}, 1.5f); }, kWhite);
  p.Fill([](V q) { return sdf::Box(q, {50, 33}, {26, 4}, 1.5f); }, kWhite);  // rail clamp
  p.Cut([](V q) { return sdf::Box(q, {93, 60}, {1.6f, 9}, 1); });            // lens glint
}

void Grip(Painter& p) {
  p.Fill([](V q) { return sdf::Box(q, {50, 86}, {34, 7}, 2); }, kWhite);  // rail
  for (float x : {26.0f, 40.0f, 54.0f, 68.0f}) p.Cut([x](V q) { return sdf::Box(q, {x, 89}, {3, 2.5f}); });
  p.Fill([](V q) { return sdf::TurnedBox(q, {54, 46}, {13, 36}, -8, 9); }, kWhite);  // handle
  for (float y : {58.0f, 42.0f, 26.0f})                                              // finger grooves on the front
    p.Cut([y](V q) { return sdf::Circle(q, {69 + (y - 46) * 0.14f, y}, 6); });
}

void Magazine(Painter& p) {
  // The parts share one tilt of 14 degrees and their centres move right as they go up, from x 40
  // at the plate to 61 at the round; a new tilt needs new centres too.
  p.Fill([](V q) { return sdf::TurnedBox(q, {50, 48}, {17, 40}, 14, 5); }, kWhite);
  p.Fill([](V q) { return sdf::TurnedBox(q, {40, 11}, {20, 5}, 14, 3); }, kShade);  // base plate
  p.Cut([](V q) { return sdf::TurnedBox(q, {56, 58}, {3.5f, 22}, 14, 3); });        // witness slot
  p.Fill([](V q) { return sdf::TurnedBox(q, {61, 90}, {8, 4}, 14, 2); }, kShade);   // round on top
}

// ---- guns, muzzle to the right ----

void Pistol(Painter& p) {
  p.Fill([](V q) { return sdf::Box(q, {52, 68}, {38, 10}, 3); }, kWhite);            // slide
  p.Fill([](V q) { return sdf::TurnedBox(q, {30, 38}, {11, 24}, 14, 5); }, kWhite);  // grip
  p.Fill([](V q) { return sdf::Ring(q, {52, 52}, 9, 2.5f); }, kWhite);               // trigger guard
  // Cuts come last, once the slide and guard are filled, or the fills would close them.
  p.Cut([](V q) { return sdf::Box(q, {52, 64}, {14, 2}); });
  for (float x : {24.0f, 30.0f, 36.0f}) p.Cut([x](V q) { return sdf::Box(q, {x, 70}, {1.2f, 6}); });
}

void Smg(Painter& p) {
  p.Fill([](V q) { return sdf::Box(q, {50, 64}, {28, 11}, 3); }, kWhite);           // receiver
  // Starts at x 76, 2 units inside the receiver's edge at 78, so no seam shows between them.
  p.Fill([](V q) { return sdf::Box(q, {86, 66}, {10, 3.5f}); }, kWhite);            // barrel
  p.Fill([](V q) { return sdf::Box(q, {60, 36}, {6, 20}, 2); }, kWhite);            // magazine
  p.Fill([](V q) { return sdf::TurnedBox(q, {36, 42}, {6, 13}, 14, 3); }, kWhite);  // grip
  p.Fill([](V q) { return sdf::Box(q, {12, 64}, {10, 5}, 2); }, kWhite);            // stock
  p.Fill([](V q) { return sdf::Box(q, {4, 60}, {3, 11}, 1.5f); }, kWhite);
}

void Rifle(Painter& p, bool battle) {
  p.Fill([](V q) { return sdf::Box(q, {48, 60}, {24, 10}, 3); }, kWhite);  // receiver
  p.Fill([](V q) { return sdf::Box(q, {82, 62}, {16, 3}); }, kWhite);      // barrel
  p.Fill([](V q) { return sdf::Box(q, {78, 62}, {8, 6}, 2); }, kWhite);    // handguard
  p.Fill([](V q) { return sdf::Box(q, {13, 58}, {12, 8}, 3); }, kWhite);   // stock
  p.Fill([](V q) { return sdf::TurnedBox(q, {36, 42}, {5, 11}, 14, 2.5f); }, kWhite);
  // Both rifles share the body; battle changes only the magazine and the part on top. Either
  // magazine reaches above the receiver's lower edge at y 50, the straight one up to 52, so the
  // two join.
  if (battle) {
    p.Fill([](V q) { return sdf::Box(q, {58, 34}, {7, 18}, 2); }, kWhite);  // straight long mag
    p.Fill([](V q) { return sdf::Box(q, {50, 78}, {15, 5}, 3); }, kWhite);  // optic
  } else {
    p.Fill([](V q) { return sdf::TurnedBox(q, {60, 38}, {6, 15}, -16, 2); }, kWhite);  // curved mag
    p.Fill([](V q) { return sdf::Box(q, {48, 74}, {9, 3.5f}, 1.5f); }, kWhite);        // carry handle
  }
}

void Shotgun(Painter& p) {
  p.Fill([](V q) { return sdf::Box(q, {60, 62}, {36, 4}); }, kWhite);                // barrel
  p.Fill([](V q) { return sdf::Box(q, {62, 54}, {30, 3}); }, kWhite);                // tube magazine
  // The pump spans y 49 to 61 and so bridges the 1-unit gap between barrel and tube; it is filled
  // after both to lie on top.
  p.Fill([](V q) { return sdf::Box(q, {66, 55}, {10, 6}, 2); }, kShade);             // pump
  p.Fill([](V q) { return sdf::Box(q, {30, 60}, {10, 8}, 2); }, kWhite);             // receiver
  p.Fill([](V q) { return sdf::TurnedBox(q, {15, 53}, {11, 6}, -14, 3); }, kWhite);  // stock
}

void Rocket(Painter& p) {
  p.Fill([](V q) { return sdf::Box(q, {44, 60}, {38, 9}, 3); }, kWhite);               // tube
  p.Fill([](V q) { return sdf::Triangle(q, {82, 72}, {82, 48}, {98, 60}); }, kShade);  // warhead
  p.Fill([](V q) { return sdf::Box(q, {44, 42}, {5, 10}, 2); }, kWhite);               // grip
  p.Fill([](V q) { return sdf::Box(q, {24, 46}, {4, 7}, 2); }, kWhite);
  p.Fill([](V q) { return sdf::Box(q, {50, 74}, {8, 5}, 2); }, kWhite);  // sight
}

void Minigun(Painter& p) {
  // Barrels 8 units apart and 5 thick leave gaps of 3, which the clamp, y 48 to 72, ties together.
  for (float y : {52.0f, 60.0f, 68.0f}) p.Fill([y](V q) { return sdf::Box(q, {72, y}, {24, 2.5f}); }, kWhite);
  p.Fill([](V q) { return sdf::Box(q, {86, 60}, {3, 12}, 1); }, kWhite);       // barrel clamp
  p.Fill([](V q) { return sdf::Box(q, {36, 60}, {16, 15}, 5); }, kWhite);      // motor housing
  p.Fill([](V q) { return sdf::Segment(q, {30, 82}, {50, 82}, 3); }, kWhite);  // carry handle
  p.Fill([](V q) { return sdf::Box(q, {36, 32}, {10, 12}, 3); }, kWhite);      // ammo box
}

// ---- symbols ----

void Coin(Painter& p) {
  // Painted from the back forward: the lighter disc of radius 39 leaves 7 units of the darker one
  // of 46 as a rim, and ring and bar go on top.
  p.Fill([](V q) { return sdf::Circle(q, {50, 50}, 46); }, Color{0.78f, 0.52f, 0.08f, 1});
  p.Fill([](V q) { return sdf::Circle(q, {50, 50}, 39); }, Color{1.0f, 0.8f, 0.2f, 1});
  p.Fill([](V q) { return sdf::Ring(q, {50, 50}, 30, 2.5f); }, Color{0.85f, 0.6f, 0.1f, 1});
  p.Fill([](V q) { return sdf::Box(q, {50, 50}, {6, 18}, 2); }, Color{0.85f, 0.6f, 0.1f, 1});
  p.Fill([](V q) { return sdf::Segment(q, {30, 72}, {40, 80}, 3); }, Color{1, 0.95f, 0.7f, 1});  // glint
}

// Rotates design space about the centre so one drawing serves every direction.
V Turn(V q, int quarterTurns) {
  // Turns the sample point, not the shape, so the picture turns the other way. One turn takes the
  // left point {10, 50} to {50, 90}, near the up arrow's tip: 1 draws an arrow to the left, and 3
  // one to the right.
  V d = q - V{50, 50};
  for (int i = 0; i < quarterTurns; ++i) d = {d.y, -d.x};
  return d + V{50, 50};
}

void Arrow(Painter& p, int quarterTurns) {  // 0 points up
  p.Fill(
      [=](V q) {
        const V t = Turn(q, quarterTurns);
        return sdf::Union(sdf::Triangle(t, {50, 96}, {14, 54}, {86, 54}), sdf::Box(t, {50, 30}, {14, 26}, 4));
      },
      kWhite);
}

void Finger(Painter& p) {
  auto hand = [](V q) {
    float d = sdf::Segment(q, {44, 58}, {44, 86}, 8);           // index finger
    d = sdf::Union(d, sdf::Box(q, {52, 32}, {20, 22}, 10));     // palm
    d = sdf::Union(d, sdf::Segment(q, {58, 52}, {58, 46}, 8));  // curled fingers
    d = sdf::Union(d, sdf::Segment(q, {70, 48}, {70, 42}, 7));
    d = sdf::Union(d, sdf::Segment(q, {30, 40}, {20, 54}, 6.5f));  // thumb
    return d;
  };
  // Subtracting 4 from the distance grows the whole hand by 4 units; the white fill then leaves
  // that much showing as an outline. As the parts are joined first, no outline runs between them.
  // The fingertip reaches 86 + 8 + 4 = 98, still within the square.
  p.Fill([&](V q) { return hand(q) - 4; }, kOutline);
  p.Fill(hand, kWhite);
  p.Fill([](V q) { return sdf::Box(q, {44, 82}, {4, 4}, 2); }, kShade);  // nail
}

void Circle(Painter& p) {
  p.Fill([](V q) { return sdf::Circle(q, {50, 50}, 48); }, kWhite);
}
void CircleOutline(Painter& p) {
  p.Fill([](V q) { return sdf::Ring(q, {50, 50}, 45, 3); }, kWhite);
}
void RingIcon(Painter& p) {
  p.Fill([](V q) { return sdf::Ring(q, {50, 50}, 40, 8); }, kWhite);
}

void Lock(Painter& p) {
  // The second term is negative above y 56, so only the upper part of the ring remains. Its cut
  // ends lie below the body's top at 58, which leaves no gap.
  p.Fill([](V q) { return sdf::Intersect(sdf::Ring(q, {50, 58}, 20, 6), -(q.y - 56)); }, kWhite);  // shackle
  p.Fill([](V q) { return sdf::Box(q, {50, 58}, {26, 2}); }, kWhite);
  p.Fill([](V q) { return sdf::Box(q, {50, 32}, {32, 26}, 6); }, kWhite);  // body
  p.Cut([](V q) { return sdf::Union(sdf::Circle(q, {50, 38}, 7), sdf::Box(q, {50, 26}, {3, 9}, 1.5f)); });
}

// A distance function rather than a drawing, so SoundOn and SoundOff fill the same shape.
float Speaker(V q) {
  return sdf::Union(sdf::Box(q, {20, 50}, {10, 14}, 2), sdf::Triangle(q, {22, 50}, {50, 86}, {50, 14}));
}

void SoundOn(Painter& p) {
  p.Fill(Speaker, kWhite);
  for (float r : {18.0f, 32.0f})  // sound waves: arcs right of the cone
    p.Fill([r](V q) { return sdf::Intersect(sdf::Ring(q, {52, 50}, r, 4), sdf::Box(q, {100, 50}, {42, 60})); }, kWhite);
}

void SoundOff(Painter& p) {
  p.Fill(Speaker, kWhite);
  p.Fill(
      [](V q) {
        return sdf::Union(sdf::Segment(q, {62, 34}, {92, 66}, 4.5f), sdf::Segment(q, {62, 66}, {92, 34}, 4.5f));
      },
      kWhite);
}

float Phone(V q) {
  return sdf::Subtract(sdf::Box(q, {50, 50}, {18, 34}, 6), sdf::Box(q, {50, 52}, {11, 24}, 2));
}

void VibrationOn(Painter& p) {
  p.Fill(Phone, kWhite);
  p.Fill([](V q) { return sdf::Box(q, {50, 22}, {4, 2}, 2); }, kWhite);
  for (float side : {-1.0f, 1.0f})
    p.Fill(
        [side](V q) {
          // The left side gets 22 and 14, the right 78 and 86: one zigzag, mirrored about x 50 and
          // away from the phone.
          const float x = 50 + side * 28, x2 = 50 + side * 36;
          float d = sdf::Segment(q, {x, 70}, {x2, 60}, 3);
          d = sdf::Union(d, sdf::Segment(q, {x2, 60}, {x, 50}, 3));
          d = sdf::Union(d, sdf::Segment(q, {x, 50}, {x2, 40}, 3));
          return sdf::Union(d, sdf::Segment(q, {x2, 40}, {x, 30}, 3));
        },
        kWhite);
}

void VibrationOff(Painter& p) {
  p.Fill(Phone, kWhite);
  p.Fill([](V q) { return sdf::Box(q, {50, 22}, {4, 2}, 2); }, kWhite);
  // Clears a wider band before the slash: 9 against 4.5 leaves 4.5 units of gap along both its
  // sides, and in the other order the cut would erase the slash.
  p.Cut([](V q) { return sdf::Segment(q, {14, 14}, {86, 86}, 9); });
  p.Fill([](V q) { return sdf::Segment(q, {14, 14}, {86, 86}, 4.5f); }, kWhite);
}

void Crosshair(Painter& p) {
  p.Fill(
      [](V q) {
        float d = sdf::Circle(q, {50, 50}, 4);
        d = sdf::Union(d, sdf::Box(q, {50, 84}, {3, 12}, 1.5f));
        d = sdf::Union(d, sdf::Box(q, {50, 16}, {3, 12}, 1.5f));
        d = sdf::Union(d, sdf::Box(q, {84, 50}, {12, 3}, 1.5f));
        return sdf::Union(d, sdf::Box(q, {16, 50}, {12, 3}, 1.5f));
      },
      kWhite);
}

void Gear(Painter& p) {
  p.Fill(
      [](V q) {
        float d = sdf::Circle(q, {50, 50}, 32);
        for (int i = 0; i < 8; ++i) {
          const float a = i * 45.0f * math::kDeg2Rad;
          // A tooth sits 38 from the middle and reaches at least 7 inwards, to 31, under the
          // disc's edge at 32, so none comes loose.
          d = sdf::Union(d, sdf::TurnedBox(q, {50 + 38 * std::cos(a), 50 + 38 * std::sin(a)}, {8, 7}, i * 45.0f, 2));
        }
        return sdf::Subtract(d, sdf::Circle(q, {50, 50}, 14));
      },
      kWhite);
}

void PlayAd(Painter& p) {
  p.Fill([](V q) { return sdf::Box(q, {50, 50}, {46, 34}, 10); }, kWhite);
  // Cut rather than filled, so whatever lies behind the icon shows through the triangle.
  p.Cut([](V q) { return sdf::Triangle(q, {40, 68}, {40, 32}, {70, 50}); });
}

void White(Painter& p) {
  p.Fill([](V q) { return sdf::Box(q, {50, 50}, {52, 52}); }, kWhite);
}
void Rounded(Painter& p) {
  p.Fill([](V q) { return sdf::Box(q, {50, 50}, {50, 50}, 24); }, kWhite);
}

struct IconDef {
  std::string_view id;
  std::function<void(Painter&)> draw;
  float border = 0;  // sliced border in pixels
};

const std::vector<IconDef>& Defs() {
  // Order matters: the index gives the cell, so a new entry in the middle moves the cells after
  // it. The ids view string literals, so copies handed out by IconIds stay valid.
  static const std::vector<IconDef> defs = {
      {"icon_muzzle", Muzzle},
      {"icon_scope", Scope},
      {"icon_grip", Grip},
      {"icon_magazine", Magazine},
      {"icon_gun_pistol", Pistol},
      {"icon_gun_smg", Smg},
      {"icon_gun_rifle", [](Painter& p) { Rifle(p, false); }},
      {"icon_gun_battle_rifle", [](Painter& p) { Rifle(p, true); }},
      {"icon_gun_shotgun", Shotgun},
      {"icon_gun_rocket", Rocket},
      {"icon_gun_minigun", Minigun},
      {"icon_coin", Coin},
      {"icon_arrow_up", [](Painter& p) { Arrow(p, 0); }},
      {"icon_arrow_right", [](Painter& p) { Arrow(p, 3); }},
      {"icon_arrow_down", [](Painter& p) { Arrow(p, 2); }},
      {"icon_arrow_left", [](Painter& p) { Arrow(p, 1); }},
      {"icon_finger", Finger},
      {"icon_circle", Circle},
      {"icon_circle_outline", CircleOutline},
      {"icon_ring", RingIcon},
      {"icon_lock", Lock},
      {"icon_sound_on", SoundOn},
      {"icon_sound_off", SoundOff},
      {"icon_vibration_on", VibrationOn},
      {"icon_vibration_off", VibrationOff},
      {"icon_crosshair", Crosshair},
      {"icon_gear", Gear},
      {"icon_play_ad", PlayAd},
      {"ui_white", White},
      {"ui_rounded", Rounded, 32},
  };
  return defs;
}

constexpr int kColumns = 8;
constexpr int kMargin = 4;

}  // namespace

const std::vector<std::string_view>& IconIds() {
  static const std::vector<std::string_view> ids = [] {
    std::vector<std::string_view> v;
    for (const auto& d : Defs()) v.push_back(d.id);
    return v;
  }();
  return ids;
}

bool BuildIconAtlas(AssetDatabase& db) {
  // All ids are checked before anything is added, so false leaves the database as it was.
  if (db.Find("ui_icons")) return false;
  for (const auto& d : Defs())
    if (db.Find(d.id)) return false;
  const auto& defs = Defs();
  // Rounds up: 30 icons in 8 columns make (30 + 7) / 8 = 4 rows.
  const int rows = static_cast<int>((defs.size() + kColumns - 1) / kColumns);
  auto atlas = std::make_unique<SpriteAtlas>();
  atlas->id = "ui_icons";
  atlas->width = kColumns * kIconCellSize;
  atlas->height = rows * kIconCellSize;
  // Kept for the sprites, as atlas gives up the pointer to db.Add before they are made; the move
  // leaves the page itself at the same address.
  const SpriteAtlas* page = atlas.get();
  // Drawing is most of the interface's share of a launch: a page drawn once is kept in the cache
  // on disk, under the drawing code's own hash and the page's layout.
  std::vector<unsigned char> inputs;
  AppendBytes(inputs, kDrawingCode, sizeof kDrawingCode);
  AppendBytes(inputs, atlas->width);
  AppendBytes(inputs, atlas->height);
  for (const auto& d : defs) {
    AppendBytes(inputs, d.id.data(), d.id.size());
    // The zero ends the id, so that ids split at another place give other bytes: ab, c differs
    // from a, bc.
    inputs.push_back(0);
  }
  const size_t bytes = static_cast<size_t>(atlas->width) * atlas->height * 4;
  const bool keep = kDrawingCode[0] != '\0';
  // A stored page of the wrong length counts as a miss; assign then replaces whatever Load left in
  // pixels.
  if (!keep || !DerivedCache::Load("icons", inputs, atlas->pixels) || atlas->pixels.size() != bytes) {
    atlas->pixels.assign(bytes, 0);
    for (size_t i = 0; i < defs.size(); ++i) {
      // Icon 13 lands in column 5, row 1. The sprite loop below repeats this sum, and the two must
      // agree.
      const int cx = static_cast<int>(i % kColumns) * kIconCellSize;
      const int cy = static_cast<int>(i / kColumns) * kIconCellSize;
      Painter painter(*atlas, cx, cy, kIconCellSize, kMargin);
      defs[i].draw(painter);
    }
    if (keep) DerivedCache::Store("icons", inputs, atlas->pixels.data(), atlas->pixels.size());
  }
  atlas->version = 1;
  db.Add(std::move(atlas));
  for (size_t i = 0; i < defs.size(); ++i) {
    auto s = std::make_unique<Sprite>();
    s->id = std::string(defs[i].id);
    s->atlas = page;
    const float cx = static_cast<float>(i % kColumns) * kIconCellSize;
    const float cy = static_cast<float>(i / kColumns) * kIconCellSize;
    // The plain square's sprite sits inside its painted area, so filtering never reaches an edge.
    const float inset = defs[i].id == "ui_white" ? kMargin + 2.0f : kMargin;
    // The rect leaves out the margin on both sides: 4 pixels each, 8 in all, or 6 and 12 for
    // ui_white.
    s->rect = {cx + inset, cy + inset, kIconCellSize - 2 * inset, kIconCellSize - 2 * inset};
    const float b = defs[i].border;
    s->border = {b, b, b, b};
    db.Add(std::move(s));
  }
  return true;
}

}  // namespace horde
