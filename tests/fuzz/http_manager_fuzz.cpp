// The HTTP manager over any answer a server sends: the status from the first two bytes, header
// lines "name: value" up to an empty line, then the body, handed on in pieces whose sizes come
// from the body's own bytes. Every result the manager offers is then read.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <string>

#include "platform/HttpManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<HttpManager> m(HttpManager::initWithURL("127.0.0.1/fuzz"));
    if (!m || size < 2) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    HttpUrlResponse head;
    head.statusCode = data[0] << 8 | data[1];
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty()) break;
        const size_t colon = line.find(':');
        head.headers.emplace_back(line.substr(0, colon), colon == std::string::npos ? "" : line.substr(colon + 1));
    }
    head.expectedContentLength = static_cast<int64_t>(text.size()) - static_cast<int64_t>(at);
    int64_t error = 0;
    m->connectionDidReceiveResponse(head);
    const auto* body = reinterpret_cast<const uint8_t*>(text.data());
    while (at < text.size()) {
        const size_t piece = std::min<size_t>(1 + body[at] % 97, text.size() - at);
        m->connectionDidReceiveData(body + at, piece);
        at += piece;
    }
    m->connectionDidFinishLoading();
    for (const auto& [name, value] : head.headers) m->getHeaderField(name.c_str(), &error);
    m->getHeaderField("Content-Length", &error);
    m->getResponseMessage(&error);
    m->getResponseCode(&error);
    m->getContentSize(&error);
    return 0;
}
