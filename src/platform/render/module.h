#pragma once
// Registers the render module's reflected types so scene data can name them.
namespace horde {
void RegisterRenderTypes();
}
