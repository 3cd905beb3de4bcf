#pragma once
// User interface: canvases, rect transforms, images, labels, buttons, canvas groups, sprites.
namespace horde {

void RegisterUiTypes();

}  // namespace horde
