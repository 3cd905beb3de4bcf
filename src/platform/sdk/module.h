#pragma once
// Device SDKs: haptics, the ad network and the social SDK, as interfaces with simulated back ends.
namespace horde {

// The SDK layer has no reflected types; kept so every module answers the same call.
void RegisterSdkTypes();

}  // namespace horde
