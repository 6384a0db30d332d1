#pragma once

// Set when the build runs under AddressSanitizer, as GCC and Clang tell it.
#if defined(__SANITIZE_ADDRESS__)
#define VELM_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELM_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
