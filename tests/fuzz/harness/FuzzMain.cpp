// A libFuzzer harness: KORP_FUZZ_TARGET names the reader it drives.
#include "FuzzTargets.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    KorpFuzz::KORP_FUZZ_TARGET(QByteArrayView(data, qsizetype(size)));
    return 0;
}
