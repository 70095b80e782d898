#pragma once
// Settng: an empty marker component.
#include "platform/core/Core.h"

class Settng : public Behaviour {};
