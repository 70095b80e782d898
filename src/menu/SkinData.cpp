#include "menu/SkinData.h"
