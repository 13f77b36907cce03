#include "engine/uPlugin.h"
