// The umbrella of a layer with one public header besides it.
// public: platform/base/Utf.h - stands on its own
#pragma once
