#include "menu/Settng.h"
