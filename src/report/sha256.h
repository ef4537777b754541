// SHA-256 (FIPS 180-4) of a byte string, and its digest in base64, the
// form a Content-Security-Policy names a script or a style by.
#ifndef ROMDELTA_REPORT_SHA256_H_
#define ROMDELTA_REPORT_SHA256_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

std::array<uint8_t, 32> sha256(std::string_view bytes);

// The digest of bytes in base64 (RFC 4648, with padding): 44 characters.
std::string sha256Base64(std::string_view bytes);

#endif  // ROMDELTA_REPORT_SHA256_H_
