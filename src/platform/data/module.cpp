/*
 * Calls Template::StaticType() only for its effect and drops the result.
 */
#include "platform/data/module.h"

#include "platform/core/asset_database.h"

namespace horde {

void RegisterDataTypes() {
  Template::StaticType();
}

}  // namespace horde
