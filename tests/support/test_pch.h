// The headers every test source includes, compiled once per test program
// (cmake/VaskTesting.cmake): GoogleTest's and GoogleMock's take most of a test's parse.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
