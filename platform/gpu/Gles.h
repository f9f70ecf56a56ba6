#pragma once

// The one place the GLES 3 headers come in.
#include <GLES3/gl3.h>
