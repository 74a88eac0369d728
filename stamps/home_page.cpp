/*
 * Turns the build-time address macro into one shared constant.
 */
#include "stamps/home_page.h"

namespace slimmk {

// Without the header's extern, this const would have internal linkage.
const std::string_view HomePageUrl = SLIMMK_HOME_PAGE_URL;

}  // namespace slimmk
