#include "custom/customs.h"

#include <type_traits>

// Fighter records holding this are zeroed with memset, so it must stay plain data.
static_assert(std::is_trivially_copyable<PlayerCustoms>::value, "PlayerCustoms must stay plain data");
