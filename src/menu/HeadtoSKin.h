#pragma once
// HeadtoSKin: an empty marker on heads that carry their own skin colour.
#include "platform/core/Core.h"

class HeadtoSKin : public Behaviour {};
