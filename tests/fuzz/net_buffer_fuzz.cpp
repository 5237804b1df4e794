// The network buffer readers over bytes from a peer. The first byte tells how many of the next
// bytes form the script of reads (each picks a reader and a destination size); the rest is what
// the peer sent. The script repeats until the reads stop moving.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/i_mem.h"
#include "engine/i_net.h"
#include "support/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t scriptLength = data[0] % 16;
    if (scriptLength + 1 > size) scriptLength = size - 1;
    const uint8_t* script = data + 1;
    const uint8_t* wire = script + scriptLength;
    size_t wireLength = size - 1 - scriptLength;

    MEM_Reset();
    MEM_Create();
    NETBUFFER b{};
    if (NET_CreateBuffer(&b, static_cast<uint32_t>(wireLength)) == nullptr && wireLength > 0) {
        MEM_Reset();
        return 0;
    }
    if (wireLength > 0) std::memcpy(b.pData, wire, wireLength);
    char dest[300];
    for (int round = 0; round < 64 && scriptLength > 0; ++round) {
        uint32_t before = b.nPos;
        for (size_t i = 0; i < scriptLength; ++i) {
            uint32_t destSize = 1 + script[i] / 8 % 300;
            switch (script[i] % 8) {
            case 0: NET_ReadInt8(&b); break;
            case 1: NET_ReadUInt8(&b); break;
            case 2: NET_ReadInt16(&b); break;
            case 3: NET_ReadUInt16(&b); break;
            case 4: NET_ReadString(&b, dest, destSize); break;
            case 5: NET_ReadString2(&b, dest, destSize); break;
            case 6: NET_ReadData(&b, dest, destSize - 1); break;
            case 7: b.nMark = b.nPos / 2; NET_ResetBuffer(&b); break;
            }
        }
        if (b.nPos == before) break;
    }
    NET_ReleaseBuffer(&b);
    fuzzsupport::ExpectPoolEmpty("the network buffer");
    MEM_Reset();
    return 0;
}
