#pragma once
// The data module defines no reflected types of its own; registering makes sure the template asset
// type the loader fills is known by name.
namespace horde {
void RegisterDataTypes();
}
