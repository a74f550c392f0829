// A header of the engine that names a caller-side class: the layering check must refuse it.
#pragma once

#include "window/Window.h"
