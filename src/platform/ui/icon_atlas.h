#pragma once
// The game's interface icons, drawn by code at start into one atlas page ("ui_icons") and
// registered as Sprite assets that scene data names by id: icon_muzzle, icon_scope, icon_grip,
// icon_magazine, icon_gun_pistol, icon_gun_smg, icon_gun_rifle, icon_gun_battle_rifle,
// icon_gun_shotgun, icon_gun_rocket, icon_gun_minigun, icon_coin, icon_arrow_up/down/left/right,
// icon_finger, icon_circle, icon_circle_outline, icon_ring, icon_lock, icon_sound_on,
// icon_sound_off, icon_vibration_on, icon_vibration_off, icon_crosshair, icon_gear, icon_play_ad,
// ui_white (a plain square) and ui_rounded (a rounded panel with borders for sliced drawing).
// Icons are white (tinted by the image colour) except the gold coin.
#include <string_view>
#include <vector>

#include "platform/core/asset_database.h"

namespace horde {

constexpr int kIconCellSize = 128;

// Every icon id, in atlas order.
const std::vector<std::string_view>& IconIds();
// Draws the atlas and adds it and its sprites to `db`; false (and nothing added) when an id is
// already taken. Call once at start, before scene data that names the icons is loaded.
bool BuildIconAtlas(AssetDatabase& db);

}  // namespace horde
