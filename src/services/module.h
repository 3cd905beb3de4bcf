#pragma once
// Services: advertisements and analytics.
namespace horde {

void RegisterServicesTypes();

}  // namespace horde
