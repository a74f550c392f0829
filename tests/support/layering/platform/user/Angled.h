// A platform header reaching up with an angled include: refused as well.
#pragma once

#include <controls/Button.h>
