#include <gtest/gtest.h>
#include "platform/core/Core.h"
TEST(Smoke, Compiles) { Engine e; SUCCEED(); }
