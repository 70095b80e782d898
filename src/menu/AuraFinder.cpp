#include "menu/AuraFinder.h"
