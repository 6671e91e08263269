// The object that the test programs' shared precompiled header is built for
// (cmake/VaskTesting.cmake); it holds no code of its own.
#include "test_pch.h"
