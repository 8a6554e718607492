// The exported routing-adaptor functions, resolved by name from the built plugin.
#include <gtest/gtest.h>
