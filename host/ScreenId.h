// Screens are named by an id. The host treats it as opaque; the list of screens lives with the
// screens (screens/ScreenId.h) and the app maps each id to its constructor.
#pragma once

namespace keystorm {

enum class ScreenId : int;

}  // namespace keystorm
