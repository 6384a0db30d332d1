#pragma once

#include <cstddef>
#include <cstdint>

// The standard CRC-32 (ISO 3309, IEEE 802.3; the one of zlib and PNG):
// Init, any number of Updates, then Final.
class CCrc32
{
public:
    void Init();
    void Update(const void *bytes, size_t count);
    // Completes the value and returns it.
    uint32_t Final();

private:
    uint32_t m_value = 0xFFFFFFFF;
};
