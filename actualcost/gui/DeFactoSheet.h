#pragma once

#include "shell/common/FrameServices.h"

#include <functional>

class CDocPropertiesCache;
class CPropertyPageVelm;

// The pages of the actual-cost sheet by their place in it. Each page's
// library registers its maker; the main frame makes the pages its user's
// rights allow, in their order, and hands them its properties cache.
using DeFactoPageFactory = std::function<CPropertyPageVelm *(CDocPropertiesCache *cache)>;
void RegisterDeFactoPage(CFrameServices::DeFactoPage page, DeFactoPageFactory factory);

// Registers the pages of this library and installs the frame services that
// make the registered pages (once).
void RegisterDeFactoSheet();
