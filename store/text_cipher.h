#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellumkit {

// Enciphers and deciphers alike: byte i (counted from 1) is combined with key byte
// (i mod L) + 1 and with the low 8 bits of i. The key must not be empty.
std::string EncryptText(std::string_view text, std::string_view key);

// The same transformation on `size` bytes in place, where data[0] is the byte at
// position `first_position` of the whole text. Lets a long text pass block by block.
void EncryptInPlace(char* data, std::size_t size, std::string_view key,
                    std::uint64_t first_position = 1);

}  // namespace vellumkit
