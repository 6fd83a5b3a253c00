// Whether this build runs under AddressSanitizer, which reserves far more address space
// than any limit a test could set, and keeps freed memory resident: the tests that
// limit or measure a program's memory skip themselves there.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TAVERIN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVERIN_SANITIZED 1
#endif
#endif
