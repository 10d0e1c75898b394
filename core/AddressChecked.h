#pragma once
// Whether this build checks every memory access (the address sanitizer): such a
// build keeps to the general heap, whose blocks it watches, and works several
// times slower.

namespace vn {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressChecked = true;
#else
inline constexpr bool kAddressChecked = false;
#endif
#else
inline constexpr bool kAddressChecked = false;
#endif

} // namespace vn
