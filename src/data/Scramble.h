#pragma once
// The scrambling of .dat documents, shared by the game and the content packer: byte i of a
// file is byte i of the XML text XOR key[i mod 9]. The key and the plain-file switch are
// build options (BH_XOR_KEY, BH_XML_PLAIN) so that the two can never disagree.
#include <cstddef>
#include <cstdint>

#ifndef BH_XOR_KEY_BYTES
#define BH_XOR_KEY_BYTES 0x6B, 0x2D, 0xE1, 0x94, 0x37, 0xC8, 0x5A, 0x0F, 0xB3
#endif
#ifndef BH_XML_PLAIN
#define BH_XML_PLAIN 0
#endif

namespace scramble {

constexpr uint8_t kKey[] = {BH_XOR_KEY_BYTES};
static_assert(sizeof(kKey) == 9, "the scrambling key is 9 bytes");
// When true, documents are plain ".xml" files and nothing is scrambled.
constexpr bool kPlainXml = BH_XML_PLAIN != 0;

inline const char* suffix() {
    return kPlainXml ? ".xml" : ".dat";
}

// In place, whatever kPlainXml says (callers skip it for plain files). offset is the
// position of bytes[0] in the file, for data handled in pieces.
inline void apply(uint8_t* bytes, size_t length, size_t offset = 0) {
    if (!bytes) return;
    // The key repeated over 72 bytes (8 periods) lets the compiler XOR whole words; a byte
    // at a time with a division each was a third of a document load.
    constexpr size_t kBlock = 8 * sizeof(kKey);
    uint8_t block[kBlock];
    for (size_t j = 0; j < kBlock; ++j)
        block[j] = kKey[(offset + j) % sizeof(kKey)];
    size_t i = 0;
    for (; i + kBlock <= length; i += kBlock)
        for (size_t j = 0; j < kBlock; ++j)
            bytes[i + j] ^= block[j];
    for (size_t j = 0; i < length; ++i, ++j)
        bytes[i] ^= block[j];
}

} // namespace scramble
