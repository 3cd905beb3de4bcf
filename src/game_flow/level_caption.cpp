/*
 * Gives scene data the names under which a level's title and win line are set.
 */
#include "game_flow/level_caption.h"

namespace horde {

HORDE_DEFINE_COMPONENT(LevelCaption)
void LevelCaption::Describe(TypeBuilder<LevelCaption>& b) {
  b.Field("Title", &LevelCaption::Title).Field("WinLine", &LevelCaption::WinLine);
}

}  // namespace horde
