// The headers every test source includes, compiled once per test program
// (cmake/VaskTesting.cmake): GoogleTest's and GoogleMock's take most of a test's parse, and
// the standard and fmt headers the product's own sources start from most of the rest.
#pragma once

#include <fstream>
#include <set>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../../cmake/vask_product_pch.h"
