#include "tessel/utils/Joystick.h"

// The record has no behaviour of its own: Input's joystick handlers fill it.
