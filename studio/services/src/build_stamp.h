// The studio's build stamp text, generated when the build is configured.
#pragma once

extern "C" const char vask_studio_build_stamp[];
