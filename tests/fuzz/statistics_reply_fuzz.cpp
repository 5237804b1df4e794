// The install statistics' handling of the server's answer: two bytes of status, then the body.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "host/host_paths.h"
#include "platform/RZ_statistics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    host::paths_reset();  // an accepted answer's marker has nowhere to go
    host::HttpResponse response;
    response.status = data[0] | (data[1] << 8);
    response.error = response.status == 0xFFFF ? host::HTTP_ERR_FAILED : host::HTTP_OK;
    response.body.assign(reinterpret_cast<const char*>(data + 2), size - 2);
    auto delegate = std::make_shared<StatisticDelegate>();
    delegate->complete(response);
    return 0;
}
